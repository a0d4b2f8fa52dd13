#include "core/forms/entrybrowse.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/tableprintlayout.h"
#include "core/messages.h"
#include "core/product.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTableView>

namespace core {

namespace {

const char *const TagProperty = "Tag";
const char *const WatchedProperty = "EntryGuardWatched";
const char *const LookupProperty = "EntryGuardLookup";

// Marks the object watched; false when it already was.
bool firstWatch(QObject *object)
{
    if (object->property(WatchedProperty).toBool())
        return false;
    object->setProperty(WatchedProperty, true);
    return true;
}

} // namespace

TEntryBrowseForm::TEntryBrowseForm(GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    m_entry.onKept([this] { entryKept(); });
}

TEntryBrowseForm::~TEntryBrowseForm()
{
    m_closing = true;
}

void TEntryBrowseForm::done(int result)
{
    if (result == Accepted && !m_closing && !m_entry.discardConfirmed())
        return;
    m_closing = true;
    QDialog::done(result);
}

void TEntryBrowseForm::tagField(QWidget *field, int tag)
{
    field->setProperty(TagProperty, tag);
    field->installEventFilter(this);
}

void TEntryBrowseForm::reject()
{
    if (m_entry.discardConfirmed())
        QDialog::reject();
}

void TEntryBrowseForm::setUpEntry(QWidget *page, QAbstractButton *save, QAbstractButton *cancel,
                                  std::function<void()> clear)
{
    m_entry.setEntry(page, save, cancel, std::move(clear));
}

void TEntryBrowseForm::entryKept()
{
    QWidget *field = m_leftQuietly;
    m_leftQuietly = nullptr;
    if (!field || !field->isVisible() || !field->isEnabled() || m_closing)
        return;
    {
        const QScopedValueRollback<bool> checking(m_checking, true);
        const QScopedValueRollback<QWidget *> leaving(m_leavingTo, field);
        fieldExit(field->property(TagProperty).toInt(), false);
    }
    // Back where the user typed, unless the check has said where the user goes.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || isQuiet(focus))
        field->setFocus(Qt::OtherFocusReason);
}

EntryGuard::EntryGuard(QDialog &dialog) : m_dialog(dialog)
{
    dialog.installEventFilter(this);
}

void EntryGuard::setEntry(QWidget *area, const QAbstractButton *save, QAbstractButton *cancel,
                          std::function<void()> clear)
{
    m_entries.push_back({area, save});
    watchArea(area);
    if (!cancel)
        return;
    connect(cancel, &QAbstractButton::clicked, this, [this, area, clear = std::move(clear)] {
        if (!discardConfirmed(area))
            return;
        if (clear)
            clear();
        cleared(area);
    });
}

void EntryGuard::lookup(QWidget *field)
{
    field->setProperty(LookupProperty, true);
}

void EntryGuard::watchArea(QWidget *area)
{
    watch(area);
    for (QWidget *field : area->findChildren<QWidget *>())
        watch(field);
}

void EntryGuard::watch(QWidget *field)
{
    auto typedIn = [this, field] {
        if (!field->property(LookupProperty).toBool())
            typed(field);
    };
    if (auto *box = qobject_cast<QComboBox *>(field)) {
        if (firstWatch(box))
            connect(box, &QComboBox::activated, this, typedIn);
        // The box's line edit may come later, when it is made editable.
        if (QLineEdit *edit = box->lineEdit(); edit && firstWatch(edit))
            connect(edit, &QLineEdit::textEdited, this, typedIn);
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (!qobject_cast<QComboBox *>(edit->parentWidget()) && firstWatch(edit))
            connect(edit, &QLineEdit::textEdited, this, typedIn);
    } else if (qobject_cast<QCheckBox *>(field) || qobject_cast<QRadioButton *>(field)) {
        if (firstWatch(field))
            connect(static_cast<QAbstractButton *>(field), &QAbstractButton::clicked, this,
                    typedIn);
    } else if (auto *grid = qobject_cast<QAbstractItemView *>(field)) {
        // A cell typed in is committed through the grid's delegates, which may be replaced.
        std::vector<QAbstractItemDelegate *> delegates{grid->itemDelegate()};
        if (const QAbstractItemModel *model = grid->model())
            for (int column = 0; column < model->columnCount(); ++column)
                delegates.push_back(grid->itemDelegateForColumn(column));
        for (QAbstractItemDelegate *delegate : delegates)
            if (delegate && firstWatch(delegate))
                connect(delegate, &QAbstractItemDelegate::commitData, this, typedIn);
    }
}

void EntryGuard::typed(QWidget *field)
{
    if (std::find(m_typed.begin(), m_typed.end(), field) == m_typed.end())
        m_typed.emplace_back(field);
}

void EntryGuard::cleared(const QWidget *area)
{
    std::erase_if(m_typed, [area](const QPointer<QWidget> &field) {
        return !field || !area || area->isAncestorOf(field);
    });
}

bool EntryGuard::atStake(const Entry &entry) const
{
    if (entry.save && entry.save->isEnabled())
        return true;
    return std::any_of(m_typed.begin(), m_typed.end(), [&entry](const QPointer<QWidget> &field) {
        return field && entry.area->isAncestorOf(field);
    });
}

bool EntryGuard::discardConfirmed(const QWidget *area) const
{
    const bool stake = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &entry) {
        return (!area || entry.area == area) && atStake(entry);
    });
    if (!stake)
        return true;
    if (ConfirmedDiscardOfTyped())
        return true;
    if (m_kept)
        m_kept();
    return false;
}

bool EntryGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_dialog && event->type() == QEvent::Show) {
        for (QComboBox *box : m_dialog.findChildren<QComboBox *>())
            box->view()->installEventFilter(this);
        // Fields, delegates and line edits the dialog made after its entries were set up.
        for (const Entry &entry : m_entries)
            watchArea(entry.area);
    } else if (event->type() == QEvent::ShortcutOverride && watched != &m_dialog) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel) && static_cast<QWidget *>(watched)->isVisible())
            m_listClosedBy = key->timestamp();
    } else if (watched == &m_dialog && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel) && m_listClosedBy) {
            const bool leftList = *m_listClosedBy == key->timestamp();
            m_listClosedBy.reset();
            if (leftList)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TEntryBrowseForm::setQuietTargets(std::initializer_list<QWidget *> targets)
{
    m_quiet.assign(targets.begin(), targets.end());
}

bool TEntryBrowseForm::isQuiet(const QWidget *target) const
{
    return std::find(m_quiet.begin(), m_quiet.end(), target) != m_quiet.end();
}

bool TEntryBrowseForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || m_closing)
        return QDialog::eventFilter(watched, event);
    // A list dropping down or another window in front does not leave the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const QVariant tagged = watched->property(TagProperty);
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
        !tagged.isValid() || m_checking || watched == m_checkedByTab)
        return QDialog::eventFilter(watched, event);
    // A check may move the focus itself: the fields passed on the way are not being left.
    const QScopedValueRollback<bool> checking(m_checking, true);
    QWidget *next = QApplication::focusWidget();
    const bool quiet = isQuiet(next);
    m_leftQuietly = quiet ? static_cast<QWidget *>(watched) : nullptr;
    const QScopedValueRollback<QWidget *> leaving(m_leavingTo, next);
    fieldExit(tagged.toInt(), quiet);
    return QDialog::eventFilter(watched, event);
}

namespace {

// The tagged field a focused part belongs to (the combo of its line edit), below `form`.
QWidget *taggedField(QWidget *widget, const QWidget *form)
{
    for (QWidget *w = widget; w && w != form; w = w->parentWidget()) {
        if (w->property(TagProperty).isValid())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Where Tab (Shift+Tab) goes from the field as the form stands now.
QWidget *tabTarget(QWidget *field, bool next)
{
    QWidget *w = field;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == field)
            return nullptr;
        if (w->window() == field->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisible() && !field->isAncestorOf(w) && !w->isAncestorOf(field))
            return w->focusProxy() ? w->focusProxy() : w;
    }
}

} // namespace

bool TEntryBrowseForm::focusNextPrevChild(bool next)
{
    QWidget *typing = QApplication::focusWidget();
    QWidget *field = typing ? taggedField(typing, this) : nullptr;
    if (!field || m_checking || m_closing)
        return QDialog::focusNextPrevChild(next);
    m_stay = false;
    {
        const QScopedValueRollback<bool> checking(m_checking, true);
        QWidget *target = tabTarget(field, next);
        const bool quiet = isQuiet(target);
        m_leftQuietly = quiet ? field : nullptr;
        const QScopedValueRollback<QWidget *> leaving(m_leavingTo, target);
        fieldExit(field->property(TagProperty).toInt(), quiet);
    }
    // A check that put the focus somewhere itself has said where the user goes.
    if (m_stay || QApplication::focusWidget() != typing)
        return true;
    const QScopedValueRollback<QObject *> checked(m_checkedByTab, field);
    return QDialog::focusNextPrevChild(next);
}

void TEntryBrowseForm::stayOn(QWidget *field)
{
    m_stay = true;
    field->setFocus();
}

void TEntryBrowseForm::checkFocusedField()
{
    QWidget *typing = QApplication::focusWidget();
    if (!typing || m_checking)
        return;
    const QVariant tagged = typing->property(TagProperty);
    if (!tagged.isValid())
        return;
    const QScopedValueRollback<bool> checking(m_checking, true);
    fieldExit(tagged.toInt(), false);
}

void TEntryBrowseForm::setUpBrowse(QTableView *grid, QWidget *steer, QAbstractButton *highlight,
                                   QAbstractButton *deleteButton)
{
    m_grid = grid;
    m_highlight = highlight;
    m_delete = deleteButton;
    PrepareReadOnlyGrid(grid);
    m_navigator = new TDBNavigator({TDBNavigator::First, TDBNavigator::Prior, TDBNavigator::Next,
                                    TDBNavigator::Last, TDBNavigator::Refresh},
                                   steer);
    auto *layout = new QHBoxLayout(steer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    connect(grid, &QAbstractItemView::activated, this, [this] { currentRowShown(); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { currentRowShown(); });
    connect(m_navigator, &TDBNavigator::clicked, this, [this](TDBNavigator::Button which) {
        if (which != TDBNavigator::Refresh)
            currentRowShown();
        updateDeleteButton();
    });
    if (highlight) {
        highlight->setCheckable(true);
        highlight->setChecked(true);
        auto apply = [this] {
            m_grid->setSelectionBehavior(m_highlight->isChecked() ? QAbstractItemView::SelectItems
                                                                  : QAbstractItemView::SelectRows);
        };
        connect(highlight, &QAbstractButton::toggled, this, apply);
        apply();
    }
    if (deleteButton)
        deleteButton->setEnabled(false);
}

void PrepareReadOnlyGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
}

QString TwoDecimalNumbers(const db::FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (field.type == db::FieldType::Number || field.type == db::FieldType::Money)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

db::TableModel *ShowTableInGrid(QTableView *grid, db::Table *table, const QStringList &fields,
                                const std::vector<int> &widths)
{
    QItemSelectionModel *selection = grid->selectionModel();
    auto *old = qobject_cast<db::TableModel *>(grid->model());
    db::TableModel *model = nullptr;
    if (table && table->isOpen()) {
        model = new db::TableModel(table, grid);
        if (!fields.isEmpty())
            model->setFieldNames(fields);
        model->setFormatter(TwoDecimalNumbers);
        grid->setModel(model);
        SyncGridWithTable(grid, model);
        // A width given is a least width: a column is never narrower than its title.
        QHeaderView *header = grid->horizontalHeader();
        for (int column = 0; column < model->columnCount(); ++column) {
            const int given = size_t(column) < widths.size() ? widths[size_t(column)] : 0;
            const int title = header->sectionSizeHint(column);
            if (given > 0 || grid->columnWidth(column) < title)
                grid->setColumnWidth(column, qMax(given, title));
        }
    } else {
        grid->setModel(nullptr);
    }
    delete selection;
    delete old;
    return model;
}

void TEntryBrowseForm::bindGrid(db::Table *table, const QStringList &fields,
                                const std::vector<int> &widths)
{
    if (!m_grid)
        return;
    m_navigator->setTable(nullptr);
    m_model = nullptr;
    m_table = table && table->isOpen() ? table : nullptr;
    m_model = ShowTableInGrid(m_grid, m_table, fields, widths);
    if (m_model) {
        reloadGrid();
        m_navigator->setTable(table, m_grid);
    }
    updateDeleteButton();
}

void TEntryBrowseForm::reloadGrid()
{
    if (!m_model)
        return;
    m_model->reload();
    const int row = m_model->currentRow();
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, qMax(0, m_grid->currentIndex().column())));
}

void TEntryBrowseForm::updateDeleteButton()
{
    if (m_delete)
        m_delete->setEnabled(m_model && m_table && m_table->isOpen() && !m_table->isEmpty());
}

void TEntryBrowseForm::filterRows(db::Table &table, const QString &field, int value)
{
    if (!table.isOpen())
        return;
    table.setFilter(field + QStringLiteral(" = ") + QString::number(value));
    table.setFiltered(true);
    table.first();
}

void TEntryBrowseForm::findDate(db::Table &table, const QString &dateField, double date,
                                const QString &dateIndex)
{
    if (!table.isOpen() || table.isEmpty() || table.fieldByName(dateField).asFloat() == date)
        return;
    if (!dateIndex.isEmpty() && table.indexName().compare(dateIndex, Qt::CaseInsensitive) == 0)
        table.findNearest({date});
    else
        table.locate(dateField, {date});
}

void TEntryBrowseForm::resetRows(db::Table &table, const QString &index)
{
    if (!table.isOpen())
        return;
    table.setIndexName(index);
    table.setFiltered(false);
    table.setFilter(QString());
}

void TEntryBrowseForm::printTable(db::Table &table,
                                  const std::vector<std::pair<QString, int>> &columns,
                                  const QString &index, const QString &title)
{
    PrintColumnList list;
    qint16 count = 0;
    const QStringList names = table.fieldNames();
    for (const auto &[field, width] : columns)
        Global::AddPreviewColumn(list, count, names.indexOf(field, Qt::CaseInsensitive), width, {});
    try {
        // The printer gives the table back its order, filter and row when it closes.
        TPreviewTB preview(this);
        preview.SetPrintTable(table, list, count);
        preview.SetPrintIndex(index);
        preview.SetPrintTitle(title);
        MainCommands::ExecModal(preview);
    } catch (const db::DbError &error) {
        ErrorBox(error.message());
    }
    reloadGrid();
}

} // namespace core
