/*
 * Drives the ear-number tool. The constructor opens the unit file and fills the unit choice.
 * SelectUnitClick opens the chosen unit's sow file and builds both the delete grid's model and the
 * old-number list on its header table, and setKind filters that table to one record kind. SowTool
 * checks and carries out change and delete requests; the form moves focus to the field at fault
 * and refreshes the lists afterwards. m_unitOpen tells whether a sow file is open, and the
 * handlers that read the header table check it first, while the event filter maps Enter, Down,
 * Insert and Delete onto the handlers.
 */
#include "farmdata/forms/sowtoolform.h"

#include "core/forms/dbnavigator.h"
#include "core/global.h"
#include "core/product.h"
#include "core/zqdate.h"
#include "db/tablemodel.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowtool.h"

#include "ui_sowtoolform.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace farmdata {

namespace {

// The grid's columns: field, caption, width.
struct Column {
    // The field's name in the header table; its caption becomes that field's display label in the
    // grid.
    QString field;
    const char *caption;
    // Width in pixels before the 20 that is added to each grid column.
    int width;
};

} // namespace

TSowTool::TSowTool(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TSowTool>())
{
    m_ui->setupUi(this);
    setWindowTitle(core::CaptionedTitle(QStringLiteral("เปลี่ยนเบอร์/ลบสุกรพันธุ์")));
    // The shared sow context is reset to kind 0 and no unit, so TSowData starts with no sow file
    // chosen.
    SowContext &sow = sowContext();
    sow.RecordKind = 0;
    sow.SowUnitName.clear();
    m_data = std::make_unique<TSowData>(ctx, sow, programHerdParams());
    // Only the unit file is opened here; the sow file waits until a unit is chosen.
    m_data->OpenUnitFile();
    m_data->UnitTB().setIndexName(QStringLiteral("UnitNameInd"));
    m_ui->UnitNameDBCB->setListField(UnitNameFields::UnitName);
    m_ui->UnitNameDBCB->setListSource(&m_data->UnitTB());
    m_ui->UnitNameDBCB->RefreshItems();
    m_ui->PageControl->setCurrentWidget(m_ui->ChangeId);

    connect(m_ui->SelectUnit, &QToolButton::clicked, this, &TSowTool::SelectUnitClick);
    connect(m_ui->Done, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_ui->SowRecord, &QToolButton::clicked, this, &TSowTool::SowRecordClick);
    connect(m_ui->BoarRecord, &QToolButton::clicked, this, &TSowTool::BoarRecordClick);
    connect(m_ui->bbChange, &QPushButton::clicked, this, &TSowTool::bbChangeClick);
    connect(m_ui->bbDelete, &QPushButton::clicked, this, &TSowTool::bbDeleteClick);
    connect(m_ui->edID, &QLineEdit::textChanged, this, &TSowTool::edIDChange);
    // The new number is typed in capitals.
    connect(m_ui->NewIdEd, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = m_ui->NewIdEd->cursorPosition();
        m_ui->NewIdEd->setText(text.toUpper());
        m_ui->NewIdEd->setCursorPosition(cursor);
    });
    // The filter on these four widgets gives Enter, Down, Insert and Delete the meanings set in
    // eventFilter.
    for (QWidget *w :
         {static_cast<QWidget *>(m_ui->UnitNameDBCB), static_cast<QWidget *>(m_ui->NewIdEd),
          static_cast<QWidget *>(m_ui->edID), static_cast<QWidget *>(m_ui->gDelete)})
        w->installEventFilter(this);
    m_ui->gDelete->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->gDelete->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui->gDelete->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->gDelete->verticalHeader()->hide();
    m_ui->UnitNameDBCB->setFocus();
}

TSowTool::~TSowTool()
{
    // The grid is detached before its model is deleted so that it never points at a freed model.
    m_ui->gDelete->setModel(nullptr);
    delete m_model;
    m_data->CloseSowFile();
    m_data->CloseUnitFile();
}

void TSowTool::SelectUnitClick()
{
    const QString name = m_ui->UnitNameDBCB->currentText();
    SowContext &sow = m_data->Sow();
    // Choosing the unit that is already open does nothing, so the grid and the filter are not
    // rebuilt.
    if (name.isEmpty() || name == sow.SowUnitName)
        return;
    m_ui->gDelete->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    m_data->CloseSowFile();
    // SowUnitName is set just before OpenSowFile, which takes no name of its own.
    sow.SowUnitName = name;
    // A result of 0 means success; on any other result the tool stays without a unit and the grid
    // stays empty.
    m_unitOpen = m_data->OpenSowFile() == 0;
    if (!m_unitOpen)
        return;
    db::Table &head = m_data->HeadTB();
    head.setIndexName(QString());
    const Column columns[] = {
        {SowHeaderFields::SowID, "เบอร์สุกร", 80},   {SowHeaderFields::cType, "ประเภท", 45},
        {SowHeaderFields::BirthDate, "วันเกิด", 60}, {SowHeaderFields::Sire, "เบอร์พ่อ", 70},
        {SowHeaderFields::Dam, "เบอร์แม่", 70},      {SowHeaderFields::Breed, "สายพันธุ์", 60},
        {SowHeaderFields::Origin, "แหล่งที่มา", 55}};
    QList<int> fields;
    for (const Column &c : columns) {
        // Each caption is set on the table's field, and the field's index is collected so that the
        // model shows just these seven columns in this order.
        db::Field field = head.fieldByName(c.field);
        field.setDisplayLabel(QString::fromUtf8(c.caption));
        fields << field.index();
    }
    m_model = new db::TableModel(&head, this);
    m_model->setFieldIndexes(fields);
    // Date fields are shown as Thai date text built from their numeric value; every other field
    // keeps the model's own text.
    m_model->setFormatter([](const db::FieldDef &field, const QVariant &value) {
        if (field.type == db::FieldType::Date)
            return ZqDate::ThaiDateText(1, value.toDouble());
        return db::TableModel::ValueText(field, value);
    });
    m_ui->gDelete->setModel(m_model);
    for (int i = 0; i < int(std::size(columns)); ++i)
        m_ui->gDelete->setColumnWidth(i, columns[i].width + 20);
    core::SyncGridWithTable(m_ui->gDelete, m_model);
    m_ui->dblkOldID->setListField(SowHeaderFields::SowID);
    m_ui->dblkOldID->setListSource(&head);
    m_ui->NewIdEd->setEnabled(true);
    // The record kind follows whichever of the two buttons is checked, so the new unit is filtered
    // as the previous one was.
    setKind(m_ui->SowRecord->isChecked() ? 0 : 1);
    focusPageField();
}

void TSowTool::setKind(quint8 kind)
{
    // The kind is stored before the check so that the context matches the buttons even with no
    // unit open.
    m_data->Sow().RecordKind = kind;
    if (!m_unitOpen)
        return;
    db::Table &head = m_data->HeadTB();
    // The filter compares Rectype with the one-letter code that recordTypeLetter gives for the
    // kind.
    head.setFilter(SowHeaderFields::Rectype + QStringLiteral(" = '") + recordTypeLetter(kind) +
                   QLatin1Char('\''));
    head.setFiltered(true);
    refreshLists();
}

void TSowTool::refreshLists()
{
    m_ui->dblkOldID->RefreshItems();
    // The old-number list is left with no selection after each refresh, so a change always needs a
    // fresh pick.
    m_ui->dblkOldID->setCurrentIndex(-1);
    if (m_model)
        m_model->reload();
}

void TSowTool::focusPageField()
{
    if (m_ui->PageControl->currentWidget() == m_ui->ChangeId)
        m_ui->dblkOldID->setFocus();
    else
        m_ui->edID->setFocus();
}

void TSowTool::SowRecordClick()
{
    m_ui->SowRecord->setChecked(true);
    // setKind runs only when the kind actually changes, so clicking the checked button does not
    // refilter.
    if (m_data->Sow().RecordKind != 0)
        setKind(0);
    focusPageField();
}

void TSowTool::BoarRecordClick()
{
    m_ui->BoarRecord->setChecked(true);
    if (m_data->Sow().RecordKind != 1)
        setKind(1);
    focusPageField();
}

void TSowTool::edIDChange(const QString &text)
{
    if (!m_unitOpen || m_data->HeadTB().isEmpty())
        return;
    // Moves the header table's current record to the nearest match of the current kind's letter
    // and the typed number in capitals.
    m_data->HeadTB().findNearest({recordTypeLetter(m_data->Sow().RecordKind), text.toUpper()});
}

QString TSowTool::SelectedId() const
{
    if (!m_unitOpen || m_data->HeadTB().isEmpty())
        return {};
    return m_data->HeadTB().fieldByName(SowHeaderFields::SowID).asString();
}

void TSowTool::bbChangeClick()
{
    // An old number counts only when a list entry is selected; otherwise CheckChange receives an
    // empty string.
    const QString oldId =
        m_ui->dblkOldID->currentIndex() >= 0 ? m_ui->dblkOldID->currentText() : QString();
    const QString newId = m_ui->NewIdEd->text();
    // CheckChange names the field at fault and focus goes there; None lets the change go ahead.
    switch (SowTool::CheckChange(*m_data, m_unitOpen, oldId, newId)) {
    case SowTool::Field::Unit:
        m_ui->UnitNameDBCB->setFocus();
        return;
    case SowTool::Field::OldId:
        m_ui->dblkOldID->setFocus();
        return;
    case SowTool::Field::NewId:
        m_ui->NewIdEd->setFocus();
        m_ui->NewIdEd->selectAll();
        return;
    case SowTool::Field::None:
        break;
    }
    if (!SowTool::ChangeEarNumber(*m_data, oldId, newId))
        return;
    // After a successful change the lists are reloaded, so the old number drops out and the new
    // one appears.
    refreshLists();
    m_ui->NewIdEd->clear();
    m_ui->dblkOldID->setFocus();
}

void TSowTool::bbDeleteClick()
{
    const QString id = SelectedId();
    if (SowTool::DeleteAnimal(*m_data, m_unitOpen, id))
        refreshLists();
    // The old-number selection is cleared whether or not the delete took place.
    m_ui->dblkOldID->setCurrentIndex(-1);
}

bool TSowTool::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_ui->UnitNameDBCB && enter) {
        SelectUnitClick(); // as its speed button
        return true;
    }
    if (watched == m_ui->NewIdEd && enter) {
        bbChangeClick();
        return true;
    }
    // Down in the search field hands focus to the grid so that the found row can be worked on.
    if (watched == m_ui->edID && key == Qt::Key_Down) {
        m_ui->gDelete->setFocus();
        return true;
    }
    // Insert and Delete are swallowed, and so is Down on the last row, so the grid never moves
    // past its final record.
    if (watched == m_ui->gDelete) {
        // The grid never appends or inserts a row, and Delete does not delete.
        if (key == Qt::Key_Insert || key == Qt::Key_Delete)
            return true;
        if (key == Qt::Key_Down && m_model &&
            m_ui->gDelete->currentIndex().row() >= m_model->rowCount() - 1)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::unique_ptr<QDialog> CreateSowToolForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TSowTool>(ctx, owner);
}

} // namespace farmdata
