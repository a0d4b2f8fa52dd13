/*
 * Builds captioned option controls into either a vertical area or a form layout and reports when
 * the user leaves one. Each constructor sets exactly one of m_area and m_rows, and place and
 * placeWhole choose by which one is set. A watched control carries its tag in the "Tag" property.
 * Edits report through their OnExit signal, and other widgets through this object's focus-out
 * filter; both call m_onExit with the tag. The kit is a child of the form, so it is destroyed
 * along with the form.
 */
#include "reporting/forms/optionkit.h"

#include "core/forms/jxedit.h"
#include "reporting/forms/optioncontrols.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reporting {

namespace {
const char *const TagProperty = "Tag";
}

OptionKit::OptionKit(QWidget *form, QVBoxLayout *area, ExitHandler onExit)
    : QObject(form), m_form(form), m_area(area), m_onExit(std::move(onExit))
{
}

OptionKit::OptionKit(QWidget *form, QFormLayout *rows, ExitHandler onExit)
    : QObject(form), m_form(form), m_rows(rows), m_onExit(std::move(onExit))
{
}

// Every control maker calls this first, so LastLabel is always the caption of the latest control.
QLabel *OptionKit::label(const QString &text)
{
    auto *caption = new QLabel(text, m_form);
    m_lastLabel = caption;
    return caption;
}

void OptionKit::place(QLabel *caption, QWidget *control)
{
    // The buddy lets the label's mnemonic move focus to the control.
    caption->setBuddy(control);
    if (m_rows) {
        m_rows->addRow(caption, control);
        return;
    }
    m_area->addWidget(caption);
    m_area->addWidget(control);
}

void OptionKit::placeWhole(QWidget *control)
{
    if (m_rows)
        m_rows->addRow(control);
    else
        m_area->addWidget(control);
}

QButtonGroup *OptionKit::Radio(const QString &name, const QString &caption,
                               const QStringList &items, int tag, const QString &hint,
                               RadioExit exit, const QString &groupName)
{
    QButtonGroup *group = controls::RadioBox(m_form, name, caption, items, hint);
    // RadioBox makes the button group a child of its box, which is how the box is found here.
    auto *box = static_cast<QGroupBox *>(group->parent());
    group->setObjectName(groupName.isEmpty() ? name + QStringLiteral("Group") : groupName);
    for (QAbstractButton *button : group->buttons()) {
        // Each button is named by the box name followed by its id, so the ids 0, 1, 2 give name0,
        // name1, name2.
        button->setObjectName(name + QString::number(group->id(button)));
        // In leaving mode each button is watched on its own; eventFilter ignores moves between
        // buttons of one box, so only leaving the box counts.
        if (exit == RadioExit::Leaving)
            Watch(button, tag);
    }
    // The box carries the tag as well, so TagOf gives the tag for the box in either mode.
    box->setProperty(TagProperty, tag);
    // In choosing mode the handler runs on each click, whichever item was clicked.
    if (exit == RadioExit::Choosing)
        connect(group, &QButtonGroup::idClicked, this, [this, tag](int) { m_onExit(tag); });
    placeWhole(box);
    return group;
}

core::TjxEdit *OptionKit::Edit(const QString &name, const QString &labelText, int tag,
                               const QString &hint, int maxLength)
{
    label(labelText);
    auto *edit = new core::TjxEdit(m_form);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setMaxLength(maxLength);
    place(m_lastLabel, edit);
    // Watch recognizes a TjxEdit and connects its OnExit signal instead of filtering its focus.
    Watch(edit, tag);
    return edit;
}

QComboBox *OptionKit::Combo(const QString &name, const QString &labelText, int tag,
                            const QString &hint)
{
    label(labelText);
    auto *combo = new QComboBox(m_form);
    combo->setObjectName(name);
    combo->setToolTip(hint);
    place(m_lastLabel, combo);
    Watch(combo, tag);
    return combo;
}

QStackedWidget *OptionKit::Place(const QString &labelName, QLabel **caption)
{
    // The caption starts empty; the caller sets its text as the control in the place changes.
    QLabel *made = label(QString());
    made->setObjectName(labelName);
    if (caption)
        *caption = made;
    auto *stack = new QStackedWidget(m_form);
    place(made, stack);
    return stack;
}

void OptionKit::AddToPlace(QStackedWidget *place, QWidget *control, const QString &name, int tag,
                           const QString &hint)
{
    control->setObjectName(name);
    control->setToolTip(hint);
    place->addWidget(control);
    // Each control in the stack is watched on its own, with the tag given.
    Watch(control, tag);
}

QLabel *OptionKit::Put(QWidget *control, const QString &name, const QString &captionText,
                       const QString &hint, CaptionAt at)
{
    control->setObjectName(name);
    control->setToolTip(hint);
    QLabel *caption = label(captionText);
    // With Above, the caption and the control each take a whole row, and they are still buddies.
    if (at == CaptionAt::Kit) {
        place(caption, control);
        return caption;
    }
    caption->setBuddy(control);
    placeWhole(caption);
    placeWhole(control);
    return caption;
}

int OptionKit::TagOf(const QObject *control)
{
    // A null control gives 0, and so does a control without the property.
    return control ? control->property(TagProperty).toInt() : 0;
}

void OptionKit::Watch(QWidget *control, int tag)
{
    control->setProperty(TagProperty, tag);
    // An edit is connected and the method returns early, so the edit is never filtered as well and
    // the handler runs once per exit.
    if (auto *edit = qobject_cast<core::TjxEdit *>(control)) {
        // The edit's own check runs before its OnExit.
        connect(edit, &core::TjxEdit::OnExit, this, [this, tag] { m_onExit(tag); });
        return;
    }
    control->installEventFilter(this);
}

bool OptionKit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto *focus = static_cast<QFocusEvent *>(event);
        // Only a move to another control of the form is an exit: not a popup opening, not
        // the window losing the activation.
        const bool leaving = focus->reason() != Qt::PopupFocusReason &&
                             focus->reason() != Qt::ActiveWindowFocusReason;
        QWidget *now = QApplication::focusWidget();
        auto *control = qobject_cast<QWidget *>(watched);
        // A focus move into a child of the control, such as the inner edit of an editable combo,
        // still counts as staying inside.
        const bool within = now && control && (now == control || control->isAncestorOf(now));
        // Moving between the buttons of one radio group does not leave the group.
        const bool sameGroup = now && control && now->parentWidget() == control->parentWidget() &&
                               qobject_cast<QRadioButton *>(now) &&
                               qobject_cast<QRadioButton *>(control);
        // The tag is read from the watched object at the moment of the exit.
        if (leaving && !within && !sameGroup)
            m_onExit(watched->property(TagProperty).toInt());
    }
    // The event is always passed on, so the control still receives its focus-out.
    return QObject::eventFilter(watched, event);
}

} // namespace reporting
