/*
 * Guards typed entries in dialogs and checks fields as they are left. EntryGuard watches each
 * entry area's fields through signals and event filters and notes what a field held when the
 * user's hand reached it. It keeps the user's changes that still differ, and discardConfirmed asks
 * before those changes, or an enabled save button, are thrown away. TEntryBrowseForm checks a
 * tagged field through fieldExit when focus leaves it, on Tab, on a pick from its list or button,
 * or on a press of a grey save button, and skips a value it has already checked. It also binds a
 * read-only grid and navigator to a table, and it filters, searches and prints tables.
 */
#include "core/forms/entrybrowse.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/gridcolumns.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/tableprintlayout.h"
#include "core/messages.h"
#include "core/product.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTableView>

namespace core {

namespace {

// Dynamic properties: Tag holds a field's number for fieldExit, Watched marks objects already
// connected, and Lookup marks fields whose user changes are not recorded.
const char *const TagProperty = "Tag";
const char *const WatchedProperty = "EntryGuardWatched";
const char *const LookupProperty = "EntryGuardLookup";

// Marks the object watched; false when it already was.
bool firstWatch(QObject *object)
{
    // This mark makes watch() idempotent: watchArea runs again on each Show of the dialog, and
    // without it every signal would be connected once more.
    if (object->property(WatchedProperty).toBool())
        return false;
    object->setProperty(WatchedProperty, true);
    return true;
}

// What a field shows, as its check and the guard compare it.
QVariant shownValue(const QWidget *field)
{
    if (const auto *box = qobject_cast<const QComboBox *>(field))
        return box->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    // A check box or radio button compares by its checked state, so toggling it back counts as no
    // change.
    if (const auto *button = qobject_cast<const QAbstractButton *>(field))
        return button->isChecked();
    return {};
}

// The radio buttons one choice is made among (a button group, else the auto-exclusive radio
// buttons of one parent): a choice changes each of them. Any other field: itself.
QList<QWidget *> choiceOf(QWidget *field)
{
    auto *radio = qobject_cast<QRadioButton *>(field);
    if (!radio)
        return {field};
    QList<QWidget *> choice;
    if (const QButtonGroup *group = radio->group()) {
        for (QAbstractButton *button : group->buttons())
            choice << button;
    } else if (radio->autoExclusive() && radio->parentWidget()) {
        for (QRadioButton *other : radio->parentWidget()->findChildren<QRadioButton *>(
                 QString(), Qt::FindDirectChildrenOnly))
            if (other->autoExclusive() && !other->group())
                choice << other;
    }
    // A radio button with no group and no auto-exclusive siblings under a parent gives an empty
    // list, so it falls back to itself.
    return choice.isEmpty() ? QList<QWidget *>{field} : choice;
}

// The events by which a user's hand changes a field (or opens and chooses from its list).
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The tagged field a focused part belongs to (the combo of its line edit), below `form`.
QWidget *taggedField(QWidget *widget, const QWidget *form)
{
    // Walks up from the focused widget and stops at the form or at a window boundary, so a widget
    // inside a popup list is never matched to a field of another window.
    for (QWidget *w = widget; w && w != form; w = w->parentWidget()) {
        if (w->property(TagProperty).isValid())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// An item of a drop-down list chosen: a click in it, or Enter.
bool choosesFromList(const QEvent *event)
{
    // Any mouse release in the list counts, because the filters sit on the view and its viewport.
    // A key counts only when it is Return or Enter, whether it arrives as ShortcutOverride or
    // KeyPress.
    if (event->type() == QEvent::MouseButtonRelease)
        return true;
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TEntryBrowseForm::TEntryBrowseForm(GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    // When the user declines to discard, the guard calls entryKept, which checks the field that
    // was left quietly.
    m_entry.onKept([this] { entryKept(); });
}

TEntryBrowseForm::~TEntryBrowseForm()
{
    // Setting this makes focus-out events during destruction skip their checks.
    m_closing = true;
}

void TEntryBrowseForm::done(int result)
{
    // An accept goes through only after discardConfirmed. m_closing is then set, so focus events
    // while the dialog closes run no checks.
    if (result == Accepted && !m_closing && !m_entry.discardConfirmed())
        return;
    m_closing = true;
    QDialog::done(result);
}

void TEntryBrowseForm::tagField(QWidget *field, int tag)
{
    field->setProperty(TagProperty, tag);
    field->installEventFilter(this);
    if (auto *box = qobject_cast<QComboBox *>(field)) {
        // Installed after the list's own filter, this one sees the choice first.
        for (QObject *part : {static_cast<QObject *>(box->view()),
                              static_cast<QObject *>(box->view()->viewport())}) {
            // m_listOf maps the list view and its viewport back to the combo, so eventFilter can
            // mark a pick made in the open list.
            m_listOf.insert(part, box);
            part->installEventFilter(this);
        }
        // Only an activation flagged by m_listPick, which eventFilter sets while a click or Enter
        // in the open list is handled, is checked at once. Other activations wait until the field
        // is left.
        connect(box, &QComboBox::activated, this, [this, box] {
            if (m_listPick == box)
                picked(box);
        });
    } else if (qobject_cast<QCheckBox *>(field) || qobject_cast<QRadioButton *>(field)) {
        // A click on a check box or radio button is a finished choice, so it is checked at once.
        connect(static_cast<QAbstractButton *>(field), &QAbstractButton::clicked, this,
                [this, field] { picked(field); });
    }
}

void TEntryBrowseForm::picked(QWidget *field)
{
    // Cleared first, so a stale flag cannot make a later activation count as a pick from the list.
    m_listPick = nullptr;
    // No check runs while closing, inside another check, or on a hidden or disabled field.
    if (m_closing || m_checking || !field->isVisible() || !field->isEnabled())
        return;
    checkNow(field, nullptr);
}

void TEntryBrowseForm::checkNow(QWidget *field, QWidget *to)
{
    // Restores m_checking on every way out of the scope, including an exception from fieldExit.
    const QScopedValueRollback<bool> checking(m_checking, true);
    // A refusal shows up as m_stay, which stayOn sets.
    m_stay = false;
    // What the check refused is checked again when the field is left.
    if (check(field, to, false) && !m_stay) {
        m_checkedField = field;
        m_checkedValue = shownValue(field);
    }
}

bool TEntryBrowseForm::check(QWidget *field, QWidget *to, bool quiet)
{
    // A field already checked that still shows the same value is not checked again. For example,
    // picking a combo item and then tabbing out runs fieldExit only once.
    if (m_checkedField == field && shownValue(field) == m_checkedValue)
        return false;
    // Cleared before fieldExit runs; only checkNow records the field again, after a check that
    // passed.
    m_checkedField = nullptr;
    // m_leavingTo tells fieldExit where the focus is going, for the length of that call only.
    const QScopedValueRollback<QWidget *> leaving(m_leavingTo, to);
    fieldExit(field->property(TagProperty).toInt(), quiet);
    return true;
}

void TEntryBrowseForm::holdClickOf(QWidget *target)
{
    // Only buttons are held; eventFilter swallows the release that follows once.
    if (!qobject_cast<QAbstractButton *>(target))
        return;
    m_heldButton = target;
    m_heldPressed = false;
    target->installEventFilter(this);
}

void TEntryBrowseForm::reject()
{
    // Esc or Cancel closes the dialog only when nothing typed is at stake or the user agrees to
    // discard it.
    if (m_entry.discardConfirmed())
        QDialog::reject();
}

void TEntryBrowseForm::setUpEntry(QWidget *page, QAbstractButton *save, QAbstractButton *cancel,
                                  std::function<void()> clear)
{
    m_entry.setEntry(page, save, cancel, std::move(clear));
    if (save) {
        // Kept so that eventFilter can recognise a press on one of the form's save buttons.
        m_saveButtons.push_back(save);
        save->installEventFilter(this);
    }
}

void TEntryBrowseForm::entryKept()
{
    // Taken and cleared at once, so one refusal to discard leads to at most one check.
    QWidget *field = m_leftQuietly;
    m_leftQuietly = nullptr;
    if (!field || !field->isVisible() || !field->isEnabled() || m_closing)
        return;
    {
        const QScopedValueRollback<bool> checking(m_checking, true);
        // The destination is the field itself, because the user is being kept on it.
        check(field, field, false);
    }
    // Back where the user typed, unless the check has said where the user goes.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || isQuiet(focus))
        field->setFocus(Qt::OtherFocusReason);
}

EntryGuard::EntryGuard(QDialog &dialog) : m_dialog(dialog)
{
    // Filters the dialog itself, for its Show event and for an Esc that has just closed a list.
    dialog.installEventFilter(this);
}

void EntryGuard::setEntry(QWidget *area, const QAbstractButton *save, QAbstractButton *cancel,
                          std::function<void()> clear)
{
    // Each entry area is paired with its save button; an enabled save button alone puts the area
    // at stake.
    m_entries.push_back({area, save});
    watchArea(area);
    if (!cancel)
        return;
    // Cancel asks only about this area. After clear() resets the fields, cleared() drops their
    // records, so the area no longer counts as at stake.
    connect(cancel, &QAbstractButton::clicked, this, [this, area, clear = std::move(clear)] {
        if (!discardConfirmed(area))
            return;
        if (clear)
            clear();
        cleared(area);
    });
}

void EntryGuard::lookup(QWidget *field)
{
    // Changes to a lookup field are never recorded, so it never causes a question before a
    // discard.
    field->setProperty(LookupProperty, true);
}

void EntryGuard::watchArea(QWidget *area)
{
    watch(area);
    for (QWidget *field : area->findChildren<QWidget *>())
        watch(field);
}

void EntryGuard::watchPart(QObject *part, QWidget *field)
{
    // m_fieldOf maps every watched part (line edit, list, viewport) back to its field, so input on
    // any part records the whole field's value.
    m_fieldOf.insert(part, field);
    part->installEventFilter(this);
}

void EntryGuard::watch(QWidget *field)
{
    // byUser records a change. settled drops the records that no longer differ, whether the value
    // was changed by the program or by hand.
    auto byUser = [this, field] { changedByUser(field); };
    auto settled = [this, field] { settle(field); };
    if (auto *box = qobject_cast<QComboBox *>(field)) {
        if (firstWatch(box)) {
            // activated fires only for a user's choice, while currentTextChanged fires for any
            // change, including one made by the program.
            connect(box, &QComboBox::activated, this, byUser);
            connect(box, &QComboBox::currentTextChanged, this, settled);
            watchPart(box, box);
            watchPart(box->view(), box);
            watchPart(box->view()->viewport(), box);
        }
        // The box's line edit may come later, when it is made editable.
        if (QLineEdit *edit = box->lineEdit(); edit && firstWatch(edit)) {
            connect(edit, &QLineEdit::textEdited, this, byUser);
            watchPart(edit, box);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        // A combo's own line edit is skipped here, because it is watched under its combo.
        if (!qobject_cast<QComboBox *>(edit->parentWidget()) && firstWatch(edit)) {
            connect(edit, &QLineEdit::textEdited, this, byUser);
            connect(edit, &QLineEdit::textChanged, this, settled);
            watchPart(edit, edit);
        }
    } else if (qobject_cast<QCheckBox *>(field) || qobject_cast<QRadioButton *>(field)) {
        if (firstWatch(field)) {
            auto *button = static_cast<QAbstractButton *>(field);
            connect(button, &QAbstractButton::clicked, this, byUser);
            connect(button, &QAbstractButton::toggled, this, settled);
            watchPart(button, button);
        }
    } else if (auto *grid = qobject_cast<QAbstractItemView *>(field)) {
        if (firstWatch(grid)) {
            watchPart(grid, grid);
            watchPart(grid->viewport(), grid);
        }
        // A cell typed in is committed through the grid's delegates, which may be replaced.
        std::vector<QAbstractItemDelegate *> delegates{grid->itemDelegate()};
        if (QAbstractItemModel *model = grid->model()) {
            for (int column = 0; column < model->columnCount(); ++column)
                delegates.push_back(grid->itemDelegateForColumn(column));
            if (firstWatch(model))
                connect(model, &QAbstractItemModel::dataChanged, this, settled);
        }
        for (QAbstractItemDelegate *delegate : delegates)
            if (delegate && firstWatch(delegate))
                connect(delegate, &QAbstractItemDelegate::commitData, this, byUser);
    }
}

void EntryGuard::inputOn(QWidget *field)
{
    // In a radio choice every button's state is noted, because one choice changes them all.
    for (QWidget *one : choiceOf(field)) {
        Seen seen;
        if (const auto *grid = qobject_cast<const QAbstractItemView *>(one)) {
            // In a grid the value is the current cell's edit data. The cell is kept so that a
            // later change is compared against that same cell.
            seen.cell = grid->currentIndex();
            seen.value = seen.cell.data(Qt::EditRole);
        } else {
            seen.value = shownValue(one);
        }
        // A field changed already is measured from what it held before that change.
        for (const Changed &changed : m_changed)
            if (changed.field == one && changed.cell == seen.cell && changed.before)
                seen.value = *changed.before;
        m_seen.insert(one, seen);
    }
}

void EntryGuard::changedByUser(QWidget *field)
{
    if (field->property(LookupProperty).toBool())
        return;
    for (QWidget *one : choiceOf(field)) {
        const auto seen = m_seen.constFind(one);
        QPersistentModelIndex cell;
        if (const auto *grid = qobject_cast<const QAbstractItemView *>(one))
            cell = seen != m_seen.cend() && seen->cell.isValid()
                       ? seen->cell
                       : QPersistentModelIndex(grid->currentIndex());
        // There is one record per field and cell. A second change keeps the first before value, so
        // changing back to it removes the record.
        const bool known = std::any_of(m_changed.begin(), m_changed.end(), [&](const Changed &c) {
            return c.field == one && c.cell == cell;
        });
        if (known)
            continue;
        // Without a matching sighting, before stays empty and the field counts as changed until it
        // is cleared.
        std::optional<QVariant> before;
        if (seen != m_seen.cend() && seen->cell == cell)
            before = seen->value;
        m_changed.push_back({one, cell, before});
    }
    // Example: a check box unchecked when first pressed is recorded with before false. On a second
    // click, inputOn measures from that same false, and settle removes the record because the box
    // is unchecked again.
    for (QWidget *one : choiceOf(field))
        settle(one);
}

bool EntryGuard::differs(const Changed &changed) const
{
    if (!changed.field)
        return false;
    // The starting value is unknown, so any recorded change counts.
    if (!changed.before)
        return true;
    if (qobject_cast<const QAbstractItemView *>(changed.field)) {
        // A row gone from the grid takes what was typed in it along.
        return changed.cell.isValid() && changed.cell.data(Qt::EditRole) != *changed.before;
    }
    return shownValue(changed.field) != *changed.before;
}

void EntryGuard::settle(QWidget *field)
{
    std::erase_if(m_changed, [this, field](const Changed &changed) {
        return changed.field == field && !differs(changed);
    });
}

void EntryGuard::typed(QWidget *field)
{
    // Forces the field to count as changed with no before value, replacing any earlier record for
    // it.
    std::erase_if(m_changed, [field](const Changed &changed) { return changed.field == field; });
    m_changed.push_back({field, {}, std::nullopt});
}

void EntryGuard::cleared(const QWidget *area)
{
    std::erase_if(m_changed, [area](const Changed &changed) {
        // A null area clears every record; records whose field is null are dropped in any case.
        return !changed.field || !area || area->isAncestorOf(changed.field);
    });
}

bool EntryGuard::atStake(const Entry &entry) const
{
    if (entry.save && entry.save->isEnabled())
        return true;
    return std::any_of(m_changed.begin(), m_changed.end(), [&](const Changed &changed) {
        return changed.field && entry.area->isAncestorOf(changed.field) && differs(changed);
    });
}

bool EntryGuard::discardConfirmed(const QWidget *area) const
{
    const bool stake = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &entry) {
        // A null area asks about every entry at once, as reject() and done() do.
        return (!area || entry.area == area) && atStake(entry);
    });
    if (!stake)
        return true;
    if (ConfirmedDiscardOfTyped())
        return true;
    // m_kept tells the form that the user chose to keep the typing (TEntryBrowseForm::entryKept).
    if (m_kept)
        m_kept();
    return false;
}

bool EntryGuard::eventFilter(QObject *watched, QEvent *event)
{
    // What the field holds as the user's hand reaches it: what a change is measured from.
    if (isInput(event->type())) {
        if (const auto field = m_fieldOf.value(watched))
            inputOn(field);
    }
    if (watched == &m_dialog && event->type() == QEvent::Show) {
        // List views may be created after setup; filtering them lets an Esc in an open list be
        // noticed.
        for (QComboBox *box : m_dialog.findChildren<QComboBox *>())
            box->view()->installEventFilter(this);
        // Fields, delegates and line edits the dialog made after its entries were set up.
        for (const Entry &entry : m_entries)
            watchArea(entry.area);
    } else if (event->type() == QEvent::ShortcutOverride && watched != &m_dialog) {
        // Esc in a dropped-down list (a popup of its own) closes the list only.
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *list = qobject_cast<const QAbstractItemView *>(watched);
        if (key->matches(QKeySequence::Cancel) && list && list->isVisible() &&
            list->window()->windowType() == Qt::Popup)
            m_listClosedBy = key->timestamp();
    } else if (watched == &m_dialog && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel) && m_listClosedBy) {
            // With the same timestamp, the Esc that closed the list is swallowed instead of
            // rejecting the dialog. Any other Esc clears the mark and goes through.
            const bool leftList = *m_listClosedBy == key->timestamp();
            m_listClosedBy.reset();
            if (leftList)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TEntryBrowseForm::setQuietTargets(std::initializer_list<QWidget *> targets)
{
    m_quiet.assign(targets.begin(), targets.end());
}

bool TEntryBrowseForm::isQuiet(const QWidget *target) const
{
    return std::find(m_quiet.begin(), m_quiet.end(), target) != m_quiet.end();
}

bool TEntryBrowseForm::eventFilter(QObject *watched, QEvent *event)
{
    if (const QPointer<QWidget> box = m_listOf.value(watched)) {
        // The choice is made while this input is handled; a later activation is the keyboard's.
        if (box && choosesFromList(event)) {
            m_listPick = box;
            // The flag lasts only until the event loop next runs, so only the activated signal
            // raised while this event is handled sees it.
            QMetaObject::invokeMethod(
                this, [this] { m_listPick = nullptr; }, Qt::QueuedConnection);
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress && !m_closing && !m_checking) {
        // A grey "บันทึก" clicked right after typing: the field typed in is checked first, as
        // leaving it would be; a "บันทึก" that the check opens takes the click.
        auto *save = qobject_cast<QAbstractButton *>(watched);
        if (save && !save->isEnabled() &&
            std::find(m_saveButtons.begin(), m_saveButtons.end(), save) != m_saveButtons.end()) {
            if (QWidget *field = taggedField(QApplication::focusWidget(), this))
                checkNow(field, save);
        }
    }
    // Held after a leave by mouse was refused: the press that moved the focus is followed by a
    // release that must not click the target.
    if (watched == m_heldButton) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A second press: the release of the first went elsewhere.
            if (m_heldPressed)
                m_heldButton = nullptr;
            m_heldPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && m_heldPressed) {
            // Undoes the pressed look of the button and swallows the release, so no clicked signal
            // is emitted.
            static_cast<QAbstractButton *>(m_heldButton.data())->setDown(false);
            m_heldButton = nullptr;
            return true;
        }
    }
    if (event->type() != QEvent::FocusOut || m_closing)
        return QDialog::eventFilter(watched, event);
    // A list dropping down or another window in front does not leave the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const QVariant tagged = watched->property(TagProperty);
    QWidget *next = QApplication::focusWidget();
    // Also skipped: untagged widgets, a focus-out caused by a check that is running, and the field
    // that focusNextPrevChild has already checked for this Tab.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
        (next && next->window()->windowType() == Qt::Popup) || !tagged.isValid() || m_checking ||
        watched == m_checkedByTab)
        return QDialog::eventFilter(watched, event);
    // A check may move the focus itself: the fields passed on the way are not being left.
    const QScopedValueRollback<bool> checking(m_checking, true);
    auto *field = static_cast<QWidget *>(watched);
    // A move to a quiet target checks quietly and remembers the field, so entryKept can check it
    // again after the user keeps the entry.
    const bool quiet = isQuiet(next);
    m_leftQuietly = quiet ? field : nullptr;
    m_stay = false;
    // A leave by mouse that was refused holds the clicked button, so the rest of that click does
    // nothing.
    if (check(field, next, quiet) && m_stay && reason == Qt::MouseFocusReason)
        holdClickOf(next);
    return QDialog::eventFilter(watched, event);
}

namespace {

// Where Tab (Shift+Tab) goes from the field as the form stands now.
QWidget *tabTarget(QWidget *field, bool next)
{
    QWidget *w = field;
    for (;;) {
        // Follows the focus chain and skips widgets in other windows, without Tab focus, disabled
        // or hidden, as well as those inside or around the field. It returns nullptr after a full
        // loop.
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == field)
            return nullptr;
        if (w->window() == field->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisible() && !field->isAncestorOf(w) && !w->isAncestorOf(field))
            return w->focusProxy() ? w->focusProxy() : w;
    }
}

} // namespace

bool TEntryBrowseForm::focusNextPrevChild(bool next)
{
    QWidget *typing = QApplication::focusWidget();
    QWidget *field = typing ? taggedField(typing, this) : nullptr;
    if (!field || m_checking || m_closing)
        return QDialog::focusNextPrevChild(next);
    m_stay = false;
    {
        const QScopedValueRollback<bool> checking(m_checking, true);
        QWidget *target = tabTarget(field, next);
        const bool quiet = isQuiet(target);
        m_leftQuietly = quiet ? field : nullptr;
        check(field, target, quiet);
    }
    // A check that put the focus somewhere itself has said where the user goes.
    if (m_stay || QApplication::focusWidget() != typing)
        return true;
    // While the default move runs, the field's own focus-out is skipped, because the field was
    // just checked.
    const QScopedValueRollback<QObject *> checked(m_checkedByTab, field);
    return QDialog::focusNextPrevChild(next);
}

void TEntryBrowseForm::stayOn(QWidget *field)
{
    // Sets m_stay, which checkNow, focusNextPrevChild and eventFilter read after a check to learn
    // that the field was refused, and returns the focus to the field.
    m_stay = true;
    field->setFocus();
}

void TEntryBrowseForm::checkFocusedField()
{
    // Checks the tagged field the focus is in without moving the focus; nothing happens during
    // another check.
    QWidget *typing = QApplication::focusWidget();
    if (!typing || m_checking)
        return;
    QWidget *field = taggedField(typing, this);
    if (!field)
        return;
    const QScopedValueRollback<bool> checking(m_checking, true);
    check(field, nullptr, false);
}

void TEntryBrowseForm::setUpBrowse(QTableView *grid, QWidget *steer, QAbstractButton *highlight,
                                   QAbstractButton *deleteButton)
{
    m_grid = grid;
    m_highlight = highlight;
    m_delete = deleteButton;
    PrepareReadOnlyGrid(grid);
    // Browse only: the navigator gets the move and Refresh buttons, never Edit or Delete.
    m_navigator = new TDBNavigator({TDBNavigator::First, TDBNavigator::Prior, TDBNavigator::Next,
                                    TDBNavigator::Last, TDBNavigator::Refresh},
                                   steer);
    auto *layout = new QHBoxLayout(steer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    connect(grid, &QAbstractItemView::activated, this, [this] { currentRowShown(); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { currentRowShown(); });
    connect(m_navigator, &TDBNavigator::clicked, this, [this](TDBNavigator::Button which) {
        // Every move shows the new row; Refresh alone does not.
        if (which != TDBNavigator::Refresh)
            currentRowShown();
        updateDeleteButton();
    });
    // When highlight is checked the grid selects single cells, and when unchecked it selects whole
    // rows; it starts checked.
    if (highlight) {
        highlight->setCheckable(true);
        highlight->setChecked(true);
        auto apply = [this] {
            m_grid->setSelectionBehavior(m_highlight->isChecked() ? QAbstractItemView::SelectItems
                                                                  : QAbstractItemView::SelectRows);
        };
        connect(highlight, &QAbstractButton::toggled, this, apply);
        apply();
    }
    if (deleteButton)
        deleteButton->setEnabled(false);
}

void PrepareReadOnlyGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
}

QString TwoDecimalNumbers(const db::FieldDef &field, const QVariant &value)
{
    // Null or invalid values show as empty. Number and money fields always show two decimals, so
    // 3.5 shows as 3.50.
    if (!value.isValid() || value.isNull())
        return QString();
    if (field.type == db::FieldType::Number || field.type == db::FieldType::Money)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

db::TableModel *ShowTableInGrid(QTableView *grid, db::Table *table, const QStringList &fields,
                                const std::vector<int> &widths)
{
    // setModel puts a new selection model in place without deleting the old one, so the old
    // selection model is deleted here after the swap.
    QItemSelectionModel *selection = grid->selectionModel();
    // Only a db::TableModel is deleted; any other model is left to its owner.
    auto *old = qobject_cast<db::TableModel *>(grid->model());
    db::TableModel *model = nullptr;
    if (table && table->isOpen()) {
        model = new db::TableModel(table, grid);
        if (!fields.isEmpty())
            model->setFieldNames(fields);
        model->setFormatter(TwoDecimalNumbers);
        grid->setModel(model);
        SyncGridWithTable(grid, model);
        // A width given is a least width: a column is never narrower than its title or cells.
        FitGridColumns(grid, widths);
    } else {
        grid->setModel(nullptr);
    }
    delete selection;
    delete old;
    return model;
}

void TEntryBrowseForm::bindGrid(db::Table *table, const QStringList &fields,
                                const std::vector<int> &widths)
{
    if (!m_grid)
        return;
    // Unbound first, so the navigator disables its buttons while the model is replaced.
    m_navigator->setTable(nullptr);
    m_model = nullptr;
    // A closed table is treated as none, which leaves the grid empty and the navigator unbound.
    m_table = table && table->isOpen() ? table : nullptr;
    m_model = ShowTableInGrid(m_grid, m_table, fields, widths);
    if (m_model) {
        reloadGrid();
        m_navigator->setTable(table, m_grid);
    }
    updateDeleteButton();
}

void TEntryBrowseForm::reloadGrid()
{
    if (!m_model)
        return;
    m_model->reload();
    const int row = m_model->currentRow();
    // The grid's cursor moves to the table's current row and keeps its column (0 when no cell is
    // current).
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, qMax(0, m_grid->currentIndex().column())));
}

void TEntryBrowseForm::updateDeleteButton()
{
    if (m_delete)
        m_delete->setEnabled(m_model && m_table && m_table->isOpen() && !m_table->isEmpty());
}

void TEntryBrowseForm::filterRows(db::Table &table, const QString &field, int value)
{
    if (!table.isOpen())
        return;
    // Example: a field Code and the value 12 give the filter "Code = 12", and the first matching
    // record becomes current.
    table.setFilter(field + QStringLiteral(" = ") + QString::number(value));
    table.setFiltered(true);
    table.first();
}

void TEntryBrowseForm::findDate(db::Table &table, const QString &dateField, double date,
                                const QString &dateIndex)
{
    // There is nothing to search when the current record already holds the date.
    if (!table.isOpen() || table.isEmpty() || table.fieldByName(dateField).asFloat() == date)
        return;
    // findNearest is used only when the table's current index is the date index (compared without
    // case); otherwise locate searches the date field.
    if (!dateIndex.isEmpty() && table.indexName().compare(dateIndex, Qt::CaseInsensitive) == 0)
        table.findNearest({date});
    else
        table.locate(dateField, {date});
}

void TEntryBrowseForm::resetRows(db::Table &table, const QString &index)
{
    if (!table.isOpen())
        return;
    table.setIndexName(index);
    table.setFiltered(false);
    table.setFilter(QString());
}

void TEntryBrowseForm::printTable(db::Table &table,
                                  const std::vector<std::pair<QString, int>> &columns,
                                  const QString &index, const QString &title)
{
    PrintColumnList list;
    qint16 count = 0;
    const QStringList names = table.fieldNames();
    for (const auto &[field, width] : columns)
        Global::AddPreviewColumn(list, count, names.indexOf(field, Qt::CaseInsensitive), width, {});
    try {
        // The printer gives the table back its order, filter and row when it closes.
        TPreviewTB preview(this);
        preview.SetPrintTable(table, list, count);
        preview.SetPrintIndex(index);
        preview.SetPrintTitle(title);
        MainCommands::ExecModal(preview);
    } catch (const db::DbError &error) {
        ErrorBox(error.message());
    }
    // The grid is reloaded whether or not printing failed, because the table's position may have
    // changed.
    reloadGrid();
}

} // namespace core
