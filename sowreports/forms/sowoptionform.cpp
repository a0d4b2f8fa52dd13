/*
 * Builds the controls of the sow option forms into one form layout under the options area, and
 * wires each control's leaving or clicking to OnExitControl with that control's Tag. The layout is
 * made by the first control added. Around a report's collection, WalkOptions gives the walk the
 * progress window and a thread count, and WrittenAfter turns the walk's result into the form's
 * Written outcome.
 */
#include "sowreports/forms/sowoptionform.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "reporting/reportoptions.h"
#include "sowreports/scopewalk.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sowreports {

QFormLayout *TSowOptionForm::form()
{
    // Made on first use, so a form that adds no control adds no layout; FieldsStayAtSizeHint keeps
    // each edit at its hinted width rather than stretching it across the form.
    if (!m_form) {
        m_form = new QFormLayout;
        m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        OptionsArea()->addLayout(m_form);
    }
    return m_form;
}

core::TjxEdit *TSowOptionForm::AddEdit(const QString &name, int tag, const QString &label,
                                       const QString &hint)
{
    auto *edit = new core::TjxEdit(this);
    edit->setObjectName(name);
    edit->setProperty("Tag", tag);
    // The typed text is capped at the report kit's option length, and the same hint serves as both
    // the tooltip and the status tip.
    edit->setMaxLength(reporting::ScanRep::OptionMaxLength);
    edit->setMinimumWidth(160);
    edit->setToolTip(hint);
    edit->setStatusTip(hint);
    auto *caption = new QLabel(label, this);
    // The buddy lets the label's mnemonic move the focus to the edit.
    caption->setBuddy(edit);
    form()->addRow(caption, edit);
    // The Tag is captured by value, so each edit's OnExit reads back its own option; the bool that
    // OnExitControl returns is dropped here.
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
    // Button ids are the item positions: items {"a", "b", "c"} get ids 0, 1 and 2, which
    // RadioIndex returns.
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        layout->addWidget(button);
        group->addButton(button, i);
    }
    form()->addRow(box);
    // A click on any button, whatever its id, reads the whole group back through the group's Tag.
    connect(group, &QButtonGroup::idClicked, this, [this, tag](int) { OnExitControl(tag); });
    return group;
}

ScopeWalkOptions TSowOptionForm::WalkOptions(int threads)
{
    ScopeWalkOptions options;
    options.threads = threads;
    // The walk keeps the address of the form's progress window, so that window must outlive the
    // walk.
    options.progress = &Working();
    return options;
}

TReportForm::Written TSowOptionForm::WrittenAfter(const ScopeWalkResult &walk,
                                                     const std::function<void()> &write)
{
    // Every message is shown before the cancel check, so a cancelled walk still reports what it
    // met. Write runs only for a walk that was not cancelled and only when it is set, and a walk
    // with no write still counts as Done.
    for (const QString &message : walk.messages)
        core::ErrorBox(message);
    if (walk.cancelled)
        return Written::Cancelled;
    if (write)
        write();
    return Written::Done;
}

} // namespace sowreports
