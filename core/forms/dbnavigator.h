#pragma once

#include <QWidget>

#include <initializer_list>
#include <map>

class QPushButton;
class QTableView;

namespace db {
class Table;
class TableModel;
} // namespace db

namespace core {

// Keeps a grid's current row and its table's current record together, both ways.
void SyncGridWithTable(QTableView *view, db::TableModel *model);

// The button bar that moves in and edits the table a grid shows. Each button acts on the
// table and is enabled only where its action can run (no first/prior on the first row, no
// post or cancel outside an edit, no changes to a read-only table). A table error is shown
// in an error box, never passed on to the caller.
class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Delete, Edit, Post, Cancel, Refresh };
    Q_ENUM(Button)

    explicit TDBNavigator(std::initializer_list<Button> shown, QWidget *parent = nullptr);
    ~TDBNavigator() override;

    // Binds the bar to a table, and optionally to the grid that shows it (Edit then opens
    // the grid's editor on the current cell). nullptr unbinds and disables every button.
    void setTable(db::Table *table, QTableView *grid = nullptr);
    db::Table *table() const { return m_table; }
    QPushButton *button(Button which) const; // nullptr when not shown
    // Runs a button's action as a click would (also when it is hidden).
    void click(Button which);

signals:
    // After a button's action ran (also when the table refused it).
    void clicked(TDBNavigator::Button which);

private:
    void run(Button which);
    void updateButtons();

    db::Table *m_table = nullptr;
    QTableView *m_grid = nullptr;
    std::map<Button, QPushButton *> m_buttons;
    QList<QMetaObject::Connection> m_links;
};

} // namespace core
