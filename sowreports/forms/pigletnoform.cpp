#include "sowreports/forms/pigletnoform.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/repformhelpers.h"
#include "reporting/reportfile.h"
#include "sowreports/forms/optioncontrols.h"
#include "sowreports/pigletnowriter.h"
#include "sowreports/sowreports.h"

#include <QVBoxLayout>

namespace sowreports {

namespace Helpers = reporting::RepFormHelpers;

namespace {
constexpr int LastDayOption = 0;
constexpr int DeviceOption = 1;

int slot(int option)
{
    return reporting::OptionSlot(option, 0);
}
} // namespace

TPigletNo::TPigletNo(QWidget *parent, core::GlobalContext &ctx)
    : TSowReportForm({PigletNoReportId, PigletNoTitle, reporting::ReportView::Text}, parent, ctx)
{
    setObjectName(QStringLiteral("PigletNo"));
    auto *left = new QVBoxLayout;
    OptionsArea()->addLayout(left);
    m_lastDay = options::LabelledEdit(this, left, QStringLiteral("edLastDay"),
                                      QStringLiteral("วันที่ต้องการนับลูกหมู"), 20);
    m_device = options::LabelledEdit(this, left, QStringLiteral("edDeviceName"),
                                     QStringLiteral("ส่งรายงานไปที่"), 20);
    connect(m_lastDay, &core::TjxEdit::OnExit, this, [this] { edLastDayExit(LastDayOption + 1); });
    connect(m_device, &core::TjxEdit::OnExit, this, [this] { edLastDayExit(DeviceOption + 1); });
}

void TPigletNo::LoadOptions()
{
    // The working date every time the form opens, not what an earlier report left.
    Helpers::ReportLastDate = ctx().today;
    Helpers::SetWorkingDateEdit(m_lastDay, Options()[slot(LastDayOption)]);
    Helpers::SetOutputDeviceEdit(m_device, Options()[slot(DeviceOption)]);
    m_lastDay->setFocus();
}

bool TPigletNo::edLastDayExit(int tag)
{
    if (tag == LastDayOption + 1)
        return Helpers::ReadReportOptionCombo(m_lastDay, Helpers::OptionKind::LastDate,
                                              Options()[slot(LastDayOption)]);
    if (tag == DeviceOption + 1)
        return Helpers::ReadReportOptionCombo(m_device, Helpers::OptionKind::Device,
                                              Options()[slot(DeviceOption)]);
    return true;
}

bool TPigletNo::PrepareRun()
{
    if (!edLastDayExit(LastDayOption + 1) || !edLastDayExit(DeviceOption + 1))
        return false;
    m_params.CountDate = Helpers::ReportLastDate;
    SetScopeNames(m_params);
    return true;
}

TSowReportForm::Written TPigletNo::WriteReport(const QString &textFile)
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
    RunSowReport(
        3, [&ctx] { return std::make_unique<TPigletNo>(nullptr, ctx); }, ctx);
}

void RunPigletNoReport()
{
    RunPigletNoReport(core::globalContext());
}

} // namespace sowreports
