/*
 * Form for the piglet count report (PigletNoReportId). It keeps two zero-based option slots, the
 * count date and the output device, and both edits report their exit through edLastDayExit with
 * tag = slot + 1. PrepareRun checks both edits again and then copies the date from the shared
 * Helpers::ReportLastDate into m_params. WriteReport collects the piglets and writes the list file
 * through WriteListFile.
 */
#include "sowreports/forms/pigletnoform.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/repformhelpers.h"
#include "reporting/reportfile.h"
#include "reporting/forms/optioncontrols.h"
#include "sowreports/pigletnowriter.h"
#include "sowreports/sowreports.h"

#include <QVBoxLayout>

namespace sowreports {

namespace Helpers = reporting::RepFormHelpers;

namespace {
// These are option slots. The exit tags are slot + 1, so tag 0 is never used.
constexpr int LastDayOption = 0;
constexpr int DeviceOption = 1;

} // namespace

TPigletNo::TPigletNo(QWidget *parent, core::GlobalContext &ctx)
    : TReportForm({PigletNoReportId, PigletNoTitle, reporting::ReportView::Text, RunErrorText, 0}, parent, ctx)
{
    setObjectName(QStringLiteral("PigletNo"));
    auto *left = new QVBoxLayout;
    OptionsArea()->addLayout(left);
    m_lastDay = reporting::controls::LabelledEdit(this, left, QStringLiteral("edLastDay"),
                                      QStringLiteral("วันที่ต้องการนับลูกหมู"), 20);
    m_device = reporting::controls::LabelledEdit(this, left, QStringLiteral("edDeviceName"),
                                     QStringLiteral("ส่งรายงานไปที่"), 20);
    // Both edits go to the same handler, and only the tag tells them apart.
    connect(m_lastDay, &core::TjxEdit::OnExit, this, [this] { edLastDayExit(LastDayOption + 1); });
    connect(m_device, &core::TjxEdit::OnExit, this, [this] { edLastDayExit(DeviceOption + 1); });
}

void TPigletNo::LoadOptions()
{
    // The working date every time the form opens, not what an earlier report left.
    Helpers::ReportLastDate = ctx().today;
    Helpers::SetWorkingDateEdit(m_lastDay, Option(LastDayOption));
    Helpers::SetOutputDeviceEdit(m_device, Option(DeviceOption));
    m_lastDay->setFocus();
}

bool TPigletNo::edLastDayExit(int tag)
{
    if (tag == LastDayOption + 1)
        return Helpers::ReadReportOptionCombo(m_lastDay, Helpers::OptionKind::LastDate,
                                              Option(LastDayOption));
    if (tag == DeviceOption + 1)
        return Helpers::ReadReportOptionCombo(m_device, Helpers::OptionKind::Device,
                                              Option(DeviceOption));
    return true;
}

bool TPigletNo::PrepareRun()
{
    // Both edits are read again so that text typed without leaving the edit is still checked. If
    // either one fails, the run stops.
    if (!edLastDayExit(LastDayOption + 1) || !edLastDayExit(DeviceOption + 1))
        return false;
    // The count date comes from the shared ReportLastDate, which LoadOptions first sets to today,
    // not from m_lastDay directly.
    m_params.CountDate = Helpers::ReportLastDate;
    SetScopeNames(m_params);
    return true;
}

TReportForm::Written TPigletNo::WriteReport(const QString &textFile)
{
    const PigletNoResult result = CollectPiglets(SowData(), m_params, &Working());
    return WriteListFile(textFile, result.cancelled, [&](reporting::ReportTextFile &file) {
        WritePigletReport(file, result, m_params);
    });
}

void TPigletNo::SetIniFile()
{
    SetPigletNoLayout(RepIniFile(), m_params, ctx());
}

void RunPigletNoReport(core::GlobalContext &ctx)
{
    // Runs with level 3. ctx is captured by reference and must outlive the form factory.
    RunReportForm(
        3, [&ctx] { return std::make_unique<TPigletNo>(nullptr, ctx); }, ctx);
}

void RunPigletNoReport()
{
    // This overload uses the global context.
    RunPigletNoReport(core::globalContext());
}

} // namespace sowreports
