/*
 * A dialog that edits two fixed-size column arrays, the printed columns and the others, each with
 * a count and each mirrored by a list widget. SetColumnLists loads copies of both. A click in
 * either list enables the matching move button. Add and Del move a record between the arrays and
 * its item between the widgets in step, so widget row r always pairs with array index r+1. Width
 * and title edits go to the selected printed column, and the caller reads the result back through
 * the accessors.
 */
#include "core/forms/setfield.h"

#include "ui_setfield.h"

#include <QEvent>
#include <QLineEdit>

namespace core {

TSetField::TSetField(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TSetField>())
{
    m_ui->setupUi(this);
    // The width is chosen with the arrows only.
    if (auto *edit = m_ui->ColWidth->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    // Filtering the viewports, not the lists, catches mouse releases anywhere inside the list
    // area.
    m_ui->AllList->viewport()->installEventFilter(this);
    m_ui->PrintList->viewport()->installEventFilter(this);
    connect(m_ui->AddFieldButton, &QPushButton::clicked, this, &TSetField::AddFieldButtonClick);
    connect(m_ui->DelFieldButton, &QPushButton::clicked, this, &TSetField::DelFieldButtonClick);
    connect(m_ui->ColWidth, &QSpinBox::editingFinished, this, &TSetField::ColWidthExit);
    connect(m_ui->ColName, &QLineEdit::editingFinished, this, &TSetField::ColNameExit);
    connect(m_ui->OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TSetField::~TSetField() = default;

void TSetField::SetColumnLists(const PrintColumnList &chosen, qint16 chosenCount,
                               const QStringList &chosenLines, const PrintColumnList &others,
                               qint16 othersCount, const QStringList &otherLines)
{
    m_chosen = chosen;
    // Counts are clamped to 0..MaxPrintColumns, and lines past the count are dropped so widget
    // rows and records match; a count of 5 with 7 lines shows 5.
    m_chosenCount = qint16(qBound(0, int(chosenCount), MaxPrintColumns));
    m_others = others;
    m_othersCount = qint16(qBound(0, int(othersCount), MaxPrintColumns));
    m_ui->PrintList->clear();
    m_ui->PrintList->addItems(chosenLines.mid(0, m_chosenCount));
    m_ui->AllList->clear();
    m_ui->AllList->addItems(otherLines.mid(0, m_othersCount));
    m_ui->AddFieldButton->setEnabled(false);
    m_ui->DelFieldButton->setEnabled(false);
}

// A click anywhere in a list (also below its lines) counts as a click in that list.
bool TSetField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_ui->AllList->viewport())
            AllListClick();
        else if (watched == m_ui->PrintList->viewport())
            PrintListClick();
    }
    // The base filter's result is returned, so the list still handles the click normally.
    return QDialog::eventFilter(watched, event);
}

void TSetField::AllListClick()
{
    m_ui->AddFieldButton->setEnabled(true);
    m_ui->DelFieldButton->setEnabled(false);
}

void TSetField::PrintListClick()
{
    m_ui->AddFieldButton->setEnabled(false);
    m_ui->DelFieldButton->setEnabled(true);
    const int row = selectedChosen();
    if (row < 0)
        return;
    // The arrays are 1-based: widget row 0 is record 1.
    m_ui->ColWidth->setValue(m_chosen[row + 1].Width);
    m_ui->ColName->setText(m_chosen[row + 1].Title);
}

int TSetField::selectedChosen() const
{
    const int row = m_ui->PrintList->currentRow();
    // Gives -1 with no current row, with a current row past the count, or when that row is not
    // selected, as after clearSelection.
    if (row < 0 || row >= m_chosenCount || !m_ui->PrintList->item(row)->isSelected())
        return -1;
    return row;
}

namespace {

int selectedRow(const QListWidget *list)
{
    const int row = list->currentRow();
    if (row < 0 || row >= list->count() || !list->item(row)->isSelected())
        return -1;
    return row;
}

} // namespace

void TSetField::moveRecord(PrintColumnList &fromList, qint16 &fromCount, int from,
                           PrintColumnList &toList, qint16 &toCount, int to)
{
    // Example: fromCount 3 and from 0 save record 1, shift records 2 and 3 to 1 and 2, blank
    // record 3, and leave the count at 2. Inserting with toCount 2 and to 0 shifts records 2 and 1
    // to 3 and 2 and puts the moved record at 1. toList needs room for index toCount+1, which the
    // callers' full-list checks provide.
    const PrintColumn moved = fromList[from + 1];
    for (int i = from + 1; i < fromCount; ++i)
        fromList[i] = fromList[i + 1];
    fromList[fromCount] = PrintColumn();
    --fromCount;
    for (int i = toCount; i > to; --i)
        toList[i + 1] = toList[i];
    toList[to + 1] = moved;
    ++toCount;
}

void TSetField::AddFieldButtonClick()
{
    const int from = selectedRow(m_ui->AllList);
    // Nothing happens with no selected field, or when the printed list already holds
    // MaxPrintColumns.
    if (from < 0 || from >= m_othersCount || m_chosenCount >= MaxPrintColumns)
        return;
    int to = selectedRow(m_ui->PrintList);
    // With no printed line selected, the field goes to the end of the printed list.
    if (to < 0)
        to = m_chosenCount;
    moveRecord(m_others, m_othersCount, from, m_chosen, m_chosenCount, to);
    QListWidgetItem *item = m_ui->AllList->takeItem(from);
    m_ui->PrintList->insertItem(to, item);
    // Clearing both selections makes another click return early until the user selects again.
    m_ui->AllList->clearSelection();
    m_ui->PrintList->clearSelection();
}

void TSetField::DelFieldButtonClick()
{
    const int from = selectedRow(m_ui->PrintList);
    // The same guards as Add, mirrored: a selected printed column is needed, and the other list
    // must have room.
    if (from < 0 || from >= m_chosenCount || m_othersCount >= MaxPrintColumns)
        return;
    int to = selectedRow(m_ui->AllList);
    if (to < 0)
        to = m_othersCount;
    moveRecord(m_chosen, m_chosenCount, from, m_others, m_othersCount, to);
    QListWidgetItem *item = m_ui->PrintList->takeItem(from);
    m_ui->AllList->insertItem(to, item);
    m_ui->AllList->clearSelection();
    m_ui->PrintList->clearSelection();
}

void TSetField::ColWidthExit()
{
    const int row = selectedChosen();
    if (row < 0)
        return;
    // The stored width stays within 1..30; a spin value of 45 is stored as 30.
    m_chosen[row + 1].Width = qBound(1, m_ui->ColWidth->value(), 30);
}

void TSetField::ColNameExit()
{
    const int row = selectedChosen();
    const QString text = m_ui->ColName->text().left(MaxPrintTitle);
    // An empty title is ignored, so a printed column always keeps a title; longer text is cut to
    // MaxPrintTitle.
    if (row < 0 || text.isEmpty())
        return;
    m_chosen[row + 1].Title = text;
}

} // namespace core
