/*
 * Gathers the options for a litter list, builds its parameters and writes it as a text report. The
 * options are a last day, a period length counted in months, a sort order and an output device.
 * The constructor registers each control with a tag one above its option index, and exit or click
 * handlers report that tag to OnExitControl. LoadOptions always replaces the stored last day with
 * the end of the last month whose litters are named. PrepareParams turns the choices into
 * GiltSelParams, and WriteReport then collects the litters, sorts them and writes the file.
 */
#include "sowreports/dailylists/forms/giltselform.h"

#include "core/forms/jxedit.h"
#include "core/zqdate.h"
#include "farmdata/herdparams.h"
#include "reporting/forms/repformcontrols.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "reporting/forms/optioncontrols.h"
#include "sowreports/dailylists/giltselwriter.h"
#include "sowreports/sowreports.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sowreports {

namespace Helpers = reporting::RepFormHelpers;
using reporting::ScanRep::PeriodUnit::Months;

namespace {

namespace Opt {
constexpr int LastDay = 0;
constexpr int PeriodLen = 1;
constexpr int Sort = 2;
constexpr int Device = 3;
} // namespace Opt

// A date not long enough ago for its month's litters to be named: the month before.
constexpr double NamingDays = 27;

// The last day of the month of the day `NamingDays` before `date`.
double lastNamedMonthEnd(double date)
{
    // Example: 10 May minus 27 days is 13 April, so the result is 30 April. 31 May minus 27 days
    // is 4 May, so the result is 31 May.
    return ZqDate::LastDayOfMonth(date - NamingDays);
}

} // namespace

TGiltSel::TGiltSel(QWidget *parent, core::GlobalContext &ctx)
    : TSowReportForm({GiltSelReportId, GiltSelTitle, reporting::ReportView::Text, RunErrorText, 0},
                     parent, ctx)
{
    setObjectName(QStringLiteral("GiltSel"));
    auto *left = new QVBoxLayout;
    OptionsArea()->addLayout(left);
    // Each edit's exit is reported under its tag, which must match the tag given to the same
    // control in ListOptions.
    auto connectExit = [this](core::TjxEdit *e, int tag) {
        connect(e, &core::TjxEdit::OnExit, this, [this, tag] { OnExitControl(tag); });
    };
    m_lastDay = reporting::controls::LabelledEdit(this, left, QStringLiteral("edLastDay"),
                                                  QStringLiteral("วันสุดท้าย"), 20);
    connectExit(m_lastDay, Opt::LastDay + 1);
    m_periodLen = reporting::controls::LabelledEdit(this, left, QStringLiteral("edPeriodLen"),
                                                    QStringLiteral("ความยาวช่วงเวลา"), 10);
    connectExit(m_periodLen, Opt::PeriodLen + 1);
    auto *box = new QGroupBox(QStringLiteral("จัดเรียงรายงานตาม"), this);
    box->setObjectName(QStringLiteral("rgSort"));
    // The checked id becomes SortKind. With no button checked it is -1, which PrepareParams raises
    // to 0.
    m_sort = reporting::controls::RadioGroup(
        box,
        {QStringLiteral("ชื่อครอก"), QStringLiteral("วันเกิด"), QStringLiteral("ขนาดครอก"),
         QStringLiteral("จำนวนหย่า"), QStringLiteral("ดัชนีการผลิต")},
        1);
    connect(m_sort, &QButtonGroup::idClicked, this, [this] { OnExitControl(Opt::Sort + 1); });
    left->addWidget(box);
    m_device = reporting::controls::LabelledEdit(this, left, QStringLiteral("edDeviceName"),
                                                 QStringLiteral("ส่งรายงานไปที่"), 20);
    connectExit(m_device, Opt::Device + 1);
    // Tags are the option index plus one. The last-day option is tied to the period-length edit
    // and to a period counted in months.
    ListOptions({
        opt::LastDay(Opt::LastDay + 1, m_lastDay, Opt::LastDay, PeriodStart::FromParams,
                     m_periodLen, Opt::PeriodLen, Months),
        opt::Period(Opt::PeriodLen + 1, m_periodLen, Opt::PeriodLen),
        opt::Radio(Opt::Sort + 1, m_sort, Opt::Sort, 0),
        opt::Device(Opt::Device + 1, m_device, Opt::Device),
    });
}

void TGiltSel::LoadOptions()
{
    // The base load runs first so that the date set below replaces whatever it restored.
    TReportForm::LoadOptions();
    // The month whose litters are all named by now, whatever was stored.
    Choices().lastDate = lastNamedMonthEnd(ctx().today);
    // The option text, the choice and the edit are kept in step, so the run and the screen show
    // the same date.
    Option(Opt::LastDay) = ZqDate::ThaiDateText(1, Choices().lastDate);
    m_lastDay->setText(Option(Opt::LastDay));
    m_lastDay->setFocus();
    m_lastDay->selectAll();
}

bool TGiltSel::PrepareParams()
{
    GiltSelParams &p = m_params;
    // checkedId is -1 when no button is checked; that falls back to sort kind 0.
    p.SortKind = std::max(0, m_sort->checkedId());
    double last = Choices().lastDate;
    // For a period in months, a typed last day is moved back to a named month end. Example: 15
    // June gives 19 May, so 31 May is used and written back to the option and the edit.
    if (Choices().periodUnit == Months) {
        last = lastNamedMonthEnd(last);
        Choices().lastDate = last;
        Option(Opt::LastDay) = ZqDate::ThaiDateText(1, last);
        m_lastDay->setText(Option(Opt::LastDay));
    }
    int count = Choices().periodCount;
    int unit = Choices().periodUnit;
    // first starts equal to last. PeriodStartDate gets the period count and unit and fills it with
    // the period's first day.
    double first = last;
    reporting::ScanRep::PeriodStartDate(count, unit, first, last);
    p.FirstDay = first;
    p.LastDay = last;
    // The weight switch as the performance engine takes it.
    p.WeightsInPounds = farmdata::programHerdParams().WeightsInKg != 0;
    SetScopeNames(p);
    return true;
}

TReportForm::Written TGiltSel::WriteReport(const QString &textFile)
{
    // Working() takes the progress of the scan. A cancelled scan is passed to WriteListFile
    // through result.cancelled.
    GiltSelResult result = CollectLitters(SowData(), m_params, &Working());
    SortLitterRows(result.rows, m_params.SortKind);
    return WriteListFile(textFile, result.cancelled, [&](reporting::ReportTextFile &file) {
        WriteLitterReport(file, result, m_params);
    });
}

void TGiltSel::SetIniFile()
{
    SetGiltSelLayout(RepIniFile(), m_params, ctx());
}

void RunGiltSelReport(core::GlobalContext &ctx)
{
    // The factory builds the form with no parent and the given context.
    RunReportForm(
        3, [&ctx] { return std::make_unique<TGiltSel>(nullptr, ctx); }, ctx);
}

void RunGiltSelReport()
{
    // Runs the report with the global context.
    RunGiltSelReport(core::globalContext());
}

} // namespace sowreports
