#pragma once

#include <QTableWidget>

#include <functional>

// The unit grid of the pig sales and pig count forms: a numbered column and a column of
// unit names. A name typed into a cell is cut to the unit name's field size (12
// characters), upper-cased and looked up when the row is left; Enter moves down, F5 opens
// the unit pick list.
namespace cashreports {

class UnitGrid : public QTableWidget {
    Q_OBJECT
public:
    // Looks a typed name up among the farm's units (the pick list opens for a name that is
    // not there when `pick` is false; at once when it is true): the chosen name, or empty.
    using Lookup = std::function<QString(const QString &typed, bool pick)>;

    UnitGrid(int rows, QWidget *parent = nullptr);

    int Rows() const { return rowCount(); }
    // Cells are numbered from 1 like the grid's rows.
    QString Cell(int row) const;
    void SetCell(int row, const QString &text);
    QStringList Names() const;
    // The cells from the list, later ones empty (the grid closes up).
    void SetNames(const QStringList &names);
    void SetLookup(Lookup lookup) { m_lookup = std::move(lookup); }

    // The handlers the forms name: entering the grid goes to row 1; a click or a change of
    // row takes the remembered row's cell; leaving takes it too.
    void UnitGridEnter();
    void UnitGridClick();
    void UnitGridExit();

signals:
    // A row's cell was taken (row, its text); the form keeps it in its slot.
    void CellTaken(int row, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Lookup m_lookup;
    int m_lastRow = 1;
    bool m_taking = false;
    bool m_inside = false; // the focus is in the grid or its cell editor
};

} // namespace cashreports
