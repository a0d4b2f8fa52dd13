#pragma once

#include <QGroupBox>
#include <QTableWidget>

#include <functional>

class QRadioButton;

namespace core {
struct GlobalContext;
}

// The name grids of the report forms (units of the pig sales and pig count forms, products
// of the product sets): a numbered column and a column of names. A name typed into a cell
// is cut to the name's field size, upper-cased and looked up when the row is left; Enter
// moves down, F5 opens the pick list.
namespace cashreports {

class UnitGrid : public QTableWidget {
    Q_OBJECT
public:
    // Looks a typed name up among the farm's units (the pick list opens for a name that is
    // not there when `pick` is false; at once when it is true): the chosen name, or empty.
    using Lookup = std::function<QString(const QString &typed, bool pick)>;

    // A unit grid ("UnitGrid", names of at most 12 characters).
    UnitGrid(int rows, QWidget *parent = nullptr);
    UnitGrid(int rows, const QString &objectName, const QString &header, int maxLength,
             QWidget *parent = nullptr);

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
    QString cellText(const QString &typed) const { return typed.left(m_maxLength).toUpper(); }

    Lookup m_lookup;
    int m_maxLength = 12;
    int m_lastRow = 1;
    bool m_taking = false;
    bool m_inside = false; // the focus is in the grid or its cell editor
};

struct ReportUnit;

// The unit choice of the pig sales and pig count forms (`gbSelectUnit`): all units
// (`rbAllUnit`) or the units named in the grid (`rbSomeUnit`, `UnitGrid`); the choice is
// kept in its slot as the chosen button's caption, grid row r in `rowSlot(r)`.
class UnitChoiceBox : public QGroupBox {
    Q_OBJECT
public:
    // `firstId`: the buttons' Tags (all units, then chosen units).
    UnitChoiceBox(int rows, int firstId, std::function<QString &()> choiceSlot,
                  std::function<QString &(int row)> rowSlot, QWidget *parent = nullptr);

    QRadioButton *rbAllUnit = nullptr;
    QRadioButton *rbSomeUnit = nullptr;
    UnitGrid *unitGrid = nullptr;

    // The button of the stored choice ("บางยูนิต": chosen units, anything else all units)
    // and the grid from the stored names, upper-cased.
    void Load();
    // A button chosen: the grid follows, the slot takes the caption.
    void Clicked();
    // The units of a run: empty in all-units mode; otherwise the grid's names found among
    // the farm's units (the grid closes up and the slots follow). False, after the message
    // and with the focus on the grid, when none is found.
    bool TakeUnits(const core::GlobalContext &ctx, QList<ReportUnit> &units);

private:
    std::function<QString &()> m_choiceSlot;
    std::function<QString &(int)> m_rowSlot;
};

} // namespace cashreports
