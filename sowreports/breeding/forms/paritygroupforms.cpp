/*
 * Builds the forms of reports 31, 33, 34 and 35 on one base, TParityGroupForm. The base adds the
 * last day, period length, parity groups and device options, and turns them into a single period
 * and a set of parity groups. The subclasses differ only in their report id, title, default last
 * day, the collector they run, and the writer and layout they call. All of them read the
 * parameters the base fills.
 */
#include "sowreports/breeding/forms/paritygroupforms.h"

#include "core/forms/jxedit.h"
#include "sowreports/breeding/breedpwriter.h"
#include "sowreports/breeding/cullsowwriter.h"
#include "sowreports/breeding/remvsowswriter.h"
#include "sowreports/breeding/serveffwriter.h"
#include "sowreports/sowreports.h"

namespace sowreports {

// m_lastDay is set before the body runs, so ListOptions below can read it.
TParityGroupForm::TParityGroupForm(int reportId, const QString &title, LastDayDefault lastDay,
                                   QWidget *parent, core::GlobalContext &ctx)
    : TSowOptionForm({reportId, title, reporting::ReportView::Text}, parent, ctx),
      m_lastDay(lastDay)
{
    edLastDay = AddEdit(QStringLiteral("edLastDay"), 1, QStringLiteral("วันสุดท้าย"),
                        QStringLiteral("วันสุดท้ายของการออกรายงาน"));
    edPeriodLen = AddEdit(QStringLiteral("edPeriodLen"), 2, QStringLiteral("ความยาวช่วงเวลา"),
                          QStringLiteral("ความยาวของช่วงออกรายงาน"));
    edParityGroup = AddEdit(QStringLiteral("edParityGroup"), 3, QStringLiteral("การจำแนกจำนวนท้อง"),
                            QStringLiteral("เช่น 1..2,3-4,6+ หรือ 1..6,7+ เป็นต้น"));
    edDeviceName = AddDeviceEdit(4);
    // The last day starts from ServiceEnd or MonthEnd, according to the value each subclass
    // passes; the period edit in slot 2 counts months.
    ListOptions({
        opt::LastDay(1, edLastDay, 1,
                     m_lastDay == LastDayDefault::ServiceEnd ? PeriodStart::ServiceEnd
                                                             : PeriodStart::MonthEnd,
                     edPeriodLen, 2, reporting::ScanRep::PeriodUnit::Months),
        opt::Period(2, edPeriodLen, 2),
        opt::GroupList(3, edParityGroup, 3, m_parities),
        opt::Device(4, edDeviceName, 4),
    });
}

// Shared by all four reports; no subclass overrides it.
bool TParityGroupForm::PrepareParams()
{
    // Only one period is kept, and its bounds go into FirstDay and LastDay.
    const ReportPeriods period = PeriodsOption(1, 2, 1);
    m_params.FirstDay = period.FirstDay();
    m_params.LastDay = period.LastDay();
    // The groups are built from m_parities, the value handed to the parity-group row in the
    // constructor.
    m_params.groups = ValueGroups::Make(m_parities.lower, m_parities.upper, m_parities.count);
    return true;
}

// --- Report 31 ------------------------------------------------------------------------------

TBreedP::TBreedP(QWidget *parent, core::GlobalContext &ctx)
    : TParityGroupForm(BreedPReportId, QStringLiteral("ประสิทธิภาพการผสม"),
                       LastDayDefault::ServiceEnd, parent, ctx)
{
}

TReportForm::Written TBreedP::WriteReport(const QString &textFile)
{
    const BreedPResult result = CollectBreedingPerformance(m_params, ctx(), WalkOptions());
    // The callback captures result by reference, so it must run before this function returns.
    return WrittenAfter(result.walk,
                        [&] { WriteBreedingPerformance(textFile, m_params, result.figures); });
}

void TBreedP::SetIniFile()
{
    SetBreedPLayout(RepIniFile(), m_params, ctx());
}

// --- Report 33 ------------------------------------------------------------------------------

TServEff::TServEff(QWidget *parent, core::GlobalContext &ctx)
    : TParityGroupForm(ServEffReportId, QStringLiteral("วิเคราะห์ผสมหลังหย่านม"),
                       LastDayDefault::MonthEnd, parent, ctx)
{
}

TReportForm::Written TServEff::WriteReport(const QString &textFile)
{
    const ServEffResult result = CollectServiceIntervals(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk,
                        [&] { WriteServiceIntervals(textFile, m_params, result.figures); });
}

void TServEff::SetIniFile()
{
    SetServEffLayout(RepIniFile(), m_params, ctx());
}

// --- Report 34 ------------------------------------------------------------------------------

TCullSow::TCullSow(QWidget *parent, core::GlobalContext &ctx)
    : TParityGroupForm(CullSowReportId, QStringLiteral("วิเคราะห์การคัดทิ้ง"),
                       LastDayDefault::ServiceEnd, parent, ctx)
{
}

TReportForm::Written TCullSow::WriteReport(const QString &textFile)
{
    const CullSowResult result = CollectCullingCohort(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk,
                        [&] { WriteCullingCohort(textFile, m_params, result.figures); });
}

void TCullSow::SetIniFile()
{
    SetCullSowLayout(RepIniFile(), m_params, ctx());
}

// --- Report 35 ------------------------------------------------------------------------------

TRemvSows::TRemvSows(QWidget *parent, core::GlobalContext &ctx)
    : TParityGroupForm(RemvSowsReportId, QStringLiteral("สาเหตุการคัดทิ้ง"), LastDayDefault::ServiceEnd,
                       parent, ctx)
{
}

TReportForm::Written TRemvSows::WriteReport(const QString &textFile)
{
    const RemvSowsResult result = CollectRemovals(m_params, ctx(), WalkOptions());
    return WrittenAfter(result.walk, [&] {
        // The removal names are loaded inside the callback, so they are read only if WrittenAfter
        // calls it.
        WriteRemovals(textFile, m_params, result.figures, LoadRemovalNames(ctx()));
    });
}

void TRemvSows::SetIniFile()
{
    SetRemvSowsLayout(RepIniFile(), m_params, ctx());
}

void RunBreedPReport()
{
    // The constructor defaults build the form with no parent and the global context.
    RunReportForm(3, [] { return std::make_unique<TBreedP>(); });
}

void RunServEffReport()
{
    RunReportForm(3, [] { return std::make_unique<TServEff>(); });
}

void RunCullSowReport()
{
    RunReportForm(3, [] { return std::make_unique<TCullSow>(); });
}

void RunRemvSowsReport()
{
    RunReportForm(3, [] { return std::make_unique<TRemvSows>(); });
}

} // namespace sowreports
