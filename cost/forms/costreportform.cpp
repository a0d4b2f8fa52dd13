/*
 * Runs one dialog class for eight cost and expense reports, each described by a FormPlan entry
 * that sets its edits, option numbers and radio groups. The constructor builds the controls in tag
 * order and pairs each with load and read handlers. Comparison forms also get a unit-name grid
 * whose row r is stored in option gridFirstOption + r, and the unit kind choice filters the unit
 * table behind it. PrepareParams checks the context and turns the options into farm or unit
 * parameters. WriteReport runs the matching collector and writer. SetIniFile then reads the
 * result's state, so it must follow a completed WriteReport.
 */
#include "cost/forms/costreportform.h"
#include "cost/forms/scopefields.h"
#include "cost/forms/watch.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "cost/costlayout.h"
#include "cost/costsource.h"
#include "cost/unitcostproc.h"
#include "cost/farmcostwriter.h"
#include "cost/unitcostwriter.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/makesite.h"
#include "reporting/forms/optionkit.h"
#include "reporting/forms/optiontable.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "reporting/repformhelpers.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace cost {

namespace {

namespace UnitNameFields = farmdata::UnitNameFields;

const QString NoUnitText = QStringLiteral("ไม่สามารถเข้าหาข้อมูลของยูนิตได้ครับ ???");
const QString NoNamesText = QStringLiteral("ท่านไม่ได้ให้ชื่อยูนิตที่ต้องการเปรียบเทียบครับ ???");
const QString MonthPeriod = QStringLiteral("1 เดือน");
constexpr int DefaultPeriodCount = 5;
// The grid has one row for each unit that can be compared.
constexpr int GridRows = MaxCompareUnits;
constexpr int GridEnterRows = 12; // Enter moves down only this far
constexpr int UnitNameLength = 8;

// One radio group of a form. option is the option number that stores the checked index,
// defaultIndex is checked when no saved value exists, and shown set to false hides the group while
// still keeping its row.
struct RadioPlan {
    CostChoice choice;
    int option = 0;
    int defaultIndex = 0;
    bool shown = true;
};

// Gives each group's object name. An empty name is returned only for a value outside these cases.
QString ChoiceName(CostChoice choice)
{
    switch (choice) {
    case CostChoice::PriceType:
        return QStringLiteral("PriceTypeGr");
    case CostChoice::FixedBreeder:
        return QStringLiteral("FixPigDepreGr");
    case CostChoice::Depreciation:
        return QStringLiteral("DepreGroup");
    case CostChoice::ExpenseForm:
        return QStringLiteral("ExpenseTypeGr");
    case CostChoice::Stage:
        return QStringLiteral("StageTypeGr");
    case CostChoice::PrintAll:
        return QStringLiteral("PrintTypeGr");
    case CostChoice::UnitKind:
        return QStringLiteral("TypeOfUnitGr");
    }
    return {};
}

QString ChoiceCaption(CostChoice choice)
{
    switch (choice) {
    case CostChoice::PriceType:
        return QStringLiteral("ราคาปัจจัยการผลิต");
    case CostChoice::FixedBreeder:
        return QStringLiteral("การคิดค่าเสื่อมพันธุ์");
    case CostChoice::Depreciation:
        return QStringLiteral("ค่าเสื่อม");
    case CostChoice::ExpenseForm:
        return QStringLiteral("รูปแบบของรายจ่าย");
    case CostChoice::Stage:
        return QStringLiteral("ส่วนการผลิต");
    case CostChoice::PrintAll:
        return QStringLiteral("พิมพ์ส่วนการผลิต");
    case CostChoice::UnitKind:
        return QStringLiteral("ชนิดของยูนิต");
    }
    return {};
}

// The order of these items is the index that choiceIndex returns and that PrepareParams converts.
// For example, the second PriceType item gives price 2, and Stage item k gives StageType k+2.
QStringList ChoiceItems(CostChoice choice)
{
    switch (choice) {
    case CostChoice::PriceType:
        return {QStringLiteral("ราคาจริง"), QStringLiteral("ราคามาตรฐาน")};
    case CostChoice::FixedBreeder:
        return {QStringLiteral("คงที่"), QStringLiteral("ผันแปร")};
    case CostChoice::Depreciation:
        return {QStringLiteral("คิดค่าเสื่อม"), QStringLiteral("ไม่คิดค่าเสื่อม")};
    case CostChoice::ExpenseForm:
        return {QStringLiteral("ผลรวม"), QStringLiteral("ผลรวม/หน่วยผลิต"),
                QStringLiteral("ผลรวม/ผลผลิต")};
    case CostChoice::Stage:
        return {QStringLiteral("ลูกหย่านม"), QStringLiteral("สุกรอนุบาล"), QStringLiteral("สุกรขุน"),
                QStringLiteral("น้ำเชื้อ"), QStringLiteral("แม่สาวทดแทน")};
    case CostChoice::PrintAll:
        return {QStringLiteral("เฉพาะรายงาน"), QStringLiteral("ทั้งหมด")};
    case CostChoice::UnitKind:
        return {QStringLiteral("แม่พันธุ์"), QStringLiteral("พ่อพันธุ์"), QStringLiteral("อนุบาล"),
                QStringLiteral("ขุน"), QStringLiteral("ทดแทน")};
    }
    return {};
}

} // namespace

// What one dialog has: its title, the option numbers of its controls (0: no such control)
// and its radio groups in tag order.
struct TCostReportForm::FormPlan {
    // The report id that PlanOf and CostReportIds use.
    int id;
    const char16_t *title;
    bool unit = false; // reports on the program's current unit
    // These option numbers say where each edit's value is stored. A value of 0 means the form has
    // no such control.
    int lastDayOption = 0;
    int periodOption = 0;
    // When this is 0, there is no count edit and PrepareParams uses a single period.
    int countOption = 0; // the number of periods
    int deviceOption = 0;
    int stockOption = 0; // the stock percentage
    // When stockOption is set but this is false, the edit still exists and loads and saves its
    // value, but it is hidden and ignored by PrepareParams.
    bool stockShown = false;
    // Non-zero only on comparison forms, and its presence creates the unit-name grid.
    int gridFirstOption = 0; // the first of the unit names' options
    std::vector<RadioPlan> radios;
};

namespace {

using C = CostChoice;

// Built once, on first use. Its order is also the order in which CostReportIds lists the reports.
const std::vector<TCostReportForm::FormPlan> &Plans()
{
    static const std::vector<TCostReportForm::FormPlan> plans = {
        {.id = CostReportId::UnitCost,
         .title = u"ต้นทุนระดับยูนิต",
         .unit = true,
         .lastDayOption = 4,
         .periodOption = 5,
         .countOption = 6,
         .deviceOption = 7,
         .stockOption = 8,
         .radios = {{.choice = C::PriceType, .option = 9},
                    {.choice = C::FixedBreeder, .option = 10}}},
        {.id = CostReportId::UnitCostCompare,
         .title = u"เปรียบเทียบต้นทุนยูนิต",
         .lastDayOption = 3,
         .periodOption = 4,
         .deviceOption = 5,
         .gridFirstOption = 8,
         .radios = {{.choice = C::PriceType, .option = 6},
                    {.choice = C::UnitKind, .option = 7},
                    {.choice = C::FixedBreeder, .option = 58}}},
        {.id = CostReportId::UnitExpense,
         .title = u"รายจ่ายระดับยูนิต",
         .unit = true,
         .lastDayOption = 4,
         .periodOption = 5,
         .countOption = 6,
         .deviceOption = 7,
         .radios = {{.choice = C::ExpenseForm, .option = 8, .shown = false},
                    {.choice = C::Depreciation, .option = 9, .defaultIndex = 1},
                    {.choice = C::FixedBreeder, .option = 10}}},
        {.id = CostReportId::UnitExpenseCompare,
         .title = u"เปรียบเทียบค่าใช้จ่ายยูนิต",
         .lastDayOption = 3,
         .periodOption = 4,
         .deviceOption = 5,
         .gridFirstOption = 7,
         .radios = {{.choice = C::UnitKind, .option = 6},
                    {.choice = C::Depreciation, .option = 57, .defaultIndex = 1},
                    {.choice = C::FixedBreeder, .option = 58}}},
        {.id = CostReportId::FarmCost,
         .title = u"ต้นทุนระดับฟาร์ม",
         .lastDayOption = 3,
         .periodOption = 4,
         .countOption = 5,
         .deviceOption = 6,
         .stockOption = 7,
         .stockShown = true,
         .radios = {{.choice = C::PriceType, .option = 8},
                    {.choice = C::FixedBreeder, .option = 9}}},
        {.id = CostReportId::FarmExpense,
         .title = u"รายจ่ายระดับฟาร์ม",
         .lastDayOption = 3,
         .periodOption = 4,
         .countOption = 5,
         .deviceOption = 6,
         .radios = {{.choice = C::Depreciation, .option = 7, .shown = false},
                    {.choice = C::FixedBreeder, .option = 8}}},
        {.id = CostReportId::StageCost,
         .title = u"ต้นทุนระดับส่วนการผลิต",
         .lastDayOption = 3,
         .periodOption = 4,
         .countOption = 5,
         .deviceOption = 6,
         .radios = {{.choice = C::Stage, .option = 7},
                    {.choice = C::PriceType, .option = 8},
                    {.choice = C::PrintAll, .option = 9},
                    {.choice = C::FixedBreeder, .option = 10}}},
        {.id = CostReportId::StageExpense,
         .title = u"ค่าใช้จ่ายระดับส่วนการผลิต",
         .lastDayOption = 3,
         .periodOption = 4,
         .countOption = 5,
         .deviceOption = 6,
         .radios = {{.choice = C::Stage, .option = 7},
                    {.choice = C::Depreciation, .option = 8, .defaultIndex = 1},
                    {.choice = C::FixedBreeder, .option = 9}}},
    };
    return plans;
}

// A linear search that returns nullptr for an unknown id. The constructor dereferences the result,
// so it must only receive an id from Plans(), which RunCostReport checks first.
const TCostReportForm::FormPlan *PlanOf(int id)
{
    for (const TCostReportForm::FormPlan &plan : Plans()) {
        if (plan.id == id)
            return &plan;
    }
    return nullptr;
}

// stageType is the Stage choice index + 2, that is 2..6. The all flag changes the name only for
// 2..4, and any other value gives an empty name.
QString StageName(int stageType, bool all)
{
    switch (stageType) {
    case 2:
        return all ? QStringLiteral("หย่านมทั้งหมด") : QStringLiteral("ลูกหย่านม");
    case 3:
        return all ? QStringLiteral("อนุบาลทั้งหมด") : QStringLiteral("สุกรอนุบาล");
    case 4:
        return all ? QStringLiteral("ขุนทั้งหมด") : QStringLiteral("สุกรขุน");
    case 5:
        return QStringLiteral("น้ำเชื้อ");
    case 6:
        return QStringLiteral("แม่สาวทดแทน");
    default:
        return QString();
    }
}

// UnitCost and any id not listed here map to UnitStatement::UnitCost.
UnitStatement StatementOf(int reportId)
{
    switch (reportId) {
    case CostReportId::UnitCostCompare:
        return UnitStatement::UnitCostCompare;
    case CostReportId::UnitExpense:
        return UnitStatement::UnitExpense;
    case CostReportId::UnitExpenseCompare:
        return UnitStatement::UnitExpenseCompare;
    case CostReportId::StageCost:
        return UnitStatement::StageCost;
    case CostReportId::StageExpense:
        return UnitStatement::StageExpense;
    default:
        return UnitStatement::UnitCost;
    }
}

} // namespace

// The plan is looked up twice, once for the title and once for m_plan. The form's edits go in the
// left column through m_kit and the radio groups in the right column through rightKit. tag counts
// up in creation order and sets each control's position in the option list.
TCostReportForm::TCostReportForm(int reportId, QWidget *parent, core::GlobalContext &ctx)
    : TReportForm(FormInfo{reportId, QString::fromUtf16(PlanOf(reportId)->title),
                           reporting::ReportView::Column},
                  parent, ctx),
      m_plan(PlanOf(reportId))
{
    setObjectName(QStringLiteral("CostReportForm%1").arg(reportId));
    const FormPlan &s = plan();
    const auto [left, right] = TwoColumns(OptionsArea());
    const auto onExit = [this](int tag) { OnExitControl(tag); };
    m_kit = new reporting::OptionKit(this, left, onExit);
    auto *rightKit = new reporting::OptionKit(this, right, onExit);

    namespace opt = reporting::options;
    std::vector<reporting::OptionRow> rows;
    int tag = 0;
    // Wraps a pair of member-function pointers as the load and read handlers of a custom option
    // row.
    auto custom = [&](QLineEdit *edit, int option, void (TCostReportForm::*load)(QString &),
                      bool (TCostReportForm::*read)(QString &)) {
        rows.push_back(opt::Custom(
            tag, edit, option, [this, load](QString &item) { (this->*load)(item); },
            [this, read](QString &item) { return (this->*read)(item); }));
    };
    SiteNameEd = m_kit->Edit(
        QStringLiteral("SiteNameEd"), QStringLiteral("ชื่อสถานที่"), ++tag,
        QStringLiteral("ถ้าท่านไม่เคยนำข้อมูลจากที่อื่นมาลงในระบบเลย สถานที่ของท่านคือ \"ส่วนกลาง\" ครับ"),
        farmdata::SiteNameLength);
    // Site, farm and unit use fixed option numbers 1, 2 and 3. Every later control takes its
    // option number from the plan.
    rows.push_back(opt::Custom(
        tag, SiteNameEd, 1, [this](QString &item) { m_scope->LoadSite(item); },
        [this](QString &item) { return m_scope->ReadSite(item); }));
    FarmNameEd =
        m_kit->Edit(QStringLiteral("FarmNameEd"), QStringLiteral("ชื่อฟาร์ม"), ++tag,
                    QStringLiteral("ชื่อฟาร์มที่ต้องการรายงาน (F5 เลือกจากรายชื่อ)"), UnitNameLength);
    rows.push_back(opt::Custom(
        tag, FarmNameEd, 2, [this](QString &item) { loadFarm(item); },
        [this](QString &item) { return m_scope->ReadFarm(item); }));
    // m_scope is created after both edits exist. The handlers above use it only when they run, not
    // at construction. Its last argument is false only for UnitExpense, UnitExpenseCompare and
    // FarmExpense.
    m_scope = std::make_unique<ScopeFields>(ctx, SiteNameEd, FarmNameEd,
                                            reportId != CostReportId::UnitExpense &&
                                                reportId != CostReportId::UnitExpenseCompare &&
                                                reportId != CostReportId::FarmExpense);
    if (s.unit) {
        UnitNameEd =
            m_kit->Edit(QStringLiteral("UnitNameEd"), QStringLiteral("ชื่อยูนิต"), ++tag,
                        QStringLiteral("ชื่อยูนิตที่ต้องการรายงาน (F5 เลือกจากรายชื่อ)"), UnitNameLength);
        custom(UnitNameEd, 3, &TCostReportForm::loadUnit, &TCostReportForm::readUnit);
    }
    LastDayEd = m_kit->Edit(QStringLiteral("LastDayEd"), QStringLiteral("วันสุดท้าย"), ++tag,
                            QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการรายงาน"), 12);
    custom(LastDayEd, s.lastDayOption, &TCostReportForm::loadLastDay,
           &TCostReportForm::readLastDay);
    // Comparison forms name this edit PeriodlenEd and the other forms periodlenEd.
    periodlenEd =
        m_kit->Edit(QString::fromLatin1(s.gridFirstOption ? "PeriodlenEd" : "periodlenEd"),
                    QStringLiteral("ความยาวช่วงเวลา"), ++tag,
                    QStringLiteral("ความยาวช่วงเวลาอาจเป็น วัน เดือน ปี หรือ สัปดาห์ก็ได้"), 20);
    // MonthPeriod is the default period text when no saved value exists.
    rows.push_back(opt::Period(tag, periodlenEd, s.periodOption, MonthPeriod));
    if (s.countOption) {
        nperiodsEd = m_kit->Edit(QStringLiteral("nperiodsEd"), QStringLiteral("จำนวนช่วงเวลา"),
                                 ++tag, QStringLiteral("จำนวนช่วงเวลา 1 ถึง 12"), 2);
        custom(nperiodsEd, s.countOption, &TCostReportForm::loadPeriodCount,
               &TCostReportForm::readPeriodCount);
    }
    DeviceNameEd = m_kit->Edit(QStringLiteral("DeviceNameEd"), QStringLiteral("ส่งรายงานไปที่"), ++tag,
                               QStringLiteral("ส่งรายงานไปที่จอภาพหรือเครื่องพิมพ์"), 20);
    rows.push_back(opt::Device(tag, DeviceNameEd, s.deviceOption));
    if (s.stockOption) {
        PercInvtEd =
            m_kit->Edit(QStringLiteral("PercInvtEd"), QStringLiteral("% ของมูลค่าสต๊อค"), ++tag,
                        QStringLiteral("% ต่อปีของมูลค่าสต็อคที่ต้องการคิดเป็นต้นทุนการผลิต"), 6);
        rows.push_back(opt::Float(tag, PercInvtEd, s.stockOption, 0, 0, 100, 1));
        if (!s.stockShown) {
            // Kept and saved back; it changes nothing in this report.
            PercInvtEd->setEnabled(false);
            PercInvtEd->hide();
            m_kit->LastLabel()->hide();
        }
    }
    for (const RadioPlan &radio : s.radios) {
        // The grid is inserted once, just before the first radio group that is neither PriceType
        // nor UnitKind. For UnitCostCompare this gives tags 6 price, 7 unit kind, 8 grid and 9
        // FixedBreeder.
        if (s.gridFirstOption && radio.choice != C::PriceType && radio.choice != C::UnitKind &&
            !StrGrid) {
            // The unit grid: its tag follows the unit kind.
            auto *caption = new QLabel(QStringLiteral("ชื่อยูนิตที่ต้องการเทียบ") + NameGridHint, this);
            left->addWidget(caption);
            StrGrid = new QTableWidget(GridRows, 1, this);
            StrGrid->setObjectName(QStringLiteral("StrGrid"));
            StrGrid->setHorizontalHeaderLabels({QStringLiteral("ชื่อยูนิต")});
            QStringList numbers;
            for (int r = 1; r <= GridRows; ++r)
                numbers << QString::number(r);
            StrGrid->setVerticalHeaderLabels(numbers);
            StrGrid->verticalHeader()->setToolTip(QStringLiteral("ลำดับที่"));
            StrGrid->setColumnWidth(0, 110);
            StrGrid->setFixedHeight(260);
            StrGrid->setToolTip(QStringLiteral("ชื่อยูนิตที่ต้องการเปรียบเทียบ (F5 เลือกจากรายชื่อ)"));
            caption->setBuddy(StrGrid);
            left->addWidget(StrGrid);
            m_kit->Watch(StrGrid, ++tag);
            const int firstName = s.gridFirstOption;
            // The NameGrid's callback writes a row's name straight into option firstName + row. It
            // looks up names in the report data's unit table, or in none when no report data
            // exists.
            m_names = new NameGrid(
                StrGrid, UnitNameLength, GridEnterRows,
                [] {
                    reporting::TRepData *rep = reporting::RepData();
                    return rep ? &rep->UnitTB() : nullptr;
                },
                UnitNameFields::UnitName, 255,
                [this, firstName](int row, const QString &name) {
                    Option(firstName + row) = name;
                });
            const int first = s.gridFirstOption;
            reporting::OptionRow grid;
            grid.tag = tag;
            grid.control = StrGrid;
            grid.kind = reporting::OptionKind::Custom;
            grid.option = first;
            // Signals are blocked while the grid is filled, so loading saved names does not
            // trigger the grid's edit handlers. Names are trimmed and upper-cased.
            grid.load = [this, first](const reporting::SlotOf &slot) {
                const QSignalBlocker quiet(StrGrid);
                for (int r = 0; r < GridRows; ++r)
                    StrGrid->setItem(r, 0,
                                     new QTableWidgetItem(slot(first + r).trimmed().toUpper()));
            };
            // The unit kind filter is applied first. Then every one of the GridRows rows is
            // stored, and an empty cell stores an empty name.
            grid.read = [this, first](const reporting::SlotOf &slot) {
                filterUnitKind();
                for (int r = 0; r < GridRows; ++r) {
                    QTableWidgetItem *item = StrGrid->item(r, 0);
                    slot(first + r) = item ? item->text().trimmed().toUpper() : QString();
                }
                return true;
            };
            rows.push_back(std::move(grid));
        }
        QButtonGroup *group = rightKit->Radio(ChoiceName(radio.choice), ChoiceCaption(radio.choice),
                                              ChoiceItems(radio.choice), ++tag);
        m_groups.append({radio.choice, group});
        rows.push_back(opt::Radio(tag, group, radio.option, radio.defaultIndex));
        // The unit kind's read is wrapped so the unit table filter changes whenever the choice is
        // read back.
        if (radio.choice == C::UnitKind) {
            // The kind's filter follows the choice.
            reporting::OptionRow &row = rows.back();
            auto read = row.read;
            row.read = [this, read](const reporting::SlotOf &slot) {
                const bool ok = read(slot);
                filterUnitKind();
                return ok;
            };
        }
        // A hidden group keeps its option row, so its saved or default index still reaches
        // PrepareParams.
        if (!radio.shown) {
            for (QAbstractButton *button : group->buttons())
                button->setEnabled(false);
            qobject_cast<QWidget *>(group->parent())->hide();
        }
    }
    right->addStretch();
    left->addStretch();
    ListOptions(std::move(rows));
    // F5 handling comes from eventFilter. UnitNameEd is null on forms that report no single unit,
    // so it is skipped.
    for (QLineEdit *edit : {SiteNameEd, FarmNameEd, UnitNameEd}) {
        if (edit)
            edit->installEventFilter(this);
    }
}

// Only forms with a grid can have filtered the shared unit table, so only they clear the filter.
TCostReportForm::~TCostReportForm()
{
    // The other dialogs and reports of the menu see every unit of the herd again.
    if (StrGrid) {
        if (reporting::TRepData *rep = reporting::RepData()) {
            if (rep->UnitTB().isOpen())
                rep->UnitTB().setFilter(QString());
        }
    }
}

// Returns null when the plan has no group for this choice.
QButtonGroup *TCostReportForm::Group(CostChoice choice) const
{
    for (const auto &[c, group] : m_groups) {
        if (c == choice)
            return group;
    }
    return nullptr;
}

bool TCostReportForm::isUnitReport() const
{
    return plan().unit;
}

bool TCostReportForm::isFarmReport() const
{
    return plan().id == CostReportId::FarmCost || plan().id == CostReportId::FarmExpense;
}

// checkedId() is -1 when no button is checked, and the fallback is used in that case. Callers
// treat the id as the 0-based item index.
int TCostReportForm::choiceIndex(CostChoice choice, int fallback) const
{
    QButtonGroup *group = Group(choice);
    return group && group->checkedId() >= 0 ? group->checkedId() : fallback;
}

// kind is the unit kind index + 1. For example, the third item (index 2) gives kind 3 and the
// filter "(UnitType = 56)". Kind 0 or any other value gives an empty filter, which filterUnitKind
// does not apply.
QString TCostReportForm::UnitKindFilter(int kind)
{
    auto single = [](int type) { return QStringLiteral("(UnitType = %1)").arg(type); };
    switch (kind) {
    case 1:
        return QStringLiteral("(UnitType >= 52) and (UnitType <= 55) and not (UnitType = 53)");
    case 2:
        return single(53);
    case 3:
        return single(56);
    case 4:
        return single(57);
    case 5:
        return single(58);
    default:
        return QString();
    }
}

// ---- opening

void TCostReportForm::LoadOptions()
{
    // The base class loads the saved options first, so the unit kind group holds its saved choice
    // before the filter is set from it.
    TReportForm::LoadOptions();
    if (StrGrid)
        filterUnitKind();
}

void TCostReportForm::loadFarm(QString &item)
{
    m_scope->LoadFarm(item);
    // Stage reports clear the program's current unit after the farm loads.
    if (plan().id == CostReportId::StageCost || plan().id == CostReportId::StageExpense) {
        // The section reports report no single unit.
        ctx().UnitName.clear();
        ctx().UnitRef = 0;
    }
}

// Looks up the saved name among the units. If it is found, the item, the program's unit name and
// its number from the table's current record are set. If not, all three are cleared.
void TCostReportForm::loadUnit(QString &item)
{
    reporting::TRepData *rep = reporting::RepData();
    const QString found =
        rep ? FindName(rep->UnitTB(), UnitNameFields::UnitName, item.trimmed()) : QString();
    if (!found.isEmpty()) {
        item = found;
        ctx().UnitName = found;
        ctx().UnitRef = rep->UnitTB().fieldByName(UnitNameFields::UnitNumber).asInteger();
    } else {
        item.clear();
        ctx().UnitName.clear();
        ctx().UnitRef = 0;
    }
    UnitNameEd->setText(item);
}

void TCostReportForm::loadLastDay(QString &item)
{
    LoadLastDay(LastDayEd, item, ctx().today);
}

void TCostReportForm::loadPeriodCount(QString &item)
{
    // The count is kept in m_periodCount, because PrepareParams reads it from there and not from
    // the option.
    m_periodCount = LoadPeriodCount(nperiodsEd, item, DefaultPeriodCount);
}

// ---- leaving a control

bool TCostReportForm::readUnit(QString &item)
{
    // A lookup runs only when the typed name is non-empty and differs from the current unit,
    // ignoring case. Otherwise the edit is reset to the current unit's name. The function always
    // returns true, so leaving the edit is never refused.
    const QString typed = UnitNameEd->text().trimmed().toUpper();
    reporting::TRepData *rep = reporting::RepData();
    if (!typed.isEmpty() && typed != ctx().UnitName.toUpper() && rep) {
        db::Table &units = rep->UnitTB();
        const QString name = FindOrPickName(units, UnitNameFields::UnitName, typed, 250);
        if (!name.isEmpty()) {
            item = name;
            ctx().UnitName = name;
            ctx().UnitRef = units.fieldByName(UnitNameFields::UnitNumber).asInteger();
        }
    }
    UnitNameEd->setText(ctx().UnitName);
    return true;
}

bool TCostReportForm::readLastDay(QString &item)
{
    ReadLastDay(LastDayEd, item, ctx().today);
    return true;
}

bool TCostReportForm::readPeriodCount(QString &item)
{
    m_periodCount = ReadPeriodCount(nperiodsEd, item, m_periodCount);
    return true;
}

// ---- keys

void TCostReportForm::pickInto(QLineEdit *edit)
{
    // The scope fields handle F5 first. Only when they do not handle it does the unit edit get the
    // unit picker. An empty choice leaves the text unchanged.
    reporting::TRepData *rep = reporting::RepData();
    if (!rep || m_scope->Pick(edit) || edit != UnitNameEd)
        return;
    const QString chosen = PickName(rep->UnitTB(), UnitNameFields::UnitName, 250);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

bool TCostReportForm::eventFilter(QObject *watched, QEvent *event)
{
    // F5 on a watched line edit is consumed here. Every other event goes to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            pickInto(edit);
            return true;
        }
    }
    return TReportForm::eventFilter(watched, event);
}

// ---- the unit grid

void TCostReportForm::filterUnitKind()
{
    reporting::TRepData *rep = reporting::RepData();
    if (!rep || !rep->UnitTB().isOpen())
        return;
    // With no kind checked the index is -1, which gives kind 0 and an empty filter, so the table
    // keeps its current filter.
    const QString filter = UnitKindFilter(choiceIndex(CostChoice::UnitKind, -1) + 1);
    if (!filter.isEmpty())
        rep->UnitTB().setFilter(filter);
}

QStringList TCostReportForm::GridNames() const
{
    return m_names ? m_names->Names() : QStringList();
}

// ---- the run

bool TCostReportForm::PrepareParams()
{
    // Checks that the report can run and then fills either m_fparams or m_uparams, each rebuilt
    // from defaults. Any refusal shows an error box and returns false, with no parameters kept.
    const FormPlan &s = plan();
    const core::GlobalContext &c = ctx();
    auto refuse = [this](const QString &text) {
        core::ErrorBox(reporting::RunErrorText + text);
        return false;
    };
    // The unit filter is cleared before the run, so the report is not limited by the kind filter.
    if (StrGrid) {
        if (reporting::TRepData *rep = reporting::RepData())
            rep->UnitTB().setFilter(QString());
    }
    // Every report needs the farm folder. Unit reports also need a unit number and name, and
    // FarmCost needs a herd number and a farm name. FarmExpense is not checked beyond the folder.
    bool usable = IsFolder(c.zqFarmFilePath);
    if (isUnitReport())
        usable = usable && c.UnitRef > 0 && !c.UnitName.isEmpty();
    if (s.id == CostReportId::FarmCost)
        usable = usable && c.HerdRef > 0 && !c.FarmName.isEmpty();
    if (!usable)
        return refuse(NoUnitText);
    const QStringList names = GridNames();
    // A comparison form with no unit names is refused.
    if (StrGrid && names.isEmpty())
        return refuse(NoNamesText);

    // The herd parameters come from KTParam in the farm folder. A read exception becomes the
    // refusal message.
    farmdata::HerdParams params;
    try {
        farmdata::RWParam::ReadHerdParams(c.zqFarmFilePath + QStringLiteral("KTParam"), params);
    } catch (const std::exception &error) {
        return refuse(reporting::FailureMessage(error));
    }
    // When the date is missing or invalid, the last day of the month containing today - 27 is
    // used. For example, on the 10th that is the previous month's last day. On the 28th of a
    // 31-day month it is 27 days back, the 1st, so the current month's end is used.
    double lastDay = ZqDate::ThaiTextToDate(Option(s.lastDayOption));
    if (lastDay <= 0 || lastDay == ZqDate::NoDate)
        lastDay = ZqDate::LastDayOfMonth(c.today - 27);
    int length = 1;
    int unit = Months;
    // length and unit keep one month when PeriodOption leaves them unchanged.
    PeriodOption(s.periodOption, length, unit);
    const int count = s.countOption ? m_periodCount : 1;
    // Index 0 gives price 1. The first FixedBreeder item means fixed, and the first Depreciation
    // item means depreciation is counted. A form without a group gets its fallback of 0, which
    // gives the same results.
    const int price = choiceIndex(CostChoice::PriceType, 0) + 1;
    const bool fixed = choiceIndex(CostChoice::FixedBreeder, 0) == 0;
    const bool depreciation = choiceIndex(CostChoice::Depreciation, 0) == 0;

    if (isFarmReport()) {
        m_fparams = FarmCostParams{};
        FarmCostParams &f = m_fparams;
        f.Statement = s.id == CostReportId::FarmExpense ? FarmStatement::FarmExpense
                                                        : FarmStatement::FarmCost;
        f.FarmName = c.FarmName;
        f.LastDay = lastDay;
        f.PeriodLength = length;
        f.PeriodUnit = unit;
        f.PeriodCount = count;
        // FarmExpense always uses actual prices. FarmCost always counts depreciation.
        f.PriceType = s.id == CostReportId::FarmExpense ? ActualPrice : price;
        f.FixedBreederDepreciation = fixed;
        f.WithDepreciation = s.id == CostReportId::FarmExpense ? depreciation : true;
        // Only a shown stock edit (FarmCost) gives a rate. A rate above 100 is treated as 0, which
        // turns stock valuation off.
        f.StockRate =
            s.stockOption && s.stockShown ? ZqUtil::StrToFloatDef0(Option(s.stockOption)) : 0;
        if (f.StockRate > 100)
            f.StockRate = 0;
        SetFarmLags(f, params);
        return true;
    }
    m_uparams = UnitCostParams{};
    UnitCostParams &u = m_uparams;
    u.Statement = StatementOf(s.id);
    u.LastDay = lastDay;
    u.PeriodLength = length;
    u.PeriodUnit = unit;
    u.PeriodCount = count;
    u.PriceType = price;
    if (s.id == CostReportId::UnitExpense || s.id == CostReportId::UnitExpenseCompare)
        u.PriceType = ActualPrice;
    u.FixedBreederDepreciation = fixed;
    // Forms with no Depreciation group always count depreciation.
    u.WithDepreciation = Group(CostChoice::Depreciation) ? depreciation : true;
    u.StageType = choiceIndex(CostChoice::Stage, 0) + 2;
    u.PrintAllStages = choiceIndex(CostChoice::PrintAll, 0) == 1;
    u.Lags = LagsFromHerdParams(params);
    u.UnitRef = c.UnitRef;
    if (StrGrid)
        u.CompareUnitNames = names.mid(0, MaxCompareUnits);
    return true;
}

TCostReportForm::Written TCostReportForm::WriteReport(const QString &textFile)
{
    // A .txt ending, matched ignoring case, is removed, and TextExtension is added back when
    // writing. For example, "r.TXT" and "r" both give base "r".
    const QString base = textFile.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)
                             ? textFile.chopped(4)
                             : textFile;
    core::ProgressWindow *progress = &Working();
    if (!isFarmReport()) {
        m_uresult = CollectUnitCost(m_uparams, ctx(), progress);
        // A cancelled collection writes no file.
        if (m_uresult.cancelled)
            return Written::Cancelled;
        WriteUnitCostReport(base + reporting::ReportFile::TextExtension, m_uresult);
        return Written::Done;
    }
    m_fresult = CollectFarmCost(m_fparams, ctx(), progress);
    if (m_fresult.cancelled)
        return Written::Cancelled;
    WriteFarmCostReport(base + reporting::ReportFile::TextExtension, m_fresult);
    return Written::Done;
}

// Copies the state from the last WriteReport result, so it must run only after WriteReport has
// finished. It passes the dates of column 1, the number of figure columns and a scope line to
// SetCostLayout.
void TCostReportForm::SetIniFile()
{
    const FormPlan &s = plan();
    PeriodRecord periods;
    int figures = 0;
    QString scope = QStringLiteral("ฟาร์ม: ") + ctx().FarmName;
    if (isFarmReport()) {
        FcostState f = *m_fresult.state;
        FcostProc::SetFarmReportPeriods(f, periods, f.PeriodCount, f.LastDay);
        figures = f.ColumnCount;
        // Column 1's end becomes the last period's end, so the range passed below runs from the
        // first column's start to the end of the last period.
        periods.EndDate[1] = periods.EndDate[f.PeriodCount];
    } else {
        UcostState u = *m_uresult.state;
        if (StrGrid) {
            periods = u.ComparePeriods;
            // A comparison has one column per compared unit plus one, capped at MaxPeriods.
            figures = std::min(u.CompareUnitCount + 1, MaxPeriods);
        } else {
            UcostProc::SetReportPeriods(u, periods, u.PeriodCount, u.LastDay);
            figures = u.ColumnCount;
        }
        periods.EndDate[1] = periods.EndDate[u.PeriodCount];
        if (isUnitReport())
            scope += QStringLiteral("  ยูนิต: ") + ctx().UnitName;
        if (s.id == CostReportId::StageCost || s.id == CostReportId::StageExpense)
            scope += QStringLiteral("  ส่วน: ") +
                     StageName(u.StageType, s.id == CostReportId::StageCost && u.PrintAllStages);
    }
    // StageExpense gets its own title instead of its plan title, and every other form uses its
    // plan title.
    const QString title = s.id == CostReportId::StageExpense ? QStringLiteral("รายจ่ายระดับส่วนการผลิต")
                                                             : QString::fromUtf16(s.title);
    SetCostLayout(RepIniFile(), title, periods.StartDate[1], periods.EndDate[1], scope, figures,
                  ctx());
}

void TCostReportForm::ShownAgain()
{
    LastDayEd->setFocus();
}

// ---- runners

QList<int> CostReportIds()
{
    // The watch report comes first, followed by every plan's id in table order.
    QList<int> ids{WatchReportId};
    for (const TCostReportForm::FormPlan &plan : Plans())
        ids << plan.id;
    return ids;
}

bool RunCostReport(int reportId, core::GlobalContext &ctx)
{
    if (reportId == WatchReportId) {
        RunWatchReport(ctx);
        return true;
    }
    // An id with no plan opens nothing and returns false.
    if (!PlanOf(reportId))
        return false;
    // The factory creates the form with a null parent, only when RunReportForm calls it.
    reporting::RunReportForm(
        0, [&] { return std::make_unique<TCostReportForm>(reportId, nullptr, ctx); }, ctx);
    return true;
}

} // namespace cost
