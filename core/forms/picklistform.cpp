/*
 * Keeps a list, a search box and the table's current row in step in a modal pick list over one
 * table field. PickSourceModel reads the field's text and a bookmark for each row once. A search
 * moves the table, a list click sends the table to that row's bookmark, and after each table move
 * the matching list row is selected. m_syncing marks changes made from the table, so their signals
 * do not move the table back. A pick reads the field at the table's row.
 */
#include "core/forms/picklistform.h"

#include "core/forms/onscreen.h"

#include "core/product.h"
#include "db/table.h"

#include "ui_picklistform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>

namespace core {

PickSourceModel::PickSourceModel(db::Table &table, const QString &fieldName, QObject *parent)
    : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("PickSource"));
    // The table's position is saved and restored, so building the list leaves the caller's row in
    // place; with controls off, bound views do not follow each step.
    const db::Bookmark start = table.bookmark();
    table.disableControls();
    try {
        table.first();
        while (!table.eof()) {
            const db::Bookmark mark = table.bookmark();
            // Each bookmark maps to its row for rowOf; for example, the third record gets row 2.
            m_rowOfBookmark.insert(mark, int(m_rows.size()));
            m_rows.push_back({table.fieldByName(fieldName).asString(), mark});
            table.next();
        }
        if (start >= 0 && table.bookmarkValid(start))
            table.gotoBookmark(start);
    } catch (...) {
        table.enableControls();
        throw;
    }
    table.enableControls();
}

int PickSourceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PickSourceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].text;
    return {};
}

qint64 PickSourceModel::bookmarkAt(int row) const
{
    // -1 for a row outside the list, which listCurrentChanged treats as no row.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].bookmark : -1;
}

int PickSourceModel::rowOf(qint64 bookmark) const
{
    return m_rowOfBookmark.value(bookmark, -1);
}

TPickList::TPickList(const PickRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::TPickList>()), m_table(request.table),
      m_fieldName(request.fieldName), m_canCancel(request.canCancel)
{
    m_ui->setupUi(this);
    setWindowTitle(CaptionedTitle(QStringLiteral("ตัวเลือก")));
    // The rows are read once here, so records added to the table later are not listed.
    m_model = new PickSourceModel(*m_table, m_fieldName, this);
    m_ui->LookupList->setModel(m_model);
    m_ui->LookupLb->setText(m_table->fieldByName(m_fieldName).displayLabel());
    // The request's place counts from the form that asked, so the list opens over it.
    resize(request.width, request.height);
    const QPoint offset(request.left, request.top);
    PlaceOver(*this, parent, &offset);
    layoutControls();

    m_ui->SearchEd->installEventFilter(this);
    m_ui->LookupList->installEventFilter(this);
    connect(m_ui->SearchEd, &QLineEdit::textChanged, this, &TPickList::searchChanged);
    connect(m_ui->LookupList, &QListView::clicked, this, &TPickList::listClicked);
    connect(m_ui->LookupList, &QListView::doubleClicked, this, [this] { pickCurrent(); });
    connect(m_ui->LookupList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { listCurrentChanged(current); });

    // m_syncing keeps searchChanged from moving the table while the request's value goes into the
    // box.
    m_syncing = true;
    m_ui->SearchEd->setText(request.value);
    m_syncing = false;
    const QVariantList key{request.value};
    if (request.exactCase)
        m_table->locate(m_fieldName, key);
    else
        m_table->locate(m_fieldName, key, db::LocateOption::CaseInsensitive);
    selectTableRow();
}

TPickList::~TPickList() = default;

QString TPickList::run(const PickRequest &request)
{
    TPickList form(request, OwnerWindow());
    form.exec();
    return form.pickedText();
}

bool TPickList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Form keys are checked first for both children, so Enter, Left and Escape act the same in
        // the search box and in the list; Left in the box picks rather than moving the cursor.
        if (handleFormKey(key))
            return true;
        // The list takes no typing: the search box is the place for it.
        if (watched == m_ui->LookupList && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            messages().beep(Beep::Default);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPickList::keyPressEvent(QKeyEvent *event)
{
    if (!handleFormKey(event))
        QDialog::keyPressEvent(event);
}

bool TPickList::handleFormKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
        pickCurrent();
        return true;
    case Qt::Key_Escape:
        // An empty table has nothing to pick, so leaving is allowed even when a choice is
        // required.
        if (!m_canCancel && !m_table->isEmpty())
            refuseLeaving();
        else
            leave();
        return true;
    default:
        return false;
    }
}

void TPickList::pickCurrent()
{
    // The table stands on a listed row: that row is the choice.
    if (m_table->isEmpty() || m_model->rowOf(m_table->bookmark()) < 0)
        return;
    m_picked = m_table->fieldByName(m_fieldName).asString();
    done(QDialog::Accepted);
}

void TPickList::leave()
{
    m_picked.clear();
    done(QDialog::Rejected);
}

void TPickList::refuseLeaving()
{
    WarningBox(QStringLiteral("คุณถูกบังคับให้ต้องเลือก"));
}

void TPickList::closeEvent(QCloseEvent *event)
{
    // A close from the window system goes through when cancelling is allowed or a pick was made.
    // Unlike reject, it is otherwise refused even when the table is empty.
    if (m_canCancel || !m_picked.isEmpty()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    refuseLeaving();
}

void TPickList::reject()
{
    if (!m_canCancel && m_picked.isEmpty() && !m_table->isEmpty())
        refuseLeaving();
    else
        leave();
}

void TPickList::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void TPickList::layoutControls()
{
    // "ค้นหา" left of the search edit, the field's name above the list; the list ends where
    // it would without them.
    const int w = width() - 6;
    const int labelWidth = m_ui->SearchLb->sizeHint().width();
    const int editHeight = m_ui->SearchEd->height();
    m_ui->SearchLb->setGeometry(3, 3, labelWidth, editHeight);
    m_ui->SearchEd->setGeometry(labelWidth + 6, 3, w - labelWidth - 3, editHeight);
    const int listTop = m_ui->SearchEd->geometry().bottom() + 4;
    const int labelHeight = m_ui->LookupLb->sizeHint().height();
    m_ui->LookupLb->setGeometry(3, listTop, w, labelHeight);
    // For example, a height of 400 with a label 16 high leaves the list 337 pixels high.
    m_ui->LookupList->setGeometry(3, listTop + labelHeight + 2, w, height() - 45 - labelHeight - 2);
}

void TPickList::searchChanged(const QString &text)
{
    if (m_syncing)
        return;
    // When the active index starts with this field, findNearest moves to the nearest key;
    // otherwise the search is a partial, case-insensitive locate on the field.
    const QStringList indexFields = m_table->activeIndexFields();
    if (!indexFields.isEmpty() &&
        indexFields.first().compare(m_fieldName, Qt::CaseInsensitive) == 0)
        m_table->findNearest(QVariantList{text});
    else
        m_table->locate(m_fieldName, QVariantList{text},
                        db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
    selectTableRow();
}

void TPickList::listClicked(const QModelIndex &index)
{
    // The table moves first, and then the box shows the clicked row's text under m_syncing, so the
    // box does not search again.
    listCurrentChanged(index);
    m_syncing = true;
    m_ui->SearchEd->setText(m_table->fieldByName(m_fieldName).asString());
    m_syncing = false;
}

void TPickList::listCurrentChanged(const QModelIndex &current)
{
    if (m_syncing || !current.isValid())
        return;
    const qint64 mark = m_model->bookmarkAt(current.row());
    // Skips the move when the table is already on that row or the bookmark is no longer valid.
    if (mark >= 0 && mark != m_table->bookmark() && m_table->bookmarkValid(mark))
        m_table->gotoBookmark(mark);
}

void TPickList::selectTableRow()
{
    const int row = m_model->rowOf(m_table->bookmark());
    if (row < 0)
        return;
    // Setting the current index fires currentChanged, and m_syncing keeps that signal from moving
    // the table again.
    m_syncing = true;
    const QModelIndex index = m_model->index(row);
    m_ui->LookupList->setCurrentIndex(index);
    m_ui->LookupList->scrollTo(index);
    m_syncing = false;
}

} // namespace core
