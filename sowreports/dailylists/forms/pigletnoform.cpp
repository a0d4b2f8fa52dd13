/*
 * Gathers the options for the piglet count, a counting date and an output device, and writes the
 * report. LoadOptions sets the date to the working date before the base load restores the rest.
 * PrepareParams copies the chosen date into PigletNoParams. WriteReport collects the piglets and
 * writes them to the text file.
 */
#include "sowreports/dailylists/forms/pigletnoform.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/repformcontrols.h"
#include "reporting/reportfile.h"
#include "reporting/forms/optioncontrols.h"
#include "sowreports/dailylists/pigletnowriter.h"
#include "sowreports/sowreports.h"

#include <QVBoxLayout>

namespace sowreports {

namespace Helpers = reporting::RepFormHelpers;

namespace {
// These are option indexes; the matching tags are one higher (1 and 2).
constexpr int LastDayOption = 0;
constexpr int DeviceOption = 1;

} // namespace

TPigletNo::TPigletNo(QWidget *parent, core::GlobalContext &ctx)
    : TSowReportForm(
          {PigletNoReportId, PigletNoTitle, reporting::ReportView::Text, RunErrorText, 0}, parent,
          ctx)
{
    setObjectName(QStringLiteral("PigletNo"));
    auto *left = new QVBoxLayout;
    OptionsArea()->addLayout(left);
    m_lastDay = reporting::controls::LabelledEdit(this, left, QStringLiteral("edLastDay"),
                                                  QStringLiteral("วันที่ต้องการนับลูกหมู"), 20);
    m_device = reporting::controls::LabelledEdit(this, left, QStringLiteral("edDeviceName"),
                                                 QStringLiteral("ส่งรายงานไปที่"), 20);
    ListOptions({
        opt::Date(1, m_lastDay, LastDayOption, true),
        opt::Device(2, m_device, DeviceOption),
    });
    // The exit handlers use the same tags as ListOptions, 1 for the date and 2 for the device.
    connect(m_lastDay, &core::TjxEdit::OnExit, this, [this] { OnExitControl(1); });
    connect(m_device, &core::TjxEdit::OnExit, this, [this] { OnExitControl(2); });
}

void TPigletNo::LoadOptions()
{
    // The working date every time the form opens, not what an earlier report left.
    Choices().lastDate = ctx().today;
    // The working date is set before the base load so that it is already in place when the options
    // are loaded.
    TReportForm::LoadOptions();
    m_lastDay->setFocus();
}

bool TPigletNo::PrepareParams()
{
    // The count date comes from the choices filled by the date option, not from the edit text.
    m_params.CountDate = Choices().lastDate;
    SetScopeNames(m_params);
    return true;
}

TReportForm::Written TPigletNo::WriteReport(const QString &textFile)
{
    // Working() takes the progress of the scan. A cancelled collection is passed to WriteListFile.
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
    // The factory builds the form with no parent and the given context.
    RunReportForm(
        3, [&ctx] { return std::make_unique<TPigletNo>(nullptr, ctx); }, ctx);
}

void RunPigletNoReport()
{
    RunPigletNoReport(core::globalContext());
}

} // namespace sowreports
