#include "sowreports/forms/sowoptionform.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportoptions.h"
#include "sowreports/scopewalk.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sowreports {

QFormLayout *TSowOptionForm::form()
{
    if (!m_form) {
        m_form = new QFormLayout;
        m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        OptionsArea()->addLayout(m_form);
    }
    return m_form;
}

QWidget *TSowOptionForm::Control(int tag) const
{
    const auto it = m_controls.find(tag);
    return it == m_controls.end() ? nullptr : it->second;
}

QButtonGroup *TSowOptionForm::RadioGroup(int tag) const
{
    const auto it = m_groups.find(tag);
    return it == m_groups.end() ? nullptr : it->second;
}

core::TjxEdit *TSowOptionForm::AddEdit(const QString &name, int tag, const QString &label,
                                       const QString &hint)
{
    auto *edit = new core::TjxEdit(this);
    edit->setObjectName(name);
    edit->setProperty("Tag", tag);
    edit->setMaxLength(reporting::ScanRep::OptionMaxLength);
    edit->setMinimumWidth(160);
    edit->setToolTip(hint);
    edit->setStatusTip(hint);
    auto *caption = new QLabel(label, this);
    caption->setBuddy(edit);
    form()->addRow(caption, edit);
    m_controls[tag] = edit;
    connect(edit, &core::TjxEdit::OnExit, this, [this, tag] { OnExitControl(tag); });
    return edit;
}

core::TjxEdit *TSowOptionForm::AddDeviceEdit(int tag)
{
    return AddEdit(QStringLiteral("edDeviceName"), tag, QStringLiteral("ส่งรายงานไปที่"),
                   QStringLiteral("ส่งรายงานไปที่เครื่องพิมพ์หรือจอภาพ"));
}

QButtonGroup *TSowOptionForm::AddRadioGroup(const QString &name, int tag, const QString &caption,
                                            const QStringList &items, const QString &hint)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(name);
    box->setProperty("Tag", tag);
    box->setToolTip(hint);
    box->setStatusTip(hint);
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    group->setObjectName(name + QStringLiteral("Items"));
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        layout->addWidget(button);
        group->addButton(button, i);
    }
    form()->addRow(box);
    m_controls[tag] = box;
    m_groups[tag] = group;
    connect(group, &QButtonGroup::idClicked, this, [this, tag](int) { OnExitControl(tag); });
    return group;
}

bool TSowOptionForm::ReadAllControls()
{
    for (const auto &[tag, control] : m_controls) {
        if (!OnExitControl(tag))
            return false;
    }
    return true;
}

double TSowOptionForm::DateOption(int slot)
{
    const double date = ZqDate::ThaiTextToDate(Options()[slot]);
    return date > ZqDate::NoDate ? date : reporting::RepFormHelpers::ReportLastDate;
}

void TSowOptionForm::PeriodOption(int slot, int &count, int &unit)
{
    count = reporting::RepFormHelpers::ReportPeriodCount;
    unit = reporting::RepFormHelpers::ReportPeriodUnit;
    int position = 1;
    QString option = Options()[slot];
    QString error;
    reporting::ScanRep::ParsePeriod(Options()[slot], position, count, unit, option, error);
}

int TSowOptionForm::IntOption(int slot, int fallback)
{
    int value = fallback;
    return ZqUtil::TryStrToInt(Options()[slot], value) ? value : fallback;
}

ReportPeriods TSowOptionForm::PeriodsOption(int lastDaySlot, int periodSlot, int n,
                                            QLineEdit *writeBack)
{
    int count = 1;
    int unit = reporting::ScanRep::PeriodUnit::Months;
    PeriodOption(periodSlot, count, unit);
    const ReportPeriods periods = BuildReportPeriods(n, count, unit, DateOption(lastDaySlot));
    if (writeBack && unit == reporting::ScanRep::PeriodUnit::Months) {
        Options()[lastDaySlot] = ZqDate::ThaiDateText(1, periods.LastDay());
        writeBack->setText(Options()[lastDaySlot]);
    }
    return periods;
}

int TSowOptionForm::RadioIndex(int tag, int fallback) const
{
    const QButtonGroup *group = RadioGroup(tag);
    return group && group->checkedId() >= 0 ? group->checkedId() : fallback;
}

ScopeWalkOptions TSowOptionForm::WalkOptions(int threads)
{
    ScopeWalkOptions options;
    options.threads = threads;
    options.progress = &Working();
    return options;
}

TSowReportForm::Written TSowOptionForm::WrittenAfter(const ScopeWalkResult &walk,
                                                     const std::function<void()> &write)
{
    for (const QString &message : walk.messages)
        core::ErrorBox(message);
    if (walk.cancelled)
        return Written::Cancelled;
    if (write)
        write();
    return Written::Done;
}

} // namespace sowreports
