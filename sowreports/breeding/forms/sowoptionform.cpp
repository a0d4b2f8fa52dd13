/*
 * Lays out the option controls of the sow report forms and links their report collection to the
 * form. The first control that is added creates a single OptionKit over a QFormLayout in the
 * options area, and every edit or radio group after that joins the same column of rows. Leaving an
 * edit or choosing a radio item calls OnExitControl with the control's tag. WalkOptions points the
 * walk's progress at the form's Working window. WrittenAfter turns a finished walk into a Written
 * outcome.
 */
#include "sowreports/breeding/forms/sowoptionform.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "reporting/reportoptions.h"
#include "sowreports/breeding/scopewalk.h"

#include <QButtonGroup>
#include <QFormLayout>

namespace sowreports {

OptionKit &TSowOptionForm::kit()
{
    // The kit and its layout are built once, on first use. Later calls reuse them, so the rows
    // keep the order in which the controls were added.
    if (!m_kit) {
        auto *rows = new QFormLayout;
        // Fields keep their size hint instead of stretching across the form's width.
        rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        OptionsArea()->addLayout(rows);
        m_kit = new OptionKit(this, rows, [this](int tag) { OnExitControl(tag); });
    }
    return *m_kit;
}

core::TjxEdit *TSowOptionForm::AddEdit(const QString &name, int tag, const QString &label,
                                       const QString &hint)
{
    core::TjxEdit *edit =
        kit().Edit(name, label, tag, hint, reporting::ScanRep::OptionMaxLength);
    edit->setMinimumWidth(160);
    edit->setStatusTip(hint);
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
    QButtonGroup *group = kit().Radio(name, caption, items, tag, hint, OptionKit::RadioExit::Choosing);
    // A QButtonGroup is not a widget, so the hint is set on its parent, the box holding the
    // buttons.
    group->parent()->setProperty("statusTip", hint);
    return group;
}

ScopeWalkOptions TSowOptionForm::WalkOptions(int threads)
{
    ScopeWalkOptions options;
    options.threads = threads;
    // The options hold a pointer to the form's progress window, so they are only valid while the
    // form lives.
    options.progress = &Working();
    return options;
}

TReportForm::Written TSowOptionForm::WrittenAfter(const ScopeWalkResult &walk,
                                                     const std::function<void()> &write)
{
    // The walk's messages are shown before the cancel check, so even a cancelled walk reports what
    // it met.
    for (const QString &message : walk.messages)
        core::ErrorBox(message);
    if (walk.cancelled)
        return Written::Cancelled;
    // An empty `write` writes nothing but still counts as Done.
    if (write)
        write();
    return Written::Done;
}

} // namespace sowreports
