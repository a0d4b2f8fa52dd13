/*
 * A two-page dialog for pig moves between production units. The add page builds m_rec from field
 * exits; the from-unit's type decides which count fields and whether the weight are shown. Saving
 * is allowed when MovePigCanSave approves the record and both unit types, and the record is
 * written with SaveMove. The delete page browses the MovePig table by date, filters by unit,
 * prints, and deletes through DeleteMove. The constructor makes sure the table exists and opens
 * its files; the destructor unbinds the grid before closing them.
 */
#include "trading/forms/movepigform.h"

#include "core/global.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"
#include "trading/pigentry.h"
#include "trading/pigrules.h"
#include "ui_movepigform.h"

#include <array>

namespace trading {

namespace fld = farmtables::fld;

namespace {

// The count fields in tab order: their category, edit and label.
struct CountField {
    // The category whose record member MoveMember returns.
    Pig pig;
    // Object names looked up with findChild at run time, so they must match the form's widget
    // names.
    const char *edit;
    const char *label;
};
// The array index gives each tag: Suckling is FirstCount (3) and Finisher is 3 + 5 = 8, so
// WeightTag at 9 follows directly. Adding a row would collide with WeightTag.
constexpr std::array<CountField, 6> Counts{{{Pig::Suckling, "SucklingEd", "SucklingLb"},
                                            {Pig::Sow, "SowEd", "SowLb"},
                                            {Pig::Boar, "BoarEd", "BoarLb"},
                                            {Pig::Gilt, "GiltEd", "GiltLb"},
                                            {Pig::Nursery, "NurseryEd", "NurseryLb"},
                                            {Pig::Finisher, "FinisherEd", "FinisherLb"}}};

} // namespace

TMovePig::TMovePig(core::GlobalContext &ctx, QWidget *parent)
    : TPigStockForm(ctx, parent), ui(std::make_unique<Ui::TMovePig>())
{
    ui->setupUi(this);
    // The table is made sure of before its files are opened.
    EnsureFarmTable(ctx.programpath, ctx.zqFarmFilePath, farmtables::File::MovePig);
    m_data->OpenMovePigFiles();
    fillUnitBoxes({ui->FromUnitDBCB, ui->ToUnitDBCB, ui->DelFromUnitName, ui->DelToUnitName});
    // The browse uses key RefNo, the listed columns, widths for the first three columns only, and
    // DateInd as the index.
    setBrowsed({&m_data->MovePigTB(),
                fld::RefNo,
                {fld::FromName, fld::ToName, fld::DateThai, fld::Sow, fld::Boar, fld::Suckling,
                 fld::Gilt, fld::Nursery, fld::Finisher, fld::TotalWeight},
                {90, 90, 110},
                farmtables::ind::DateInd,
                farmtables::ind::DateInd});
    // The delete page's grid, steering, highlight and delete button are bound to the browsed
    // table.
    setUpBrowse(ui->DelGrid, ui->DelSteer, ui->HighLight, ui->DoDelete);
    tagField(ui->FromUnitDBCB, FromTag);
    tagField(ui->ToUnitDBCB, ToTag);
    tagField(ui->DateEd, DateTag);
    for (size_t i = 0; i < Counts.size(); ++i)
        tagField(child(Counts[i].edit), FirstCount + int(i));
    tagField(ui->TotalWeightEd, WeightTag);
    tagField(ui->DelFromUnitName, SearchFrom);
    tagField(ui->DelToUnitName, SearchTo);
    tagField(ui->DelDateEd, SearchDate);
    // Leaving a field toward Done, Cancel or DelDone arrives with towardsQuiet set.
    setQuietTargets({ui->Done, ui->Cancel, ui->DelDone});

    connect(ui->Done, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DoDelete, &QPushButton::clicked, this,
            [this] { deleteCurrent([this](int key) { return DeleteMove(*m_data, key, m_rec); }); });
    connect(ui->Print, &QPushButton::clicked, this, [this] {
        printBrowsed({{fld::DateThai, 10},
                      {fld::FromName, 8},
                      {fld::ToName, 8},
                      {fld::Gilt, 8},
                      {fld::Sow, 8},
                      {fld::Boar, 8},
                      {fld::Suckling, 8},
                      {fld::Nursery, 8},
                      {fld::Finisher, 8}},
                     farmtables::File::MovePig);
    });
    // The unit boxes keep their names when the entry is cleared; the record takes them
    // again when they are left.
    setUpPages({ui->PageControl,
                ui->AddPage,
                ui->DelPage,
                ui->Save,
                ui->Cancel,
                ui->FromUnitDBCB,
                {ui->DelFromUnitName, ui->DelToUnitName},
                ui->DelDateEd,
                ui->ResetTable,
                [this] { initRecord(); },
                [this] { fillEntryArea(); },
                [this] { return canSave(); },
                [this] { return saveRecord(); },
                {}});

    // The record is reset and shown before focus goes to the from-unit box, so the first exit sees
    // an empty record.
    initRecord();
    // Save starts off; setSaveButton switches it on after field exits.
    ui->Save->setEnabled(false);
    ui->PageControl->setCurrentWidget(ui->AddPage);
    fillEntryArea();
    ui->FromUnitDBCB->setFocus();
}

TMovePig::~TMovePig()
{
    // The grid lets go of the table before the table's files are closed.
    bindGrid(nullptr);
    m_data->CloseMovePigFiles();
}

QLineEdit *TMovePig::child(const char *name) const
{
    // findChild gives null when no line edit has that object name.
    return findChild<QLineEdit *>(QString::fromLatin1(name));
}

void TMovePig::initRecord()
{
    // The unit types are reset together with the record, so canSave never sees a type from an
    // earlier entry.
    m_fromType = m_toType = 0;
    m_rec = {};
}

void TMovePig::fillEntryArea()
{
    if (m_rec.FromUnit > 0) {
        // A negative type from GetUnitType is clamped to 0.
        m_fromType = qMax(0, m_data->GetUnitType(m_rec.FromUnit));
        ShowName(ui->FromUnitDBCB, unitName(m_rec.FromUnit));
    }
    if (m_rec.ToUnit > 0) {
        m_toType = qMax(0, m_data->GetUnitType(m_rec.ToUnit));
        ShowName(ui->ToUnitDBCB, unitName(m_rec.ToUnit));
    }
    ui->DateEd->setText(DateText(m_rec.Date));
    // Counts of categories not shown stay in the record, and are saved with it.
    const PigSet shown = MovePigFields(m_rec.FromUnit > 0 ? m_fromType : 0);
    for (const CountField &c : Counts)
        ShowField(child(c.edit), findChild<QLabel *>(QString::fromLatin1(c.label)),
                  shown & bit(c.pig), QString::number(m_rec.*MoveMember(c.pig)));
    ShowField(ui->TotalWeightEd, ui->TotalWeightLb,
              m_rec.FromUnit > 0 && MovePigHasWeight(m_fromType), Number2(m_rec.TotalWeight));
}

void TMovePig::fieldExit(int tag, bool towardsQuiet)
{
    switch (tag) {
    case FromTag:
        // A from-unit box left toward a quiet button is not read, and the save button is not
        // updated.
        if (towardsQuiet)
            return;
        m_rec.FromUnit = unitOf(ui->FromUnitDBCB);
        // With no valid from-unit the type is zeroed here; otherwise fillEntryArea reads the new
        // unit's type.
        if (m_rec.FromUnit <= 0)
            m_fromType = 0;
        // The entry area is refilled so the count fields follow the new from-unit's type.
        fillEntryArea();
        break;
    case ToTag:
        if (towardsQuiet)
            return;
        m_rec.ToUnit = unitOf(ui->ToUnitDBCB);
        // The to-unit type is read at once because only canSave needs it; nothing on screen
        // depends on it.
        m_toType = m_rec.ToUnit > 0 ? qMax(0, m_data->GetUnitType(m_rec.ToUnit)) : 0;
        break;
    case DateTag:
        CheckDate(ui->DateEd, m_rec.Date, m_ctx);
        break;
    case WeightTag:
        // The limit is 100000000; the remaining arguments include a factor that
        // MovePigWeightFactor computes from the record and the fields shown for the from-unit's
        // type.
        CheckAmount(ui->TotalWeightEd, m_rec.TotalWeight, 0, 100000000, 10000,
                    MovePigWeightFactor(m_rec, MovePigFields(m_fromType)));
        break;
    case SearchFrom:
        // The search fields return early, so leaving them never changes the save button.
        if (!towardsQuiet)
            filterByUnit(ui->DelFromUnitName, fld::FromUnit);
        return;
    case SearchTo:
        if (!towardsQuiet)
            filterByUnit(ui->DelToUnitName, fld::ToUnit);
        return;
    case SearchDate:
        if (!towardsQuiet)
            findBrowseDate(ui->DelDateEd);
        return;
    default:
        // Only tags 3 to 8 are count fields; any other unknown tag is ignored.
        if (tag >= FirstCount && tag < FirstCount + int(Counts.size())) {
            const CountField &c = Counts[size_t(tag - FirstCount)];
            // The count is copied into an int so that CheckCount can check it in place, then
            // written back.
            int value = m_rec.*MoveMember(c.pig);
            CheckCount(child(c.edit), value, 1000000);
            m_rec.*MoveMember(c.pig) = value;
        }
        break;
    }
    // Every entry-field exit that is not cut short ends by re-evaluating the save button.
    setSaveButton();
}

bool TMovePig::canSave() const
{
    return MovePigCanSave(m_rec, m_fromType, m_toType);
}

bool TMovePig::saveRecord()
{
    return SaveMove(*m_data, m_rec) >= 0;
}

void TMovePig::currentRowShown()
{
    db::Table &rows = m_data->MovePigTB();
    // With no current row the search fields keep what they show.
    if (currentKey() <= 0)
        return;
    // The search fields are filled from the current row of the table, not from m_rec.
    ShowName(ui->DelFromUnitName, unitName(rows.fieldByName(fld::FromUnit).asInteger()));
    ShowName(ui->DelToUnitName, unitName(rows.fieldByName(fld::ToUnit).asInteger()));
    ui->DelDateEd->setText(DateText(rows.fieldByName(fld::Date).asFloat()));
}

std::unique_ptr<QDialog> CreateMovePigForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TMovePig>(ctx, owner);
}

} // namespace trading
