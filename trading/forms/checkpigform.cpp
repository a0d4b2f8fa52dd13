/*
 * Handles confirmed pig counts on three pages: an add page that enters one unit's counts on a
 * date, a delete page that browses saved counts, and a show page that counts every unit as at a
 * date into a separate table that can be printed. The constructor first claims the count tables
 * through PigCountClaim. If the claim fails, it disables every page and button but Done and
 * returns before any table is bound. The destructor always releases the claim. Edits come back
 * through fieldExit by tag, which updates m_rec and the save button. Page switching, clearing and
 * saving go to the pig stock base through the callbacks given to setUpPages.
 */
#include "trading/forms/checkpigform.h"

#include "core/global.h"
#include "core/messages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"
#include "trading/pigentry.h"
#include "trading/pigrules.h"
#include "ui_checkpigform.h"

namespace trading {

namespace fld = farmtables::fld;
using core::PrepareReadOnlyGrid;
using core::ShowTableInGrid;

namespace {

// The count edits in tab order, in the order of Pig.
const char *const CountEdits[PigKinds] = {"SowEd",     "BoarEd",     "SucklingEd",
                                          "NurseryEd", "FinisherEd", "GiltEd"};
// This runs parallel to CountEdits: index i of both is Pig(i), and ShowField shows or hides the
// edit and its label together.
const char *const CountLabels[PigKinds] = {"SowLb",     "BoarLb",     "SucklingLb",
                                           "NurseryLb", "FinisherLb", "GiltLb"};

// The delete page's browse grid and the show page's grid use the same column list.
const QStringList &shownFields()
{
    static const QStringList fields{fld::UnitName, fld::DateThai, fld::Sow,      fld::Boar,
                                    fld::Suckling, fld::Nursery,  fld::Finisher, fld::Gilt};
    return fields;
}

} // namespace

TCheckPig::TCheckPig(core::GlobalContext &ctx, QWidget *parent)
    : TPigStockForm(ctx, parent), ui(std::make_unique<Ui::TCheckPig>()),
      m_claim(std::make_unique<PigCountClaim>(*m_data)), m_showDate(ctx.today)
{
    ui->setupUi(this);
    initRecord();
    ui->ShowDateEd->setText(DateText(m_showDate));
    connect(ui->ShowDone, &QPushButton::clicked, this, &QDialog::accept);
    PrepareReadOnlyGrid(ui->ShowGrid);
    setUpBrowse(ui->DelGrid, ui->DelSteer, ui->HighLight, ui->DelDelete);
    ui->PageControl->setCurrentWidget(ui->ShowPage);
    // The claim must come first: fillUnitBoxes, setBrowsed and ShowTableInGrid below all read the
    // count tables.
    if (!m_claim->Claim()) {
        // Another workstation counts: nothing here may read or write the count tables.
        for (QWidget *w :
             {static_cast<QWidget *>(ui->AddPage), static_cast<QWidget *>(ui->DelPage),
              static_cast<QWidget *>(ui->ShowSearch), static_cast<QWidget *>(ui->PrintPig),
              static_cast<QWidget *>(ui->ShowDateEd), static_cast<QWidget *>(ui->ShowGrid)})
            w->setEnabled(false);
        ui->ShowDone->setFocus();
        return;
    }
    fillUnitBoxes({ui->UnitNumberDBCB, ui->DelUnitNameEd});
    setBrowsed({&m_data->CheckPigInvTB(),
                fld::PigInvNo,
                shownFields(),
                {90, 110},
                farmtables::ind::UnitNumberDateInd,
                {}});
    ShowTableInGrid(ui->ShowGrid, &m_data->ShowPigInvTB(), shownFields(), {90, 110});
    tagField(ui->UnitNumberDBCB, UnitTag);
    tagField(ui->DateEd, DateTag);
    // The count edits get tags FirstCount to FirstCount + 5 in Pig order, so fieldExit gets the
    // Pig back by subtracting FirstCount.
    for (int i = 0; i < PigKinds; ++i)
        tagField(countEdit(i), FirstCount + i);
    tagField(ui->ShowDateEd, ShowDate);
    tagField(ui->DelUnitNameEd, SearchUnit);
    tagField(ui->DelDateEd, SearchDate);
    setQuietTargets({ui->AddDone, ui->AddCancel, ui->DelDone, ui->ShowDone});

    connect(ui->ShowSearch, &QPushButton::clicked, this, &TCheckPig::ShowSearchClick);
    connect(ui->PrintPig, &QPushButton::clicked, this, [this] {
        // The grid is detached while printTable moves through the show table, then bound again
        // with the same columns.
        ShowTableInGrid(ui->ShowGrid, nullptr);
        printTable(m_data->ShowPigInvTB(),
                   {{fld::UnitName, 8},
                    {fld::Sow, 10},
                    {fld::Boar, 10},
                    {fld::Gilt, 10},
                    {fld::Suckling, 10},
                    {fld::Nursery, 10},
                    {fld::Finisher, 10}},
                   {}, farmtables::File::ShowPigInv);
        ShowTableInGrid(ui->ShowGrid, &m_data->ShowPigInvTB(), shownFields(), {90, 110});
    });
    connect(ui->AddDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelDelete, &QPushButton::clicked, this, [this] {
        // DeleteCount fills m_rec with the deleted row.
        deleteCurrent([this](int key) { return DeleteCount(*m_data, key, m_rec); });
    });
    connect(ui->Print, &QPushButton::clicked, this, [this] {
        printBrowsed({{fld::UnitName, 8},
                      {fld::DateThai, 12},
                      {fld::Sow, 10},
                      {fld::Boar, 10},
                      {fld::Suckling, 10},
                      {fld::Nursery, 10},
                      {fld::Finisher, 10}},
                     farmtables::File::CheckPigInv);
    });
    setUpPages({ui->PageControl,
                ui->AddPage,
                ui->DelPage,
                ui->AddSave,
                ui->AddCancel,
                ui->UnitNumberDBCB,
                {ui->DelUnitNameEd},
                ui->DelDateEd,
                ui->ResetTable,
                [this] { initRecord(); },
                [this] { fillEntryArea(); },
                [this] { return canSave(); },
                [this] { return saveRecord(); },
                [this] { otherPageShown(); }});
    // This shows the empty record, with unit type 0, so the count fields start shown or hidden as
    // that type gives.
    fillEntryArea();
    // Save stays off until a field exit finds a record that can be saved.
    ui->AddSave->setEnabled(false);
    ui->ShowDateEd->setFocus();
}

TCheckPig::~TCheckPig()
{
    // The grids are unbound before the claim is released, so nothing still reads the count tables
    // after it.
    bindGrid(nullptr);
    ShowTableInGrid(ui->ShowGrid, nullptr);
    m_claim->Release();
}

bool TCheckPig::claimed() const
{
    return m_claim->held();
}

QLineEdit *TCheckPig::countEdit(int i) const
{
    return findChild<QLineEdit *>(QString::fromLatin1(CountEdits[i]));
}

QLabel *TCheckPig::countLabel(int i) const
{
    return findChild<QLabel *>(QString::fromLatin1(CountLabels[i]));
}

void TCheckPig::initRecord()
{
    m_unitType = 0;
    m_rec = {};
}

void TCheckPig::fillEntryArea()
{
    QString name;
    if (m_rec.UnitNumber > 0) {
        // A negative unit type is treated as type 0.
        m_unitType = qMax(0, m_data->GetUnitType(m_rec.UnitNumber));
        name = unitName(m_rec.UnitNumber);
    } else {
        m_unitType = 0;
    }
    ShowName(ui->UnitNumberDBCB, name);
    ui->DateEd->setText(DateText(m_rec.Date));
    // The counts of every kind are still written into the edits. The unit type only decides which
    // ones ShowField shows.
    const PigSet shown = CheckPigFields(m_unitType);
    for (int i = 0; i < PigKinds; ++i)
        ShowField(countEdit(i), countLabel(i), shown & bit(Pig(i)),
                  QString::number(m_rec.*CountMember(Pig(i))));
}

void TCheckPig::fieldExit(int tag, bool towardsQuiet)
{
    switch (tag) {
    case UnitTag:
        // On the way to a quiet button the unit is not read again, and neither the entry area nor
        // the save button changes.
        if (towardsQuiet)
            return;
        m_rec.UnitNumber = unitOf(ui->UnitNumberDBCB);
        fillEntryArea();
        break;
    case DateTag:
        // The date is checked even when leaving toward a quiet button.
        CheckDate(ui->DateEd, m_rec.Date, m_ctx);
        break;
    case ShowDate:
        CheckDate(ui->ShowDateEd, m_showDate, m_ctx);
        // The show date and the two search fields do not touch m_rec, so these cases return and
        // skip setSaveButton.
        return;
    case SearchUnit:
        if (!towardsQuiet)
            filterByUnit(ui->DelUnitNameEd, fld::UnitNumber);
        return;
    case SearchDate:
        if (!towardsQuiet)
            findBrowseDate(ui->DelDateEd);
        return;
    default:
        // Only tags FirstCount to FirstCount + 5 are counts. Any other tag only reaches
        // setSaveButton.
        if (tag >= FirstCount && tag < FirstCount + PigKinds) {
            const Pig pig = Pig(tag - FirstCount);
            int value = m_rec.*CountMember(pig);
            // The count goes through a local because CheckCount needs an int reference and the
            // member is reached through a member pointer. Counts are kept to 1000000.
            CheckCount(countEdit(tag - FirstCount), value, 1000000);
            m_rec.*CountMember(pig) = value;
        }
        break;
    }
    setSaveButton();
}

bool TCheckPig::canSave() const
{
    return CheckPigCanSave(m_rec, m_unitType);
}

bool TCheckPig::saveRecord()
{
    // SaveCount gives a negative result when the save is refused. The entries then stay, with Save
    // off, for correction.
    if (SaveCount(*m_data, m_rec) >= 0)
        return true;
    m_pages.save->setEnabled(false);
    ui->DateEd->setFocus();
    return false;
}

void TCheckPig::ShowSearchClick()
{
    // Without the claim the search does nothing, even if it is reached from outside the button.
    if (!claimed())
        return;
    checkFocusedField();
    // The unit query must run first: the number of unit names it leaves is the progress panel's
    // total.
    m_data->RunUnitQuery();
    const int units = int(m_data->qUName().size());
    auto progress = core::messages().createProgressWindow();
    progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, QString(), QString(),
                         QStringLiteral("กำลังนับจำนวนสุกรในแต่ละโรงเรือนอยู่ครับ!!!"), units);
    // The grid is detached while SearchPigCounts rewrites the show table, and bound again after.
    ShowTableInGrid(ui->ShowGrid, nullptr);
    // The callback moves the panel on to the unit just counted. Returning false once Cancel is
    // pressed stops the search.
    SearchPigCounts(*m_data, m_showDate, [&](int done, int, const QString &unit) {
        progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, unit, QString(), done);
        return !progress->Cancelled();
    });
    progress->ClosePanel();
    ShowTableInGrid(ui->ShowGrid, &m_data->ShowPigInvTB(), shownFields(), {90, 110});
}

void TCheckPig::otherPageShown()
{
    resetTableClick();
    ui->ShowDateEd->setFocus();
}

void TCheckPig::currentRowShown()
{
    db::Table &rows = m_data->CheckPigInvTB();
    // A key of 0 or less means no row is current, and the search fields keep what they show.
    if (currentKey() <= 0)
        return;
    ShowName(ui->DelUnitNameEd, unitName(rows.fieldByName(fld::UnitNumber).asInteger()));
    ui->DelDateEd->setText(DateText(rows.fieldByName(fld::Date).asFloat()));
}

std::unique_ptr<QDialog> CreateCheckPigForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TCheckPig>(ctx, owner);
}

} // namespace trading
