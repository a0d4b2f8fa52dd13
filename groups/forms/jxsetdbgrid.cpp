/*
 * Lets the user choose which offered fields a grid shows and in what order, using two lists of
 * display labels: hidden and shown. FillFieldLists reads the model's current columns, and the move
 * buttons shift items between or within the lists. Apply maps the labels back to field names, sets
 * each table field's visibility and gives the model the new order. Nothing reaches the table or
 * the model before Apply.
 */
#include "groups/forms/jxsetdbgrid.h"

#include "ui_jxsetdbgrid.h"

#include "core/messages.h"
#include "db/table.h"
#include "db/tablemodel.h"

#include <QListWidget>
#include <QPushButton>

namespace groups {

TjxSetDBGrid::TjxSetDBGrid(db::Table &table, db::TableModel &model, const QStringList &offered,
                           QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TjxSetDBGrid>()), m_table(table), m_model(model),
      m_offered(offered)
{
    ui->setupUi(this);
    connect(ui->sbMoveRight, &QPushButton::clicked, this, &TjxSetDBGrid::MoveRight);
    connect(ui->sbMoveLeft, &QPushButton::clicked, this, &TjxSetDBGrid::MoveLeft);
    connect(ui->spMoveAllRight, &QPushButton::clicked, this, &TjxSetDBGrid::MoveAllRight);
    connect(ui->sbMoveAllRight, &QPushButton::clicked, this, &TjxSetDBGrid::MoveAllLeft);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TjxSetDBGrid::MoveUp);
    connect(ui->SpeedButton2, &QPushButton::clicked, this, &TjxSetDBGrid::MoveDown);
    connect(ui->sbRestore, &QPushButton::clicked, this, &TjxSetDBGrid::FillFieldLists);
    connect(ui->bbApply, &QPushButton::clicked, this, &TjxSetDBGrid::Apply);
    connect(ui->bbDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->lbHideFields, &QListWidget::itemDoubleClicked, this, &TjxSetDBGrid::MoveRight);
    connect(ui->lbShowFields, &QListWidget::itemDoubleClicked, this, &TjxSetDBGrid::MoveLeft);
    // The up and down buttons take the focus: they act on the list used last.
    for (QListWidget *list : {ui->lbHideFields, ui->lbShowFields})
        connect(list, &QListWidget::currentRowChanged, this, [this, list] { m_lastList = list; });
    FillFieldLists();
}

TjxSetDBGrid::~TjxSetDBGrid() = default;

QListWidget *TjxSetDBGrid::HiddenList() const { return ui->lbHideFields; }
QListWidget *TjxSetDBGrid::ShownList() const { return ui->lbShowFields; }

// Searches only the offered fields for the display label. The first match wins when two fields
// share a label, and an unknown label gives an empty name.
QString TjxSetDBGrid::fieldOfLabel(const QString &label) const
{
    for (const QString &name : m_offered)
        if (m_table.fieldByName(name).displayLabel() == label)
            return name;
    return {};
}

void TjxSetDBGrid::FillFieldLists()
{
    ui->lbHideFields->clear();
    ui->lbShowFields->clear();
    QStringList shown;
    // The shown list follows the model's column order, keeping only offered fields. The hidden
    // list takes the remaining offered fields in their offered order.
    for (int column = 0; column < m_model.columnCount(); ++column)
        shown << m_table.field(m_model.fieldIndex(column)).name();
    for (const QString &name : shown)
        if (m_offered.contains(name))
            ui->lbShowFields->addItem(m_table.fieldByName(name).displayLabel());
    for (const QString &name : m_offered)
        if (!shown.contains(name))
            ui->lbHideFields->addItem(m_table.fieldByName(name).displayLabel());
}

void TjxSetDBGrid::move(QListWidget *from, QListWidget *to)
{
    const int row = from->currentRow();
    if (row < 0)
        return;
    // Only the item's text is carried over, as a new item at the end of the target list.
    to->addItem(from->takeItem(row)->text());
    // The selection stays at the same place, or on the last item; none when nothing is left.
    if (from->count() > 0)
        from->setCurrentRow(qMin(row, from->count() - 1));
}

void TjxSetDBGrid::MoveRight() { move(ui->lbHideFields, ui->lbShowFields); }
void TjxSetDBGrid::MoveLeft() { move(ui->lbShowFields, ui->lbHideFields); }

void TjxSetDBGrid::MoveAllRight()
{
    // Items are always taken from the front, so the moved fields keep their order at the end of
    // the shown list.
    while (ui->lbHideFields->count() > 0)
        ui->lbShowFields->addItem(ui->lbHideFields->takeItem(0)->text());
}

void TjxSetDBGrid::MoveAllLeft()
{
    while (ui->lbShowFields->count() > 0)
        ui->lbHideFields->addItem(ui->lbShowFields->takeItem(0)->text());
}

void TjxSetDBGrid::step(int delta)
{
    // Until either list has had a current row, the up and down buttons act on the shown list.
    QListWidget *list = m_lastList ? m_lastList : ui->lbShowFields;
    const int row = list->currentRow();
    const int to = row + delta;
    // A step past either end, or with no current row, does nothing. For example, row 0 with delta
    // -1 gives -1 and is ignored.
    if (row < 0 || to < 0 || to >= list->count())
        return;
    list->insertItem(to, list->takeItem(row));
    list->setCurrentRow(to);
}

void TjxSetDBGrid::MoveUp() { step(-1); }
void TjxSetDBGrid::MoveDown() { step(+1); }

bool TjxSetDBGrid::Apply()
{
    // An empty shown list is refused, so the grid never ends up with no columns.
    if (ui->lbShowFields->count() == 0) {
        core::ErrorBox(QStringLiteral("ท่านต้องเลือกช่องข้อมูลที่ต้องการแสดงอย่างน้อย 1 ช่อง"));
        return false;
    }
    QStringList shown;
    for (int i = 0; i < ui->lbShowFields->count(); ++i)
        shown << fieldOfLabel(ui->lbShowFields->item(i)->text());
    // Every table field, offered or not, is made visible only when it is in the shown list.
    for (const QString &name : m_table.fieldNames())
        m_table.fieldByName(name).setVisible(shown.contains(name));
    m_model.setFieldNames(shown);
    return true;
}

void ShowSetDBGrid(db::Table &table, db::TableModel &model, const QStringList &offered,
                   QWidget *parent)
{
    TjxSetDBGrid form(table, model, offered, parent);
    form.exec();
}

} // namespace groups
