/*
 * Gathers the options for the sow selection list: a status filter, a sort order and an output
 * device. It then collects the sows, sorts them and writes them as text. Tags are the option index
 * plus one, in both ListOptions and the click and exit handlers. PrepareParams fills SowSelParams
 * from the checked buttons and the working date. The run goes through RunWithUnitHerdParams
 * instead of RunReportForm.
 */
#include "sowreports/dailylists/forms/sowselform.h"

#include "core/forms/jxedit.h"
#include "farmdata/herdparams.h"
#include "reporting/reportfile.h"
#include "reporting/forms/optioncontrols.h"
#include "sowreports/dailylists/forms/unitparamsrun.h"
#include "sowreports/sowreports.h"
#include "sowreports/dailylists/sowselwriter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

namespace sowreports {

namespace {
// These are option indexes; the matching tags are 1, 2 and 3.
constexpr int StatusOption = 0;
constexpr int SortOption = 1;
constexpr int DeviceOption = 2;

} // namespace

TSowPerf::TSowPerf(QWidget *parent, core::GlobalContext &ctx)
    : TSowReportForm({SowPerfReportId, QStringLiteral("ช่วยคัดเลือกแม่พันธุ์"),
                      reporting::ReportView::Text, RunErrorText, 0},
                     parent, ctx)
{
    setObjectName(QStringLiteral("SowPerf"));
    auto *left = new QVBoxLayout;
    OptionsArea()->addLayout(left);
    auto *statusBox = new QGroupBox(QStringLiteral("คัดเฉพาะหมูที่มีสถานะภาพ"), this);
    statusBox->setObjectName(QStringLiteral("rgSowStatus"));
    m_status =
        reporting::controls::RadioGroup(statusBox,
                                        {QStringLiteral("ทั้งหมด"), QStringLiteral("ท้องรอคลอด"),
                                         QStringLiteral("เลี้ยงลูก"), QStringLiteral("หย่านม")},
                                        2);
    left->addWidget(statusBox);
    auto *sortBox = new QGroupBox(QStringLiteral("จัดเรียงรายงานตาม"), this);
    sortBox->setObjectName(QStringLiteral("rgSort"));
    m_sort = reporting::controls::RadioGroup(
        sortBox,
        {QStringLiteral("กำหนดคลอด"), QStringLiteral("ท้องที่"), QStringLiteral("นน.หย่านม"),
         QStringLiteral("ลูกคลอดเป็น"), QStringLiteral("ลูกหย่านม"), QStringLiteral("วันคลอด"),
         QStringLiteral("เฉลี่ย SPI"), QStringLiteral("เฉลี่ยคลอดเป็น"), QStringLiteral("เฉลี่ยหย่านม"),
         QStringLiteral("เบอร์หู")},
        2);
    left->addWidget(sortBox);
    m_device = reporting::controls::LabelledEdit(this, left, QStringLiteral("edDeviceName"),
                                                 QStringLiteral("ส่งรายงานไปที่"), 20);
    // The sort falls back to the ear-number order.
    ListOptions({
        opt::Radio(StatusOption + 1, m_status, StatusOption, 0),
        opt::Radio(SortOption + 1, m_sort, SortOption, SowSelSort::EarNumber),
        opt::Device(DeviceOption + 1, m_device, DeviceOption),
    });
    // A click in a radio group is reported like an exit from an edit, under the group's tag.
    connect(m_status, &QButtonGroup::idClicked, this, [this] { OnExitControl(StatusOption + 1); });
    connect(m_sort, &QButtonGroup::idClicked, this, [this] { OnExitControl(SortOption + 1); });
    connect(m_device, &core::TjxEdit::OnExit, this, [this] { OnExitControl(DeviceOption + 1); });
}

void TSowPerf::LoadOptions()
{
    TReportForm::LoadOptions();
    // Focus goes to the checked status button, and to nothing if none is checked.
    if (QAbstractButton *chosen = m_status->checkedButton())
        chosen->setFocus();
}

bool TSowPerf::PrepareParams()
{
    SowSelParams &p = m_params;
    // A checked id of -1 (nothing checked) becomes filter 0, and the same holds for the sort
    // below.
    p.StatusFilter = std::max(0, m_status->checkedId());
    // The status text is the option text, not the button label.
    p.StatusText = Option(StatusOption);
    p.SortKind = std::max(0, m_sort->checkedId());
    // The working date is always today and is not an option.
    p.WorkingDate = ctx().today;
    // The weight switch as the performance engine takes it.
    p.WeightsInPounds = farmdata::programHerdParams().WeightsInKg != 0;
    SetScopeNames(p);
    return true;
}

TReportForm::Written TSowPerf::WriteReport(const QString &textFile)
{
    SowSelResult result = CollectSowSel(SowData(), m_params, &Working());
    // The rows are sorted before writing, and the writer prints them in that order.
    SortSowSelRows(result.rows, m_params.SortKind);
    return WriteListFile(textFile, result.cancelled, [&](reporting::ReportTextFile &file) {
        WriteSowPerfReport(file, result, m_params);
    });
}

void TSowPerf::SetIniFile()
{
    SetSowSelLayout(RepIniFile(), m_params, ctx());
}

void RunSowPerfReport(core::GlobalContext &ctx)
{
    // The factory builds the form with no parent and the given context.
    RunWithUnitHerdParams([&ctx] { return std::make_unique<TSowPerf>(nullptr, ctx); }, ctx);
}

void RunSowPerfReport()
{
    RunSowPerfReport(core::globalContext());
}

} // namespace sowreports
