#pragma once

#include <QDialog>
#include <QStringList>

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
// Shows the table's fields in a read-only grid (numbers with two decimals), the grid and
// the table keeping one current row; nullptr clears the grid. The model, owned by the grid.
// Read-only, one row selected, Tab leaves the grid.
void PrepareReadOnlyGrid(QTableView *grid);
// A grid's text of a field: numbers and money with two decimals, the rest as they are.
QString TwoDecimalNumbers(const db::FieldDef &field, const QVariant &value);
db::TableModel *ShowTableInGrid(QTableView *grid, db::Table *table, const QStringList &fields = {},
                                const std::vector<int> &widths = {});

class TEntryBrowseForm : public QDialog {
    Q_OBJECT
public:
    explicit TEntryBrowseForm(GlobalContext &ctx, QWidget *parent = nullptr);
    ~TEntryBrowseForm() override;

    void done(int result) override;

    TDBNavigator *navigator() const { return m_navigator; }
    QTableView *grid() const { return m_grid; }

protected:
    // --- Fields ------------------------------------------------------------------------------
    // Leaving `field` calls fieldExit(tag, towardsQuiet); `towardsQuiet` is set when the focus
    // goes to one of the quiet buttons (Done, Cancel), where most fields skip their check.
    void tagField(QWidget *field, int tag);
    void setQuietTargets(std::initializer_list<QWidget *> targets);
    virtual void fieldExit(int tag, bool towardsQuiet) = 0;
    // While fieldExit runs: the widget the focus goes to (nullptr when none).
    QWidget *leavingTo() const { return m_leavingTo; }
    // Cancel on an entry: true when nothing typed on `page` is lost (no field typed in since
    // the entry was last cleared and `save` not enabled) or the user agreed to throw it away.
    bool discardConfirmed(const QWidget *page, const QAbstractButton *save) const;
    // The entry was saved or cleared: what was typed is no longer at stake.
    void entryCleared() { m_typed.clear(); }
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
    std::vector<QWidget *> m_quiet;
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
    std::vector<QWidget *> m_typed;
};

} // namespace core
