/*
 * Implements the name grid and the unit choice box around it. UnitGrid remembers, in m_lastRow,
 * the 1-based row last entered. On each change of row, on Enter in the last row and on leaving the
 * grid, it cuts, upper-cases and looks up that row's name, then emits CellTaken. UnitChoiceBox
 * stores that text in the row's slot and mirrors its radio buttons into the choice slot. At run
 * time it replaces the grid's names with the farm units actually found.
 */
#include "cashreports/forms/hogsoldunitgrid.h"

#include "cashreports/cashreportkit.h"
#include "cashreports/hogsoldcollector.h"
#include "core/global.h"
#include "core/messages.h"

#include <QHeaderView>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace cashreports {

UnitGrid::UnitGrid(int rows, QWidget *parent)
    : UnitGrid(rows, QStringLiteral("UnitGrid"), QStringLiteral("ชื่อยูนิต"), UnitNameFieldSize, parent)
{
}

UnitGrid::UnitGrid(int rows, const QString &objectName, const QString &header, int maxLength,
                   QWidget *parent)
    : QTableWidget(rows, 2, parent), m_maxLength(maxLength)
{
    setObjectName(objectName);
    setHorizontalHeaderLabels({QStringLiteral("ลำดับที่"), header});
    verticalHeader()->hide();
    setColumnWidth(0, 40);
    setColumnWidth(1, 100);
    for (int r = 0; r < rows; ++r) {
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        // Only enabled, so the number column can be neither selected nor edited.
        number->setFlags(Qt::ItemIsEnabled);
        setItem(r, 0, number);
        setItem(r, 1, new QTableWidgetItem);
    }
    setTabKeyNavigation(false);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                // Only a change of row takes a cell; moving between the columns of one row does
                // nothing.
                if (row != previousRow)
                    UnitGridClick();
            });
}

QString UnitGrid::Cell(int row) const
{
    const QTableWidgetItem *cell = item(row - 1, 1);
    return cell ? cell->text() : QString();
}

void UnitGrid::SetCell(int row, const QString &text)
{
    if (QTableWidgetItem *cell = item(row - 1, 1))
        cell->setText(text);
}

QStringList UnitGrid::Names() const
{
    QStringList names;
    for (int r = 1; r <= rowCount(); ++r)
        names << Cell(r);
    return names;
}

void UnitGrid::SetNames(const QStringList &names)
{
    for (int r = 1; r <= rowCount(); ++r)
        SetCell(r, r <= names.size() ? names[r - 1].toUpper() : QString());
}

void UnitGrid::UnitGridEnter()
{
    m_lastRow = 1;
    setCurrentCell(0, 1);
}

void UnitGrid::UnitGridClick()
{
    // A second take started while this one is running returns at once.
    if (m_taking)
        return;
    m_taking = true;
    // The row taken is the one left, not the new current row: moving from row 2 to row 5 takes row
    // 2, then remembers row 5.
    const int row = m_lastRow;
    QString text = cellText(Cell(row).trimmed());
    // Empty cells skip the lookup; the lookup's answer is cut and upper-cased again before it is
    // stored.
    if (!text.isEmpty() && m_lookup)
        text = cellText(m_lookup(text, false));
    SetCell(row, text);
    emit CellTaken(row, text);
    // currentRow() is -1 when there is no current cell, so the max keeps m_lastRow at 1.
    m_lastRow = std::max(1, currentRow() + 1);
    m_taking = false;
}

void UnitGrid::UnitGridExit()
{
    UnitGridClick();
}

void UnitGrid::keyPressEvent(QKeyEvent *event)
{
    // The 1-based current row is also the 0-based index of the row below.
    const int row = currentRow() + 1;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Commits the open editor so the typed text is in the cell before it is taken.
        if (state() == QAbstractItemView::EditingState)
            commitData(indexWidget(currentIndex()));
        // On row 3 of 12, row is 3 and the cursor moves to the fourth row, whose row change takes
        // the remembered row; on row 12 there is nothing below, so the cell is taken here.
        if (row < rowCount())
            setCurrentCell(row, 1);
        else
            UnitGridClick();
        return;
    }
    if (event->key() == Qt::Key_F5 && m_lookup) {
        const QString picked = cellText(m_lookup(QString(), true));
        if (!picked.isEmpty()) {
            // F5 fills the remembered row, which after entering the grid or after a row change is
            // the current row.
            SetCell(m_lastRow, picked);
            emit CellTaken(m_lastRow, picked);
        }
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void UnitGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    // Entering resets to row 1 only when the focus comes from outside the grid, not on each return
    // from the cell editor.
    if (!m_inside) {
        m_inside = true;
        UnitGridEnter();
    }
}

void UnitGrid::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
    // The cell editor takes the focus while a name is typed, a pick list or another window
    // for a while: none of these leaves the grid.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    QWidget *next = QApplication::focusWidget();
    // A move of focus to the grid itself or to its cell editor is not a real exit.
    if (next && (next == this || isAncestorOf(next)))
        return;
    m_inside = false;
    UnitGridExit();
}

namespace {

const QString AllUnitsText = QStringLiteral("ทุกยูนิต");
const QString SomeUnitsText = QStringLiteral("บางยูนิต");

} // namespace

UnitChoiceBox::UnitChoiceBox(int rows, int firstId, std::function<QString &()> choiceSlot,
                             std::function<QString &(int row)> rowSlot, QWidget *parent)
    : QGroupBox(QStringLiteral("เลือกยูนิตที่ต้องการ"), parent), m_choiceSlot(std::move(choiceSlot)),
      m_rowSlot(std::move(rowSlot))
{
    setObjectName(QStringLiteral("gbSelectUnit"));
    auto *layout = new QVBoxLayout(this);
    rbAllUnit = new QRadioButton(AllUnitsText, this);
    rbAllUnit->setObjectName(QStringLiteral("rbAllUnit"));
    rbSomeUnit = new QRadioButton(SomeUnitsText, this);
    rbSomeUnit->setObjectName(QStringLiteral("rbSomeUnit"));
    auto *group = new QButtonGroup(this);
    group->addButton(rbAllUnit, firstId);
    group->addButton(rbSomeUnit, firstId + 1);
    unitGrid = new UnitGrid(rows, this);
    unitGrid->setMinimumHeight(120);
    unitGrid->setMaximumHeight(200);
    layout->addWidget(rbAllUnit);
    layout->addWidget(rbSomeUnit);
    layout->addWidget(unitGrid);
    connect(group, &QButtonGroup::idClicked, this, &UnitChoiceBox::Clicked);
    connect(unitGrid, &UnitGrid::CellTaken, this,
            [this](int row, const QString &text) { m_rowSlot(row) = text; });
}

void UnitChoiceBox::Load()
{
    (m_choiceSlot() == SomeUnitsText ? rbSomeUnit : rbAllUnit)->setChecked(true);
    Clicked();
    QStringList names;
    for (int r = 1; r <= unitGrid->Rows(); ++r)
        names << m_rowSlot(r);
    unitGrid->SetNames(names);
}

void UnitChoiceBox::Clicked()
{
    const bool some = rbSomeUnit->isChecked();
    unitGrid->setEnabled(some);
    m_choiceSlot() = some ? SomeUnitsText : AllUnitsText;
}

bool UnitChoiceBox::TakeUnits(const core::GlobalContext &ctx, QList<ReportUnit> &units)
{
    units.clear();
    if (rbAllUnit->isChecked())
        return true;
    units = FindFarmUnits(ctx.zqMainFilePath, ctx.HerdRef, unitGrid->Names());
    QStringList names;
    for (const ReportUnit &unit : units)
        names << unit.name;
    // Only units that were found go back into the grid, so blank or unknown names drop out and the
    // rest close up; the slots then copy the grid.
    unitGrid->SetNames(names);
    for (int r = 1; r <= unitGrid->Rows(); ++r)
        m_rowSlot(r) = unitGrid->Cell(r);
    if (!units.isEmpty())
        return true;
    core::ErrorBox2(QStringLiteral("กรุณาเลือกยูนิตที่ต้องการออกรายงาน"));
    unitGrid->setFocus();
    return false;
}

} // namespace cashreports
