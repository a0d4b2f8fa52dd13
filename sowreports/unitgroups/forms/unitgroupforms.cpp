/*
 * Provides the shared option form of the unit-group reports and the two reports built on it.
 * TUnitGroupForm lays out a group combo and last-day, period and device edits, with an extra area
 * for subclass options. It lists them as tagged options whose AndThen steps copy each value read
 * into m_params. A run reads all options, then requires a group that loads with at least one unit
 * and moves the last day to the effective one. The subclass's WriteReport then collects data for
 * those units over its periods into m_result, which SetIniFile uses for the layout.
 */
#include "sowreports/unitgroups/forms/unitgroupforms.h"

#include "core/messages.h"
#include "core/zqdate.h"
#include "reporting/forms/repformcontrols.h"
#include "reporting/reportfile.h"
#include "reporting/repformhelpers.h"
#include "sowreports/unitgroups/forms/setgroup.h"
#include "sowreports/sowreports.h"
#include "sowreports/unitgroups/unitgroupdata.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sowreports {

namespace H = reporting::RepFormHelpers;
using H::OptionKind::Device;
using H::OptionKind::LastDate;
using H::OptionKind::Period;

namespace {

const QString NoGroupText = QStringLiteral("กรุณาระบุชื่อกลุ่มยูนิตที่ต้องการออกรายงาน");
const QString EmptyGroupText = QStringLiteral("ไม่พบข้อมูลของยูนิตในกลุ่มนี้ กรุณาเลือกกลุ่มใหม่");
const QString GroupHint = QStringLiteral("เลือกกลุ่มยูนิตแม่พันธุ์ที่จะออกรายงาน");

// Asked by the collection through askContinue. It returns true only for Yes.
bool askToGoOn(const QString &question)
{
    return core::messages().message({core::MessageKind::Warning, QString(), question,
                                     core::Buttons::YesNo}) == core::Answer::Yes;
}

} // namespace

// The device row goes below m_more, so rows a subclass adds through MoreOptions appear between the
// period and the device.
TUnitGroupForm::TUnitGroupForm(const FormInfo &info, const OptionSlots &optionSlots, int periodKind,
                               core::GlobalContext &ctx)
    : TReportForm(OptionsFromZero(info), nullptr, ctx), m_data(std::make_unique<TGroupData>(ctx)),
      m_slots(optionSlots), m_periodKind(periodKind)
{
    auto *form = new QFormLayout;
    auto edit = [this](const char *name, const QString &hint) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        e->setStatusTip(hint);
        e->installEventFilter(this);
        return e;
    };
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("cbGroupName"));
    m_group->setToolTip(GroupHint);
    m_group->setStatusTip(GroupHint);
    // Focus events of the combo and edits come to this form's eventFilter.
    m_group->installEventFilter(this);
    m_lastDay = edit("edLastDay", QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการออกรายงาน"));
    m_period = edit("edPeriodLen", QStringLiteral("เช่น 1 วัน เดือน ปี หรือ สัปดาห์"));
    m_device = edit("edDeviceName", QStringLiteral("ต้องการออกรายงานทางจอภาพหรือเครื่องพิมพ์"));
    form->addRow(QStringLiteral("ชื่อกลุ่มยูนิต"), m_group);
    form->addRow(QStringLiteral("วันสุดท้าย"), m_lastDay);
    form->addRow(QStringLiteral("ความยาวช่วงเวลา"), m_period);
    OptionsArea()->addLayout(form);
    m_more = new QVBoxLayout;
    OptionsArea()->addLayout(m_more);
    auto *device = new QFormLayout;
    device->addRow(QStringLiteral("ส่งรายงานไปที่"), m_device);
    OptionsArea()->addLayout(device);
    m_setGroup = new QPushButton(QStringLiteral("ทำชื่อกลุ่มยูนิต"), this);
    m_setGroup->setObjectName(QStringLiteral("SetGroupButton"));
    m_setGroup->setToolTip(SetGroupTitle);
    m_setGroup->setAutoDefault(false);
    OptionsArea()->addWidget(m_setGroup, 0, Qt::AlignLeft);
    connect(m_setGroup, &QPushButton::clicked, this, &TUnitGroupForm::SetGroupButtonClick);
}

TUnitGroupForm::~TUnitGroupForm() = default;

// Refills the combo from the stored names and selects the stored option by case-insensitive exact
// match. An empty stored name, or one not found (findText gives -1), leaves nothing selected, and
// GroupName then becomes empty.
void TUnitGroupForm::fillGroups()
{
    QString &stored = Option(m_slots.group);
    m_group->clear();
    m_group->addItems(m_data->GroupNames());
    const int index = m_group->findText(stored.trimmed(), Qt::MatchFixedString);
    m_group->setCurrentIndex(stored.trimmed().isEmpty() ? -1 : index);
    m_params.GroupName = m_group->currentText();
}

// Tags run group 1, last day 2, period 3, then the extra rows, then the device, numbered one past
// them. With TMUnit's two extras the device is tag 6; with none, as in TUComp, it is tag 4.
void TUnitGroupForm::ListGroupOptions(std::vector<reporting::OptionRow> more)
{
    std::vector<reporting::OptionRow> rows{
        opt::Custom(
            1, m_group, m_slots.group, [this](QString &) { fillGroups(); },
            [this](QString &option) {
                // The group option is the combo's text as it stands, so this read never fails.
                option = reporting::RepFormHelpers::OptionText(m_group->currentText());
                return true;
            }),
        opt::AndThen(opt::LastDay(2, m_lastDay, m_slots.lastDay, PeriodStart::StoredEnd, m_period,
                                  m_slots.period, m_periodKind),
                     [this] { m_params.LastDay = Choices().lastDate; }),
        opt::AndThen(opt::Period(3, m_period, m_slots.period),
                     [this] {
                         m_params.PeriodCount = Choices().periodCount;
                         m_params.PeriodUnit = Choices().periodUnit;
                     }),
    };
    for (reporting::OptionRow &row : more)
        rows.push_back(std::move(row));
    rows.push_back(opt::Device(int(rows.size()) + 1, m_device, m_slots.device));
    ListOptions(std::move(rows));
}

// Group tables are opened first, so that fillGroups, the group row's load step, can list the
// stored names.
void TUnitGroupForm::LoadOptions()
{
    m_data->OpenGroupTables();
    TReportForm::LoadOptions();
}

void TUnitGroupForm::SetGroupButtonClick()
{
    ShowSetGroupDialog(m_group->currentText(), this, ctx());
    // The editor may have added, changed or removed groups, or made the tables.
    m_data->CloseGroupTables();
    m_data->OpenGroupTables();
    fillGroups();
}

// Leaving a tagged control runs its exit step, except when the focus went to a popup or another
// window, or the form is hidden.
bool TUnitGroupForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && Table().TagOf(watched) &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason && isVisible())
        OnExitControl(Table().TagOf(watched));
    return TReportForm::eventFilter(watched, event);
}

// Options are checked only after all of them were read.
bool TUnitGroupForm::PrepareRun()
{
    return ReadAllOptions() && CheckOptions();
}

// Needs a group name, and that group must load with at least one unit. The units are kept in
// m_units for Collect.
bool TUnitGroupForm::CheckOptions()
{
    const QString name = m_group->currentText().trimmed();
    if (name.isEmpty()) {
        core::ErrorBox(NoGroupText);
        m_group->setFocus();
        return false;
    }
    m_params.GroupName = name;
    m_units.clear();
    if (!m_data->LoadGroup(name, m_units) || m_units.isEmpty()) {
        core::ErrorBox(EmptyGroupText);
        m_group->setFocus();
        return false;
    }
    // Monthly periods end on a month's end; the form shows the day taken.
    const double last = m_params.EffectiveLastDay();
    // Only when the effective day differs are the option text, the edit and Choices changed, all
    // to the same day.
    if (last != m_params.LastDay) {
        m_params.LastDay = last;
        Option(m_slots.lastDay) =
            reporting::RepFormHelpers::OptionText(ZqDate::ThaiDateText(1, last));
        m_lastDay->setText(Option(m_slots.lastDay));
        Choices().lastDate = last;
    }
    return true;
}

// failureEndsRun is passed to the collection: TMUnit passes true and TUComp false. Report 51 uses
// comparison periods and every other report ranking periods. On false the caller returns
// Cancelled.
bool TUnitGroupForm::Collect(bool failureEndsRun, UnitGroupCollection &collection)
{
    UnitGroupRunOptions options;
    options.progress = &Working();
    options.askContinue = askToGoOn;
    options.failureEndsRun = failureEndsRun;
    const reporting::ReportPeriods periods =
        ReportId() == UCompReportId ? m_params.ComparisonPeriods() : m_params.RankingPeriods();
    collection = CollectUnitGroup(m_units, periods, ctx(), options);
    return collection.completed();
}

// --- Report 51 ---------------------------------------------------------------------------

TUComp::TUComp(core::GlobalContext &ctx)
    : TUnitGroupForm(
          {UCompReportId, QStringLiteral("เปรียบเทียบกลุ่มยูนิต"), reporting::ReportView::Column},
          {0, 1, 2, 3}, 6, ctx)
{
    setObjectName(QStringLiteral("TUComp"));
    // No extra rows, so the device edit takes tag 4.
    ListGroupOptions();
}

// The result is kept in m_result, because SetIniFile builds the layout from it after the text is
// written.
TReportForm::Written TUComp::WriteReport(const QString &textFile)
{
    UnitGroupCollection collection;
    if (!Collect(false, collection))
        return Written::Cancelled;
    const reporting::ReportPeriods periods = m_params.ComparisonPeriods();
    m_result = MakeUCompResult(collection, periods);
    WriteUCompReport(textFile, m_result);
    return Written::Done;
}

void TUComp::SetIniFile()
{
    SetUCompLayout(RepIniFile(), m_result, m_params.GroupName, ctx());
}

// --- Report 52 ---------------------------------------------------------------------------

TMUnit::TMUnit(core::GlobalContext &ctx)
    : TUnitGroupForm(
          {MUnitReportId, QStringLiteral("ประสิทธิภาพกลุ่มยูนิต"), reporting::ReportView::Column},
          {0, 1, 2, 4}, 2, ctx)
{
    setObjectName(QStringLiteral("TMUnit"));
    auto *form = new QFormLayout;
    m_periods = new QLineEdit(this);
    m_periods->setObjectName(QStringLiteral("edPeriods"));
    m_periods->setToolTip(QStringLiteral("จำนวนช่วงเวลาในรายงาน"));
    m_periods->setStatusTip(m_periods->toolTip());
    form->addRow(QStringLiteral("จำนวนช่วงเวลา"), m_periods);
    MoreOptions()->addLayout(form);
    auto *box = new QGroupBox(QStringLiteral("จัดอันดับโดย"), this);
    box->setObjectName(QStringLiteral("rgRanking"));
    box->setToolTip(QStringLiteral("ท่านต้องการจัดอันดับยูนิตโดยยึดตัวแปรอะไรเป็นหลัก"));
    auto *grid = new QGridLayout(box);
    // Button ids 0 to 10 follow the list order. A run stores the checked id as Criterion, with no
    // selection (-1) stored as 0.
    m_ranking = new QButtonGroup(this);
    const QStringList items = {
        QStringLiteral("ชื่อฟาร์ม"),      QStringLiteral("หย่านม/แม่/ปี"), QStringLiteral("ครอก/แม่/ปี"),
        QStringLiteral("ลูกมีชีวิต/ครอก"), QStringLiteral("หย่านม/ครอก"), QStringLiteral("อัตราคลอด"),
        QStringLiteral("อัตราคัดทิ้ง"),    QStringLiteral("หย่านม-ผสม"),  QStringLiteral("% ลูกกรอก"),
        QStringLiteral("% ตายคลอด"),   QStringLiteral("จำนวนแม่พันธุ์")};
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        radio->setObjectName(QStringLiteral("rgRanking%1").arg(i));
        m_ranking->addButton(radio, i);
        // Two columns: item i goes to row i / 2, column i % 2, so item 5 lands in row 2, column 1.
        grid->addWidget(radio, i / 2, i % 2);
    }
    MoreOptions()->addWidget(box);
    // Read only by a run: leaving them takes nothing.
    ListGroupOptions({
        opt::AndThen(opt::Int(4, m_periods, 3, 6, 1, MaxReportPeriods),
                     [this] { m_params.Periods = Option(3).trimmed().toInt(); }),
        opt::AndThen(opt::Radio(5, m_ranking, 5, 1),
                     [this] { m_params.Criterion = std::max(0, m_ranking->checkedId()); }),
    });
}

// Unlike report 51, here a failure during collection ends the run.
TReportForm::Written TMUnit::WriteReport(const QString &textFile)
{
    UnitGroupCollection collection;
    if (!Collect(true, collection))
        return Written::Cancelled;
    const reporting::ReportPeriods periods = m_params.RankingPeriods();
    m_result = MakeMUnitResult(collection, periods, m_params.PeriodUnit, m_params.Criterion);
    // The ranking pages keep the page length the report run before this one left.
    WriteMUnitReport(textFile, m_result, reporting::LinesPerPage());
    return Written::Done;
}

void TMUnit::SetIniFile()
{
    SetMUnitLayout(RepIniFile(), m_result, m_params.GroupName, ctx());
}

// --- Runners -----------------------------------------------------------------------------

void RunUCompReport()
{
    RunReportForm(2, [] { return std::make_unique<TUComp>(); });
}

void RunMUnitReport()
{
    RunReportForm(2, [] { return std::make_unique<TMUnit>(); });
}

} // namespace sowreports
