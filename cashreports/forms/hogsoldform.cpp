/*
 * Builds the pig sales report form: scope edits, a unit choice with a twelve-row name grid, period
 * edits, pig type boxes, a buyer choice with a combo of the chosen farm's partners, and the device
 * edit. The unit choice and each grid row are kept in consecutive option slots. The buyer name is
 * kept only in a program-wide string, set when the buyer box is left. Each farm read and load
 * refills the buyer combo. PrepareParams checks the units and pig types before it takes the
 * periods and the buyer. WriteReport turns a database error during collection into a cancelled run
 * after a message.
 */
#include "cashreports/forms/hogsoldform.h"

#include "cashreports/forms/pigtypeboxes.h"
#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/hogsoldwriter.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "reporting/forms/reportscope.h"
#include "reporting/repdata.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace cashreports {

namespace opt = reporting::options;

namespace {

enum Tag {
    UnitChoiceTag = 3,
    LastDayTag = 6, // the period length and count edits, then the device
    DeviceTag = AfterPeriods(LastDayTag),
    BuyerTag = 10
};
enum Slot {
    UnitChoiceSlot = 3,
    FirstUnitSlot = 4, // grid row r in slot 3 + r
    // Grid rows 1 to 12 take slots 4 to 15, so the last day starts at slot 16.
    LastDaySlot = 16,  // the period length and count, then the device
    DeviceSlot = AfterPeriods(LastDaySlot)
};
// Must match the slot gap above: FirstUnitSlot plus GridRows gives LastDaySlot.
constexpr int GridRows = 12;

// The buyer name as the buyer box was last left, kept while the program runs.
QString &keptBuyer()
{
    // A function-local static: it starts empty and lasts for the whole program, not just for the
    // form.
    static QString name;
    return name;
}

} // namespace

QString LookUpFarmUnit(const QString &typed, bool pick)
{
    reporting::TRepData *rep = reporting::RepData();
    // With no report data or no open unit table, the typed text is returned as it is, and a pick
    // returns empty.
    if (!rep || !rep->UnitTB().isOpen())
        return pick ? QString() : typed;
    // A pick searches with an empty name; otherwise the typed name is located.
    return reporting::ReportScope::LocateOrPickName(
        rep->UnitTB(), farmdata::UnitNameFields::UnitName, pick ? QString() : typed, false);
}

TjxHogSold::TjxHogSold(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm({HogSoldReportId, HogSoldTitle, reporting::ReportView::Column}, parent,
                        ctx),
      m_data(ctx)
{
    AddScopeEdits(QStringLiteral("สถานที่ที่ใช้เก็บข้อมูลของฟาร์ม"), QStringLiteral("ฟาร์มที่ต้องการออกรายงาน"));
    SiteEd()->setObjectName(QStringLiteral("edSiteName"));
    FarmEd()->setObjectName(QStringLiteral("edFarmName"));

    // UnitChoiceSlot holds the choice, and grid row r lives in UnitChoiceSlot + r, with rows
    // counted from 1; the two buttons take ids 3 and 4.
    unitBox = new UnitChoiceBox(
        GridRows, 3, [this]() -> QString & { return Option(UnitChoiceSlot); },
        [this](int row) -> QString & { return Option(UnitChoiceSlot + row); }, this);
    rbAllUnit = unitBox->rbAllUnit;
    rbSomeUnit = unitBox->rbSomeUnit;
    unitGrid = unitBox->unitGrid;
    unitGrid->SetLookup(&LookUpFarmUnit);

    const PeriodEdits periods = AddPeriodEdits(LastDayTag);
    edLastDay = periods.lastDay;
    edPeriodLen = periods.length;
    edPeriods = periods.count;
    pnPigType = new PigTypeBoxes(QStringLiteral("pnPigType"), this);

    auto *buyerBox = new QGroupBox(QStringLiteral("เลือกผู้ซื้อ"), this);
    buyerBox->setObjectName(QStringLiteral("gbSelectClients"));
    auto *buyerLayout = new QVBoxLayout(buyerBox);
    rbAllClients = new QRadioButton(QStringLiteral("ผู้ซื้อทุกราย"), buyerBox);
    rbAllClients->setObjectName(QStringLiteral("rbAllClients"));
    rbSomeClients = new QRadioButton(QStringLiteral("ระบุผู้ซื้อ"), buyerBox);
    rbSomeClients->setObjectName(QStringLiteral("rbSomeClients"));
    cbClients = new QComboBox(buyerBox);
    cbClients->setObjectName(QStringLiteral("cbClients"));
    cbClients->setEditable(true);
    cbClients->setToolTip(QStringLiteral("ชื่อผู้ซื้อ"));
    buyerLayout->addWidget(rbAllClients);
    buyerLayout->addWidget(rbSomeClients);
    buyerLayout->addWidget(cbClients);
    // The units beside the pig types and the buyer, so the form fits a small screen.
    auto *choices = new QWidget(this);
    auto *beside = new QHBoxLayout(choices);
    beside->setContentsMargins(0, 0, 0, 0);
    beside->addWidget(unitBox);
    auto *right = new QVBoxLayout;
    right->addWidget(pnPigType);
    right->addWidget(buyerBox);
    beside->addLayout(right);
    OptionsArea()->addWidget(choices);
    auto *buyers = new QButtonGroup(this);
    buyers->addButton(rbAllClients, 0);
    buyers->addButton(rbSomeClients, 1);
    // Either button enables the buyer combo only while a single buyer is chosen.
    connect(buyers, &QButtonGroup::idClicked, this, [this] { rbAllClientsClick(); });
    // Watching the combo under BuyerTag routes its exit to OnExitControl, which keeps the name.
    Kit().Watch(cbClients, BuyerTag);
    rbAllClients->setChecked(true);
    // Called directly because setChecked does not emit idClicked; this leaves the combo disabled
    // at the start.
    rbAllClientsClick();

    AddDeviceEdit(DeviceTag, QStringLiteral("รายงานอาจส่งไปที่จอภาพหรือเครื่องพิมพ์ก็ได้"));
    SetFarmCheckText(NoReportFarmText);

    std::vector<reporting::OptionRow> rows = ScopeRows();
    // Every farm step ends with the buyer list of the farm it chose.
    FollowFarmStep(
        rows, [this] { OpenClients(); }, [this] { OpenClients(); });
    rows.push_back(opt::Custom(
        UnitChoiceTag, unitBox, UnitChoiceSlot, [this](QString &) { unitBox->Load(); },
        [this](QString &) {
            unitBox->Clicked();
            return true;
        }));
    AddPeriodRows(rows, periods, LastDayTag, LastDaySlot, reporting::PeriodStart::StoredEnd);
    rows.push_back(DeviceRow(DeviceSlot));
    ListOptions(std::move(rows));
}

TjxHogSold::~TjxHogSold()
{
    // The partner table that OpenClients opened is closed along with the form.
    m_data.CloseClientsData();
}

void TjxHogSold::OpenClients()
{
    // The typed text survives the refill: the list is cleared and rebuilt, then index -1 leaves no
    // item chosen and the old text is put back.
    const QString text = cbClients->currentText();
    cbClients->clear();
    // If the buyer list cannot be opened, the combo stays empty.
    if (OpenBuyerList(m_data, ctx())) {
        db::Table &partners = m_data.ClientTB();
        for (partners.first(); !partners.eof(); partners.next())
            cbClients->addItem(partners.fieldByName(farmtables::fld::AgencyName).asString());
    }
    cbClients->setCurrentIndex(-1);
    cbClients->setEditText(text);
}

void TjxHogSold::RadioButtonclick()
{
    unitBox->Clicked();
}

void TjxHogSold::rbAllClientsClick()
{
    cbClients->setEnabled(rbSomeClients->isChecked());
}

void TjxHogSold::cbClientsExit()
{
    keptBuyer() = cbClients->currentText();
}

bool TjxHogSold::OnExitControl(int tag)
{
    // Only the buyer combo is handled here; every other tag goes to the base form.
    if (tag == BuyerTag) {
        cbClientsExit();
        return true;
    }
    return TPeriodReportForm::OnExitControl(tag);
}

bool TjxHogSold::PrepareParams()
{
    m_params = HogSoldParams{};
    m_params.allUnits = rbAllUnit->isChecked();
    // Units are taken first; on failure TakeUnits has already shown its message and moved the
    // focus to the grid.
    if (!unitBox->TakeUnits(ctx(), m_params.units))
        return false;
    m_params.types = pnPigType->TickedTypes();
    if (m_params.types.isEmpty()) {
        core::ErrorBox2(QStringLiteral("ท่านต้องเลือกประเภทของสุกรด้วยครับ !!!"));
        pnPigType->Box(1)->setFocus();
        return false;
    }
    TakePeriods(m_params, LastDaySlot, edLastDay);
    m_params.allBuyers = rbAllClients->isChecked();
    // The buyer is the name last left in the combo, not its current text.
    m_params.buyer = keptBuyer();
    return true;
}

reporting::TReportForm::Written TjxHogSold::WriteReport(const QString &textFile)
{
    try {
        return Collected<HogSoldResult>(
            QStringLiteral("กำลังเก็บข้อมูลการขายสุกร อยู่ครับ....."), m_result,
            [&](const reporting::KeepGoing &keepGoing) {
                return CollectHogSold(ctx().zqFarmFilePath, m_params, keepGoing);
            },
            [&] { WriteHogSoldReport(textFile, m_result); });
    } catch (const db::DbError &error) {
        // The computation's own failure: told, the run not stamped, the form back.
        core::ErrorBox2(QStringLiteral("ผิดพลาด !!! ระบบแจ้งว่า: ") +
                        reporting::FailureMessage(error));
        return Written::Cancelled;
    }
}

void TjxHogSold::SetIniFile()
{
    SetHogSoldLayout(RepIniFile(), QString(), m_result, ctx());
}

namespace {
// One runner for this report id, built once at namespace scope; RunHogSoldReport only forwards to
// it.
const CashReportRunner run = RunCashReport<TjxHogSold, true>(HogSoldReportId);
}

void RunHogSoldReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
