/*
 * The screen for pig movements per unit: counts in and out for each pig group plus a total weight,
 * entered against a unit and a date, and browsed, printed and deleted from the run-pig inventory
 * table. The constructor builds the .ui, opens the files, tags each field and hands its record
 * callbacks to setUpPages, so saving, cancelling and page turns follow the shared pig stock flow.
 * Through RunPigFields, the chosen unit's type decides which count fields are on, and fieldExit
 * checks each field into m_rec as it is left. The destructor unbinds the grid before the files
 * close.
 */
#include "trading/forms/runpigform.h"

#include "core/global.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"
#include "trading/pigentry.h"
#include "trading/pigrules.h"
#include "ui_runpigform.h"

namespace trading {

namespace fld = farmtables::fld;

namespace {

// The count edits and their labels in tab order (RunField order).
const char *const CountEdits[RunCounts] = {
    "SowInEd",     "SowOutEd",     "BoarInEd",     "BoarOutEd",     "SucklingInEd", "SucklingOutEd",
    "NurseryInEd", "NurseryOutEd", "FinisherInEd", "FinisherOutEd", "GiltInEd",     "GiltOutEd"};
// Both arrays are indexed in RunField order, so the edit and the label at the same index belong to
// the same count; countEdit and countLabel look them up by these object names.
const char *const CountLabels[RunCounts] = {
    "SowInLb",     "SowOutLB",     "BoarInLb",     "BoarOutLb",     "SucklingInLb", "SucklingOutLb",
    "NurseryInLb", "NurseryOutLb", "FinisherInLb", "FinisherOutLb", "GiltInLb",     "GiltOutLb"};

} // namespace

TRunPig::TRunPig(core::GlobalContext &ctx, QWidget *parent)
    : TPigStockForm(ctx, parent), ui(std::make_unique<Ui::TRunPig>())
{
    ui->setupUi(this);
    m_data->OpenRunPigFiles();
    fillUnitBoxes({ui->UnitNameDBCB, ui->DelUnitNameEd});
    // PigInvNo is the key that deleteCurrent passes to DeleteEvent, and rows are ordered by unit
    // number and then date.
    setBrowsed({&m_data->RunPigInvTB(),
                fld::PigInvNo,
                {fld::UnitName, fld::DateThai, fld::SowIn, fld::SowOut, fld::BoarIn, fld::BoarOut,
                 fld::SucklingIn, fld::SucklingOut, fld::NurseryIn, fld::NurseryOut,
                 fld::FinisherIn, fld::FinisherOut, fld::GiltIn, fld::GiltOut, fld::TotalWeight},
                {90, 110},
                farmtables::ind::UnitNumberDateInd,
                {}});
    setUpBrowse(ui->DelGrid, ui->DelSteer, ui->Highlight, ui->DelDelete);
    tagField(ui->UnitNameDBCB, UnitTag);
    tagField(ui->DateEd, DateTag);
    // Count edits take tags FirstCount + f in RunField order, and fieldExit gets the field back by
    // subtracting FirstCount.
    for (int f = 0; f < RunCounts; ++f)
        tagField(countEdit(f), FirstCount + f);
    tagField(ui->TotalWeightEd, WeightTag);
    tagField(ui->DelUnitNameEd, SearchUnit);
    tagField(ui->DelDateEd, SearchDate);
    setQuietTargets({ui->AddDone, ui->AddCancel, ui->DelDone});

    connect(ui->AddDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelDelete, &QPushButton::clicked, this, [this] {
        // m_rec is passed to DeleteEvent with the key, so the deleted row can come back into the
        // entry.
        deleteCurrent([this](int key) { return DeleteEvent(*m_data, key, m_rec); });
    });
    connect(ui->Print, &QPushButton::clicked, this, [this] {
        printBrowsed({{fld::UnitName, 8},
                      {fld::DateThai, 12},
                      {fld::SowOut, 10},
                      {fld::BoarOut, 10},
                      {fld::SucklingOut, 10},
                      {fld::NurseryOut, 10},
                      {fld::FinisherOut, 10}},
                     farmtables::File::RunPigInv);
    });
    // The unit box is the first field, so a cleared entry starts at the unit, whose type decides
    // which counts are on. There is no third page, so otherPageShown stays empty.
    setUpPages({ui->PageControl,
                ui->AddPage,
                ui->DelPage,
                ui->AddSave,
                ui->AddCancel,
                ui->UnitNameDBCB,
                {ui->DelUnitNameEd},
                ui->DelDateEd,
                ui->ResetTable,
                [this] { initRecord(); },
                [this] { fillEntryArea(); },
                [this] { return canSave(); },
                [this] { return saveRecord(); },
                {}});

    // The record is cleared and drawn once here; later clears come through the clearRecord and
    // showRecord callbacks.
    initRecord();
    fillEntryArea();
    ui->AddSave->setEnabled(false);
    ui->PageControl->setCurrentWidget(ui->AddPage);
    ui->UnitNameDBCB->setFocus();
}

TRunPig::~TRunPig()
{
    bindGrid(nullptr);
    m_data->CloseRunPigFiles();
}

QLineEdit *TRunPig::countEdit(int field) const
{
    return findChild<QLineEdit *>(QString::fromLatin1(CountEdits[field]));
}

QLabel *TRunPig::countLabel(int field) const
{
    return findChild<QLabel *>(QString::fromLatin1(CountLabels[field]));
}

void TRunPig::initRecord()
{
    // The type stays 0 until fillEntryArea finds a unit, which matches the record's empty unit.
    m_unitType = 0;
    m_rec = {};
}

void TRunPig::fillEntryArea()
{
    QString name;
    if (m_rec.UnitNumber >= 1) {
        name = unitName(m_rec.UnitNumber);
        // A negative type from GetUnitType is taken as 0, the same as having no unit.
        m_unitType = qMax(0, m_data->GetUnitType(m_rec.UnitNumber));
    } else {
        m_unitType = 0;
    }
    ShowName(ui->UnitNameDBCB, name);
    ui->DateEd->setText(DateText(m_rec.Date));
    // A count is on when its bit is set in the RunSet returned for this unit type.
    const RunSet enabled = RunPigFields(m_unitType);
    for (int f = 0; f < RunCounts; ++f) {
        const bool on = enabled & bit(RunField(f));
        // RunMember gives a pointer to the record's member for the field, so one loop serves every
        // count; counts that are off still receive their value as text.
        ShowField(countEdit(f), countLabel(f), on, QString::number(m_rec.*RunMember(RunField(f))));
    }
    ShowField(ui->TotalWeightEd, ui->TotalWeightLb, enabled & bit(RunField::TotalWeight),
              Number2(m_rec.TotalWeight));
}

void TRunPig::fieldExit(int tag, bool towardsQuiet)
{
    switch (tag) {
    case UnitTag: {
        // The unit is taken only when focus moves to another field, not when it moves towards
        // Done, Cancel or DelDone.
        if (towardsQuiet)
            return;
        const int number = unitOf(ui->UnitNameDBCB);
        // With the same unit, the typed counts stay. A -1 from an unknown name also counts as a
        // change, so it empties the record.
        if (number != m_rec.UnitNumber) {
            // Another unit: nothing typed for the old one is kept, the date neither.
            m_rec = {};
            m_rec.UnitNumber = number;
        }
        fillEntryArea();
        break;
    }
    case DateTag:
        CheckDate(ui->DateEd, m_rec.Date, m_ctx);
        break;
    case WeightTag:
        // The weight check uses a factor taken from the record as typed so far and from the unit's
        // fields, so counts entered earlier affect it.
        CheckAmount(ui->TotalWeightEd, m_rec.TotalWeight, 0, 100000000, 10000,
                    RunPigWeightFactor(m_rec, RunPigFields(m_unitType)));
        break;
    case SearchUnit:
        // The search fields act only when focus is not moving towards a quiet target, and they
        // return before the save button is refreshed.
        if (!towardsQuiet)
            filterByUnit(ui->DelUnitNameEd, fld::UnitNumber);
        return;
    case SearchDate:
        if (!towardsQuiet)
            findBrowseDate(ui->DelDateEd);
        return;
    default:
        // Only tags from FirstCount to FirstCount + RunCounts - 1 are counts; each is checked
        // against an upper bound of 30000.
        if (tag >= FirstCount && tag < FirstCount + RunCounts)
            CheckSmallCount(countEdit(tag - FirstCount),
                            m_rec.*RunMember(RunField(tag - FirstCount)), 30000);
        break;
    }
    setSaveButton();
}

bool TRunPig::canSave() const
{
    return RunPigCanSave(m_rec, m_unitType);
}

bool TRunPig::saveRecord()
{
    // A negative result from SaveEvent counts as failure, which leaves the entry for correction.
    return SaveEvent(*m_data, m_rec) >= 0;
}

void TRunPig::currentRowShown()
{
    db::Table &rows = m_data->RunPigInvTB();
    if (currentKey() <= 0)
        return;
    ShowName(ui->DelUnitNameEd, unitName(rows.fieldByName(fld::UnitNumber).asInteger()));
    ui->DelDateEd->setText(DateText(rows.fieldByName(fld::Date).asFloat()));
}

std::unique_ptr<QDialog> CreateRunPigForm(QWidget *owner, core::GlobalContext &ctx)
{
    // The returned pointer owns the form; TRunPig converts to QDialog through its base classes.
    return std::make_unique<TRunPig>(ctx, owner);
}

} // namespace trading
