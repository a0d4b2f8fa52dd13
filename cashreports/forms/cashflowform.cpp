/*
 * Cash flow report form: a base-period panel (last day, period length, period count), the device
 * edit and a forecast check, plus a forecast panel of number edits set out eight to a column. Each
 * control gets an option row whose load and read lambdas move text between the edit and its option
 * slot. Reads check the text in place, keep the parsed value in m_values or m_params, and write
 * the corrected text back to both the edit and the slot. PrepareParams builds fresh parameters
 * from the options and checks them, and WriteReport then collects and writes with them. Loading
 * the last-day row runs loadAll, which resets every edit, the check and the panel's enabled state
 * together.
 */
#include "cashreports/forms/cashflowform.h"

#include "cashreports/moneyoptions.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "farmdata/herdparams.h"
#include "reporting/forms/optionkit.h"
#include "reporting/repdata.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportoptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace cashreports {

namespace {

using namespace CashFlowSlot;

// One panel edit: its option tag, which is also its index in m_edits; its object name, read as
// Latin-1; and its caption, read as UTF-8.
struct EditInfo {
    int tag;
    const char *name;
    const char *label;
};

// These go into the base-period group box, in this order.
const EditInfo BasicEdits[] = {
    {LastDay, "LastDayEd", "วันสุดท้าย"},
    {PeriodLen, "PeriodlenEd", "ความยาวช่วงเวลา"},
    {Periods, "nperiodsEd", "จำนวนช่วงเวลา"},
};

// There are 21 entries, so at eight to a column the forecast panel gets three columns of 8, 8 and
// 5 edits. The last-base radio group goes below the fifth edit of the third column.
const EditInfo PredictEdits[] = {
    {FirstDay, "pFirstDayEd", "วันแรกของช่วงทำนาย"},
    {ForecastLen, "pPeriodlenEd", "ความยาวช่วงเวลา"},
    {ForecastCount, "pNperiodsEd", "จำนวนช่วงเวลา"},
    {SoldAsNursery, "SoldAsNurseryEd", "เปอร์เซ็นต์ขายลูกอนุบาล"},
    {FinisherLoss, "FinisherLossEd", "เปอร์เซ็นต์ตายในเล้าขุน"},
    {SoldAsGilt, "SoldAsGiltEd", "เปอร์เซ็นต์ขายแม่สองสาย"},
    {SoldAsBoar, "SoldAsBoarEd", "เปอร์เซ็นต์ขายเป็นพ่อพันธุ์"},
    {NurseryPrice, "NurseryPriceEd", "ราคาขายอนุบาล/กก."},
    {FinisherPrice, "FinisherPriceEd", "ราคาขายขุน/กก."},
    {GiltPrice, "GiltPriceEd", "ราคาขายแม่สองสาย/ตัว"},
    {BoarPrice, "BoarPriceEd", "ราคาขายพ่อพันธุ์/ตัว"},
    {CullSowPrice, "CullSowPriceEd", "ราคาแม่คัดทิ้ง/กก"},
    {CullBoarPrice, "CullBoarPriceEd", "ราคาพ่อคัดทิ้ง/กก"},
    {LactLen, "LactLenEd", "ระยะเลี้ยงลูก (วัน)"},
    {NurseryLen, "NurseryLenEd", "ระยะเลี้ยงอนุบาล (วัน)"},
    {FinisherLen, "FinisherLenEd", "ระยะขุน (วัน)"},
    {NurseryWtOut, "NurseryWtOutEd", "นน.ออกจากอนุบาล (กก)"},
    {FinisherWtOut, "FinisherWtOutEd", "นน.ออกจากขุน (กก)"},
    {FarrowRate, "edFarrowRate", "อัตราเข้าคลอด"},
    {NurseRate, "edNurseRate", "%แม่เลิกเลี้ยงก่อนหย่า"},
    {WeanPerLit, "edWeanPerLit", "หย่านมเฉลี่ยต่อครอก"},
};

// The bounds of the number edits and their default after a refused value (NaN: the value
// before the edit).
struct FloatRange {
    // `low` and `high` bound the accepted value, and `fallback` replaces a refused value. A NaN
    // fallback keeps the value the edit had before.
    double low, high, fallback;
};
// Example: a nursery length of 500 is outside 0..180 and becomes 35. A farrow rate of 150 is
// outside 0..100 and goes back to its earlier value. Every tag not listed here gets 0..100 with
// fallback 0.
FloatRange rangeOf(int tag)
{
    // NaN is the marker readFloat checks with std::isnan to fall back to the stored value instead
    // of a fixed one.
    const double before = std::numeric_limits<double>::quiet_NaN();
    switch (tag) {
    case GiltPrice:
    case BoarPrice:
        return {0, 500000, 0};
    case LactLen:
        return {0, 35, 21};
    case NurseryLen:
        return {0, 180, 35};
    case FinisherLen:
        return {0, 180, 112};
    case NurseryWtOut:
        return {0, 120, 20};
    case FinisherWtOut:
        return {0, 200, 105};
    case FarrowRate:
    case NurseRate:
        return {0, 100, before};
    case WeanPerLit:
        return {0, 30, before};
    default:
        return {0, 100, 0};
    }
}

// The forecast length is reset to this text whenever a forecast would run past MaxForecastDays.
const QString OneMonth = QStringLiteral("1 เดือน");

} // namespace

// Order matters here. AddScopeEdits must run before ScopeRows, and AddDeviceEdit before DeviceRow,
// because those rows use the edit pointers the Add calls set.
TCashFlow::TCashFlow(QWidget *parent, core::GlobalContext &ctx)
    : TCashReportForm(
          {CashFlowReportId, QStringLiteral("ทำนายกระแสเงินสด"), reporting::ReportView::Column},
          parent, ctx)
{
    setObjectName(QStringLiteral("TCashFlow"));
    AddScopeEdits();
    auto *columns = new QHBoxLayout;
    OptionsArea()->addLayout(columns);
    // Every kit of this form reports leaving a control to OnExitControl with that control's tag.
    const auto exit = [this](int tag) { OnExitControl(tag); };

    BasicPanel = new QGroupBox(QStringLiteral("ช่วงเวลาที่ใช้เป็นฐานการทำนาย"), this);
    BasicPanel->setObjectName(QStringLiteral("BasicPanel"));
    auto *left = new QVBoxLayout;
    auto *basic = new QVBoxLayout(BasicPanel);
    columns->addLayout(left);
    left->addWidget(BasicPanel);
    auto *basicKit = new reporting::OptionKit(this, basic, exit);
    // m_edits is indexed by tag, so each tag used in these tables must stay below the array's size
    // of 30.
    for (const EditInfo &e : BasicEdits)
        m_edits[size_t(e.tag)] =
            basicKit->Edit(QString::fromLatin1(e.name), QString::fromUtf8(e.label), e.tag);
    auto *leftKit = new reporting::OptionKit(this, left, exit);
    Q_UNUSED(leftKit);
    // The device edit is made through the base form's own kit, so it lands in the base form's left
    // column and not in `left`.
    AddDeviceEdit(Device);
    PredictCk = new QCheckBox(PredictCaption, this);
    PredictCk->setObjectName(QStringLiteral("PredictCk"));
    left->addWidget(PredictCk);
    Kit().Watch(PredictCk, Predict);
    left->addStretch();

    PredictPanel = new QGroupBox(QStringLiteral("ข้อมูลสำหรับการทำนาย"), this);
    PredictPanel->setObjectName(QStringLiteral("PredictPanel"));
    columns->addWidget(PredictPanel);
    auto *panelColumns = new QHBoxLayout(PredictPanel);
    constexpr int PerColumn = 8;
    std::vector<reporting::OptionKit *> kits;
    int made = 0;
    for (const EditInfo &e : PredictEdits) {
        // A new column and kit start at every eighth edit. After the loop, kits.back() is the last
        // column.
        if (made % PerColumn == 0) {
            auto *column = new QVBoxLayout;
            panelColumns->addLayout(column);
            kits.push_back(new reporting::OptionKit(this, column, exit));
        }
        m_edits[size_t(e.tag)] =
            kits.back()->Edit(QString::fromLatin1(e.name), QString::fromUtf8(e.label), e.tag);
        // The Thai captions above the edits measure narrower than they are drawn with the
        // fallback fonts of a Thai desktop: room enough for "ราคาขายแม่สองสาย/ตัว" whole.
        m_edits[size_t(e.tag)]->setMinimumWidth(165);
        ++made;
    }
    LastBaseGr = kits.back()->Radio(QStringLiteral("LastBaseGr"), QStringLiteral("ฐานการคิดรายจ่าย"),
                                    LastBaseItems, LastBase);
    SetFarmCheckText(NoFarmDataText);
    // Clicking the check enables or disables the whole forecast panel. The check's own row only
    // holds its state and does not do this.
    connect(PredictCk, &QCheckBox::clicked, this, [this] { PredictCkClick(); });

    namespace opt = reporting::options;
    std::vector<reporting::OptionRow> rows = ScopeRows();
    core::TjxEdit *lastDayEd = EditOf(LastDay);
    // Loading this row loads every option through loadAll. Reading it checks the date against
    // today. If the forecast's first day is no longer after the last day, the first day moves to
    // the day after. Example: last day N with first day N or earlier makes the first day N+1.
    rows.push_back(opt::Custom(
        LastDay, lastDayEd, LastDay, [this](QString &slot) { loadAll(slot); },
        [this, lastDayEd](QString &slot) {
            QString text = lastDayEd->text();
            const double today = this->ctx().today;
            ZqDate::ValidateDateText(text, m_lastDay, false, 0, today, today);
            lastDayEd->setText(text);
            slot = text;
            if (m_firstDay <= m_lastDay) {
                m_firstDay = m_lastDay + 1;
                EditOf(FirstDay)->setText(ZqDate::ThaiDateText(1, m_firstDay));
            }
            return true;
        }));
    rows.push_back(opt::Period(PeriodLen, EditOf(PeriodLen), PeriodLen, OneMonth));
    rows.push_back(opt::Int(Periods, EditOf(Periods), Periods, 6, 1, MaxHistoryPeriods));
    rows.push_back(DeviceRow(Device));
    // The check's row loads and reads nothing. loadAll sets the check, and PrepareParams reads it
    // straight from the widget.
    rows.push_back(opt::Custom(
        Predict, PredictCk, Predict, [](QString &) {}, [](QString &) { return true; }));
    core::TjxEdit *firstDayEd = EditOf(FirstDay);
    // Reading the first day checks it against dates counted from today. The edit is kept disabled,
    // so it is normally changed only by code.
    rows.push_back(opt::Custom(
        FirstDay, firstDayEd, FirstDay, [firstDayEd](QString &slot) { firstDayEd->setText(slot); },
        [this, firstDayEd](QString &slot) {
            QString text = firstDayEd->text();
            const double today = this->ctx().today;
            ZqDate::ValidateDateText(text, m_firstDay, false, today + 1, today + 210, today + 1);
            firstDayEd->setText(text);
            slot = text;
            return true;
        }));
    rows.push_back(opt::Custom(
        ForecastLen, EditOf(ForecastLen), ForecastLen,
        [this](QString &slot) { EditOf(ForecastLen)->setText(slot); },
        [this](QString &slot) { return readForecastLength(slot); }));
    rows.push_back(opt::Custom(
        ForecastCount, EditOf(ForecastCount), ForecastCount,
        [this](QString &slot) { EditOf(ForecastCount)->setText(slot); },
        [this](QString &slot) { return readForecastCount(slot); }));
    // Each tag from SoldAsNursery through WeanPerLit gets a number row. Every tag in that range
    // must therefore have an edit and an entry in rangeOf.
    for (int tag = SoldAsNursery; tag <= WeanPerLit; ++tag)
        rows.push_back(opt::Custom(
            tag, EditOf(tag), tag, [this, tag](QString &slot) { EditOf(tag)->setText(slot); },
            [this, tag](QString &slot) { return readFloat(tag, slot); }));
    rows.push_back(opt::Radio(LastBase, LastBaseGr, LastBase, 1));
    ListOptions(std::move(rows));
}

// Every option of the form at once, as the report reads them when it opens.
void TCashFlow::loadAll(QString &lastDaySlot)
{
    Q_UNUSED(lastDaySlot);
    // Herd parameter defaults are used if the farm's cannot be had. The failure is only shown, and
    // loading goes on.
    farmdata::HerdParams herd = farmdata::HerdParams::defaults();
    const QString failure = HerdParamsFailure(ctx(), herd, true);
    if (!failure.isEmpty())
        core::ErrorBox(failure);
    LoadCashFlowOptions(Options(), herd, ctx().today, m_params);
    // The hidden diagnostics choice is cleared each time the options are loaded.
    m_diagnostics = false;
    m_lastDay = m_params.lastDay;
    m_firstDay = m_params.firstForecastDay;
    // Tags with no edit keep a null entry and get no text. m_values is still set for every tag;
    // text that does not parse as a number, such as a date, gives 0.
    for (int tag = LastDay; tag <= WeanPerLit; ++tag) {
        if (m_edits[size_t(tag)])
            m_edits[size_t(tag)]->setText(Option(tag));
        m_values[size_t(tag)] = ZqUtil::StrToFloatDef0(Option(tag));
    }
    PredictCk->setChecked(m_params.forecast);
    // setChecked does not emit clicked, so the panel's enabled state is applied here by hand.
    PredictCkClick();
}

// Copies the check into m_params.forecast, then enables or disables the panel and each child
// widget to match.
void TCashFlow::PredictCkClick()
{
    m_params.forecast = PredictCk->isChecked();
    const QList<QWidget *> children = PredictPanel->findChildren<QWidget *>();
    PredictPanel->setEnabled(m_params.forecast);
    for (QWidget *child : children)
        child->setEnabled(m_params.forecast);
    // The first-day edit is disabled after the loop, so it stays read-only whatever the check
    // says.
    EditOf(FirstDay)->setEnabled(false);
}

bool TCashFlow::readFloat(int tag, QString &slot)
{
    QString text = EditOf(tag)->text();
    const FloatRange range = rangeOf(tag);
    double value = m_values[size_t(tag)];
    // The value the edit held before is the fallback when the range asks for one. Otherwise the
    // range's fixed default is used.
    const double fallback = std::isnan(range.fallback) ? value : range.fallback;
    // Always accepts: a refused value is replaced, not rejected, so the function returns true in
    // every case.
    ZqUtil::ValidateFloatText2(text, 2, value, range.low, range.high, fallback, true);
    m_values[size_t(tag)] = value;
    EditOf(tag)->setText(text);
    slot = text;
    return true;
}

// Parses the period text into a length and a unit. A parse error shows its message, puts the
// slot's previous text back into the edit and returns false. A period too long for MaxForecastDays
// is reset to one month.
bool TCashFlow::readForecastLength(QString &slot)
{
    core::TjxEdit *edit = EditOf(ForecastLen);
    QString text = edit->text(), option = text, error;
    int position = 1, length = m_params.forecastLength, unit = m_params.forecastUnit;
    reporting::ScanRep::ParsePeriod(text, position, length, unit, option, error);
    if (!error.isEmpty()) {
        core::ErrorBox(error);
        edit->setText(slot);
        return false;
    }
    if (ZqUtil::PeriodToDays(unit, length, 30) > MaxForecastDays) {
        core::ErrorBox(ForecastPeriodTooLongText);
        option = OneMonth;
        length = 1;
        unit = reporting::ScanRep::PeriodUnit::Months;
    }
    m_params.forecastLength = length;
    m_params.forecastUnit = unit;
    edit->setText(option);
    slot = option;
    return true;
}

bool TCashFlow::readForecastCount(QString &slot)
{
    core::TjxEdit *edit = EditOf(ForecastCount);
    QString text = edit->text();
    // Starts from the current count, so the validator has a previous value to work with.
    int m = m_params.forecastPeriods;
    ZqUtil::ValidateIntText(text, 1, MaxForecastPeriods, m, 6, false);
    // The check covers the whole span: the period length in days times the count. If the span is
    // too long, the count goes back to 6 and the length to one month. The length's option and edit
    // are updated here too, because they depend on each other.
    if (ZqUtil::PeriodToDays(m_params.forecastUnit, m_params.forecastLength, 30) * m >
        MaxForecastDays) {
        core::ErrorBox(ForecastPeriodTooLongText);
        m = 6;
        m_params.forecastLength = 1;
        m_params.forecastUnit = reporting::ScanRep::PeriodUnit::Months;
        Option(ForecastLen) = OneMonth;
        EditOf(ForecastLen)->setText(OneMonth);
        text = QString::number(m);
    }
    m_params.forecastPeriods = m;
    edit->setText(text);
    slot = text;
    return true;
}

// Uses the program-wide herd parameters, which the runner puts back afterwards. Unlike loadAll, a
// failure here stops the run.
bool TCashFlow::PrepareParams()
{
    farmdata::HerdParams &herd = farmdata::programHerdParams();
    const QString failure = HerdParamsFailure(ctx(), herd, false);
    if (!failure.isEmpty()) {
        core::ErrorBox(failure);
        return false;
    }
    // The options as they stand, read into the parameters without touching the form's.
    reporting::ReportOptions options = Options();
    CashFlowParams p;
    LoadCashFlowOptions(options, herd, ctx().today, p);
    p.farmName = ctx().FarmName;
    p.lastDay = m_lastDay;
    p.forecast = PredictCk->isChecked();
    p.diagnostics = m_diagnostics;
    // ForecastFirstDay gets a copy of the parameters carrying the form's first day. Its result
    // then becomes the form's first day and the text shown in the edit.
    p.firstForecastDay = ForecastFirstDay([&] {
        CashFlowParams first = p;
        first.firstForecastDay = m_firstDay;
        return first;
    }());
    m_firstDay = p.firstForecastDay;
    Option(FirstDay) = ZqDate::ThaiDateText(1, m_firstDay);
    EditOf(FirstDay)->setText(Option(FirstDay));
    QString focus;
    const QString error = CashFlowFrameError(p, focus);
    if (!error.isEmpty()) {
        core::ErrorBox(error);
        // CashFlowFrameError names the control at fault by object name. That control gets focus,
        // and an edit also gets its text selected.
        if (QWidget *control = findChild<QWidget *>(focus)) {
            control->setFocus();
            if (auto *edit = qobject_cast<core::TjxEdit *>(control))
                edit->selectAll();
        }
        return false;
    }
    // m_params is replaced only when the checks pass, so a failed prepare leaves the previous
    // parameters in place.
    m_params = p;
    return true;
}

reporting::TReportForm::Written TCashFlow::WriteReport(const QString &textFile)
{
    const CashFlowResult result = CollectCashFlow(m_params, ctx(), &Working());
    // A cancelled collection returns before any text file is written.
    if (result.cancelled)
        return Written::Cancelled;
    WriteCashFlowReport(textFile, m_params, result);
    return Written::Done;
}

void TCashFlow::SetIniFile()
{
    // The layout is laid out for the number of history periods the parameters ask for.
    SetCashFlowLayout(RepIniFile(), m_params, HistoryPeriods(m_params));
}

void TCashFlow::ShownAgain()
{
    resize(669, 513);
    EditOf(LastDay)->setFocus();
}

void TCashFlow::keyReleaseEvent(QKeyEvent *event)
{
    // Ctrl+Shift+S asks whether to print the diagnostic group data. The answer sets m_diagnostics
    // and the key event is consumed. loadAll clears the choice again.
    if (event->key() == Qt::Key_S &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ==
            (Qt::ShiftModifier | Qt::ControlModifier)) {
        m_diagnostics =
            reporting::RepFormHelpers::StayOnTopMessageDlg(
                QStringLiteral("ต้องการพิมพ์ข้อมูลกลุ่มผสมหรือไม่"), core::MessageKind::Information,
                core::Buttons::YesNo) == core::Answer::Yes;
        return;
    }
    TCashReportForm::keyReleaseEvent(event);
}

namespace {
// Registers the form's runner under report 219 when this unit is initialised. RunCashFlowReport
// calls the same runner.
const CashReportRunner run = RunCashReport<TCashFlow>(CashFlowReportId);
}

void RunCashFlowReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
