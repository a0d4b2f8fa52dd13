#pragma once

#include "core/product.h"

#include <QDialog>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QTableView;

namespace db {
struct FieldDef;
class Table;
class TableModel;
} // namespace db

namespace core {

struct GlobalContext;
class TDBNavigator;

// The pattern of the transaction entry screens: an entry page whose fields are checked when
// left, by one exit handler that tells them apart by their tag, and a browse-and-delete page
// with a grid on a table, a navigator bar, a highlight switch and a delete button. A screen
// lays its pages out in its .ui file and hands the controls to this base.
// Read-only, one row selected, Tab leaves the grid.
void PrepareReadOnlyGrid(QTableView *grid);
// A grid's text of a field: numbers and money with two decimals, the rest as they are.
QString TwoDecimalNumbers(const db::FieldDef &field, const QVariant &value);
// Shows the table's fields in a read-only grid (numbers with two decimals), the grid and
// the table keeping one current row, every column as wide as its title and cells
// (FitGridColumns, `widths` the least); nullptr clears the grid. The model, owned by the grid.
db::TableModel *ShowTableInGrid(QTableView *grid, db::Table *table, const QStringList &fields = {},
                                const std::vector<int> &widths = {});

// What a dialog's typed entries need against Esc, the close button, "เสร็จแล้ว" and "ยกเลิก":
// which fields the user changed from what the screen filled in since each entry was last saved
// or cleared, the question before that is thrown away, and Esc on an open drop-down list of
// the dialog closing only the list (Qt hands that key press on to the dialog, which would
// close).
class EntryGuard : public QObject {
public:
    explicit EntryGuard(QDialog &dialog);

    // An entry (a dialog may have several: one call each): the area its fields are in, its
    // save button (nullptr: none) and its "ยกเลิก" (nullptr: none), which clears the entry
    // through `clear` once discardConfirmed(area). Every field of the area is watched.
    void setEntry(QWidget *area, const QAbstractButton *save, QAbstractButton *cancel,
                  std::function<void()> clear);
    // Typing in the field, picking from its list, ticking it (a check box, a radio button) or
    // typing in a cell of its grid changes the entry, for as long as the field (the cell)
    // differs from what it held before the user's hand touched it. What the screen puts into
    // a field itself changes nothing.
    void watch(QWidget *field);
    // A field of an entry's area that only finds something (a date a total is shown at):
    // typing in it types no entry.
    void lookup(QWidget *field);
    // The field holds what is to be saved though it was not typed (a row deleted back into it).
    void typed(QWidget *field);
    // What was typed within `area` (nullptr: anywhere) was saved or cleared.
    void cleared(const QWidget *area = nullptr);
    // True when nothing typed is lost (no field of the entry of `area`, or of any entry for
    // nullptr, differs from what the screen filled in, and its save button is not enabled) or
    // the user agreed to lose it. Answered "ไม่ใช่", the `kept` handler runs.
    bool discardConfirmed(const QWidget *area = nullptr) const;
    void onKept(std::function<void()> kept) { m_kept = std::move(kept); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QWidget *area;
        const QAbstractButton *save;
    };
    // A field (a grid by its cell) the user changed, with what it held before; a change no
    // input was seen for (made by a program's click) has no `before` and counts until cleared.
    struct Changed {
        QPointer<QWidget> field;
        QPersistentModelIndex cell;
        std::optional<QVariant> before;
    };
    // A field as it stood at the user's latest input on it (a grid: its current cell).
    struct Seen {
        QPersistentModelIndex cell;
        QVariant value;
    };
    void watchArea(QWidget *area);
    void watchPart(QObject *part, QWidget *field);
    void inputOn(QWidget *field);
    void changedByUser(QWidget *field);
    void settle(QWidget *field);
    bool differs(const Changed &changed) const;
    bool atStake(const Entry &entry) const;

    QDialog &m_dialog;
    std::vector<Entry> m_entries;
    std::vector<Changed> m_changed;
    QHash<const QWidget *, Seen> m_seen;
    // The parts that take the input of a field (its list, its line edit, its grid's viewport).
    QHash<const QObject *, QPointer<QWidget>> m_fieldOf;
    std::function<void()> m_kept;
    // The time of the Esc press that closed a drop-down list of the dialog.
    std::optional<quint64> m_listClosedBy;
};

class TEntryBrowseForm : public QDialog {
    Q_OBJECT
public:
    explicit TEntryBrowseForm(GlobalContext &ctx, QWidget *parent = nullptr);
    ~TEntryBrowseForm() override;

    // "เสร็จแล้ว" (accept) and Esc or the close button (reject): a typed entry is not thrown
    // away unasked. A dialog whose OK hands its entry back clears the entry before accept().
    void done(int result) override;
    void reject() override;

    TDBNavigator *navigator() const { return m_navigator; }
    QTableView *grid() const { return m_grid; }

protected:
    // --- Fields ------------------------------------------------------------------------------
    // Leaving `field` calls fieldExit(tag, towardsQuiet); `towardsQuiet` is set when the focus
    // goes to one of the quiet buttons (Done, Cancel), where most fields skip their check.
    // A pick counts at once: an item chosen from the field's drop-down list, a tick of its
    // check box or a choice of its radio button runs the check (towards nowhere, the focus
    // staying), and the field left unchanged afterwards is not checked again. (Stepping
    // through a closed list with the arrow keys is checked when the field is left.)
    // A check that refuses what the field holds (stayOn) while the focus leaves for a button
    // by the mouse keeps that button's click from happening: the user stays, as on Tab. A
    // click on an entry's grey save button checks the field typed in first, as leaving it
    // would; a save button the check opens takes the click.
    void tagField(QWidget *field, int tag);
    void setQuietTargets(std::initializer_list<QWidget *> targets);
    virtual void fieldExit(int tag, bool towardsQuiet) = 0;
    // While fieldExit runs: the widget the focus goes to (nullptr when none).
    QWidget *leavingTo() const { return m_leavingTo; }
    // An entry page (a screen may have several): "ยกเลิก" (`cancel`, nullptr: none) clears it
    // through `clear`, and Esc, the window's close or "เสร็จแล้ว" shuts the screen, each only
    // when what was typed on `page` is not lost unasked (EntryGuard::setEntry). When the user
    // keeps the entry, the check of the field left for "ยกเลิก" or "เสร็จแล้ว" runs after all,
    // so that the entry kept is what the screen shows.
    void setUpEntry(QWidget *page, QAbstractButton *save, QAbstractButton *cancel,
                    std::function<void()> clear);
    // A field of an entry page that only finds something: typing in it types no entry.
    void lookupField(QWidget *field) { m_entry.lookup(field); }
    // The field holds what is to be saved though not typed (a row deleted back into it).
    void entryTyped(QWidget *field) { m_entry.typed(field); }
    // The entry was saved or cleared (only what is within `area`; nullptr: every entry):
    // what was typed is no longer at stake.
    void entryCleared(const QWidget *area = nullptr) { m_entry.cleared(area); }
    // A check that refuses what was typed keeps the user on `field`, also against a Tab.
    void stayOn(QWidget *field);
    // A shortcut presses a button without leaving the field typed in: check it first.
    void checkFocusedField();
    // No field is checked while the screen closes.
    bool closing() const { return m_closing; }

    // --- Browse page ---------------------------------------------------------------------------
    // `steer` is the .ui's place of the navigator bar (first, prior, next, last, refresh).
    // The highlight switch starts pressed (single cells); released, whole rows.
    void setUpBrowse(QTableView *grid, QWidget *steer, QAbstractButton *highlight,
                     QAbstractButton *deleteButton);
    // Binds the grid and the navigator to the table's fields (with widths in pixels, 0 for
    // the grid's default); nullptr unbinds both.
    void bindGrid(db::Table *table, const QStringList &fields = {},
                  const std::vector<int> &widths = {});
    bool gridBound() const { return m_model != nullptr; }
    // After a change the table did not signal row by row: read again, stand on its row.
    void reloadGrid();
    // The delete button is enabled exactly when the bound table has rows.
    void updateDeleteButton();
    // After a move by the navigator, a double click or Enter on the grid.
    virtual void currentRowShown() {}

    // Browsing helpers on the bound table: show only the rows of one condition (the last
    // search field left decides), move to a date (the nearest row on the date index `dateIndex`,
    // else the first row of exactly that date), and every row again in `index` order.
    static void filterRows(db::Table &table, const QString &field, int value);
    static void findDate(db::Table &table, const QString &dateField, double date,
                         const QString &dateIndex);
    static void resetRows(db::Table &table, const QString &index);

    // The table printer over `table` with (field, width in tenths of an inch) columns.
    void printTable(db::Table &table, const std::vector<std::pair<QString, int>> &columns,
                    const QString &index, const QString &title);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab checks the field it leaves before it moves on, so that what the check enables
    // (the fields a product opens) is where Tab goes.
    bool focusNextPrevChild(bool next) override;

    GlobalContext &m_ctx;

private:
    bool isQuiet(const QWidget *target) const;
    void entryKept();
    void picked(QWidget *field);
    // Runs the check of `field` as left for `to`; false when skipped, the field still showing
    // what its last check (checkNow) left.
    bool check(QWidget *field, QWidget *to, bool quiet);
    // Checks the field the user is still in, as left for `to`: unless refused, it is not
    // checked again while it shows the same.
    void checkNow(QWidget *field, QWidget *to);
    void holdClickOf(QWidget *target);

    std::vector<QWidget *> m_quiet;
    // The field last left for a quiet button, its check skipped.
    QPointer<QWidget> m_leftQuietly;
    EntryGuard m_entry{*this};
    QTableView *m_grid = nullptr;
    TDBNavigator *m_navigator = nullptr;
    QAbstractButton *m_highlight = nullptr;
    QAbstractButton *m_delete = nullptr;
    db::TableModel *m_model = nullptr;
    db::Table *m_table = nullptr;
    QWidget *m_leavingTo = nullptr;
    bool m_closing = false;
    bool m_checking = false;
    QObject *m_checkedByTab = nullptr;
    bool m_stay = false;
    // The drop-down list whose item the user is choosing now (reset once the input is done).
    QPointer<QWidget> m_listPick;
    QHash<const QObject *, QPointer<QWidget>> m_listOf;
    // The field checked while the user stayed in it, and what it showed then.
    QPointer<QWidget> m_checkedField;
    QVariant m_checkedValue;
    // The entries' save buttons.
    std::vector<QAbstractButton *> m_saveButtons;
    // The button whose press took the user out of a refused field: its release is no click.
    QPointer<QWidget> m_heldButton;
    bool m_heldPressed = false;
};

} // namespace core
