#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TjxSetDBGrid;
}
namespace db {
class Table;
class TableModel;
} // namespace db
class QListWidget;

namespace groups {

// The column chooser: which of a grid's offered fields are shown, and in which order. A
// field is listed by its display label; only the offered fields take part.
class TjxSetDBGrid : public QDialog {
    Q_OBJECT
public:
    TjxSetDBGrid(db::Table &table, db::TableModel &model, const QStringList &offered,
                 QWidget *parent = nullptr);
    ~TjxSetDBGrid() override;

    // Fills both lists from the grid as it shows now.
    void FillFieldLists();
    void MoveRight();    // the selected hidden field to the shown list
    void MoveLeft();     // the selected shown field to the hidden list
    void MoveAllRight(); // every hidden field to the shown list
    void MoveAllLeft();  // every shown field to the hidden list
    void MoveUp();       // in the list that has the focus
    void MoveDown();
    // Shows the fields of the shown list, in its order; refused when it is empty.
    bool Apply();

    QListWidget *HiddenList() const;
    QListWidget *ShownList() const;

private:
    void move(QListWidget *from, QListWidget *to);
    void step(int delta);
    QString fieldOfLabel(const QString &label) const;

    std::unique_ptr<Ui::TjxSetDBGrid> ui;
    db::Table &m_table;
    db::TableModel &m_model;
    QStringList m_offered;
    QListWidget *m_lastList = nullptr;
};

// Opens the chooser for a grid's model, modally.
void ShowSetDBGrid(db::Table &table, db::TableModel &model, const QStringList &offered,
                   QWidget *parent);

} // namespace groups
