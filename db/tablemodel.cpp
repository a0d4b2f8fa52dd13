/*
 * Presents a Table's records to Qt item views without loading them all. rowCount comes from the
 * table's record count, and data() asks fetch() for a row, which reads a window of neighbouring
 * records into a cache keyed by row number; each entry holds the record's bookmark, its column
 * values and a use stamp. While a window is read, WindowRead keeps the table's controls disabled
 * and restores its current record, and m_fetching makes the model ignore the table signals this
 * reading raises. Table signals reset the model on row changes, refresh the current row's cache
 * entry on data changes and report the current row after scrolls. Edits from a view go through
 * setData, which either writes into the table's open edit buffer or runs edit, set and post on the
 * record found by its bookmark.
 */
#include "db/tablemodel.h"

#include "db/errors.h"
#include "db/table.h"

#include <QDate>
#include <QLocale>
#include <QMetaMethod>

namespace db {

namespace {

// data() right-aligns these types for TextAlignmentRole; every other type is left-aligned.
bool isNumeric(FieldType type)
{
    switch (type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Number:
    case FieldType::Money:
        return true;
    default:
        return false;
    }
}

// Values of these types are stored as a day count from dateBase(), possibly with a fraction.
bool isDateLike(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Timestamp;
}

// Day zero for stored dates: a stored 2 reads as 1 January 1900, and 0 as this date itself.
const QDate &dateBase()
{
    static const QDate base(1899, 12, 30);
    return base;
}

// Holds the table's controls off while the model reads a window, and puts the current
// record back afterwards, so that forms following the table see nothing of it.
class WindowRead {
public:
    // The bookmark is taken only from a non-empty table; otherwise it stays -1 and the destructor
    // leaves the table where it is.
    explicit WindowRead(Table &table) : m_table(table)
    {
        m_table.disableControls();
        if (!m_table.isEmpty())
            m_bookmark = m_table.bookmark();
    }
    // Runs on every exit from the read, including a DbError leaving fetch's try block, so controls
    // are re-enabled either way.
    ~WindowRead()
    {
        try {
            if (m_bookmark >= 0 && m_table.bookmarkValid(m_bookmark))
                m_table.gotoBookmark(m_bookmark);
        } catch (const DbError &) {
            // The record went away meanwhile; the table stays where the read left it.
        }
        m_table.enableControls();
    }

private:
    Table &m_table;
    // -1 means there is no record to return to.
    Bookmark m_bookmark = -1;
};

} // namespace

TableModel::TableModel(Table *table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    Q_ASSERT(table);
    // Opening, closing and row changes all change the row count, so they share the full reset.
    connect(table, &Table::rowsChanged, this, &TableModel::onRowsChanged);
    connect(table, &Table::opened, this, &TableModel::onRowsChanged);
    connect(table, &Table::closed, this, &TableModel::onRowsChanged);
    connect(table, &Table::dataChanged, this, &TableModel::onDataChanged);
    connect(table, &Table::afterScroll, this, &TableModel::onAfterScroll);
    // Columns and row count are set up here because no opened signal arrives for a table that is
    // already open.
    rebuildColumns();
    m_rowCount = table->isOpen() ? table->recordCount() : 0;
}

TableModel::~TableModel() = default;

Table *TableModel::table() const
{
    return m_table;
}

// Replaces the automatic choice for good: afterwards rebuildColumns leaves m_fields alone even
// when the table reopens. The cache is cleared because its values are stored per column.
void TableModel::setFieldIndexes(const QList<int> &fields)
{
    beginResetModel();
    m_fields = fields;
    m_fieldsChosen = true;
    m_cache.clear();
    endResetModel();
}

// A name absent from the table's field list puts -1 in its column.
void TableModel::setFieldNames(const QStringList &names)
{
    QList<int> fields;
    const QStringList all = m_table ? m_table->fieldNames() : QStringList();
    for (const QString &name : names)
        fields << all.indexOf(name);
    setFieldIndexes(fields);
}

int TableModel::fieldIndex(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

int TableModel::columnOf(const QString &fieldName) const
{
    if (!m_table)
        return -1;
    for (int c = 0; c < m_fields.size(); ++c) {
        // Names match case-insensitively, so "NAME" finds a field called "Name".
        if (m_table->field(m_fields[c]).name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void TableModel::setWindowSize(int rows)
{
    // At least 4 rows, so the quarter read before the requested row is at least one row. The cache
    // is dropped because its limit derives from this size; the model is not reset, so rows are
    // simply read again on demand.
    m_windowSize = qMax(4, rows);
    m_cache.clear();
}

int TableModel::windowSize() const
{
    return m_windowSize;
}

void TableModel::setFormatter(Formatter formatter)
{
    m_formatter = std::move(formatter);
    // Only the text changes, so all cells are signalled for DisplayRole; an empty model has no
    // valid index to name.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void TableModel::rebuildColumns()
{
    // Without a chosen list, columns are every visible field in table order; a closed table gives
    // no columns.
    if (m_fieldsChosen)
        return;
    m_fields.clear();
    if (!m_table || !m_table->isOpen())
        return;
    const int count = m_table->fieldCount();
    for (int i = 0; i < count; ++i) {
        if (m_table->field(i).visible())
            m_fields.append(i);
    }
}

void TableModel::resetAll()
{
    beginResetModel();
    m_cache.clear();
    rebuildColumns();
    m_rowCount = m_table && m_table->isOpen() ? m_table->recordCount() : 0;
    // Forgetting the last reported row makes the next scroll report its row even if the number is
    // the same.
    m_currentRow = -1;
    endResetModel();
}

void TableModel::reload()
{
    resetAll();
}

int TableModel::cachedRows() const
{
    return int(m_cache.size());
}

void TableModel::onRowsChanged()
{
    // Moving through records during a window read raises these signals; reacting would reset the
    // model in the middle of its own read.
    if (m_fetching)
        return;
    resetAll();
}

void TableModel::onDataChanged()
{
    if (m_fetching || !m_table || !m_table->isOpen())
        return;
    // Only the current record changed: refresh its cached values without moving the table.
    const int row = currentRow();
    if (row < 0 || row >= m_rowCount)
        return;
    auto it = m_cache.find(row);
    // A row that is not cached needs nothing: it is read fresh when asked for.
    if (it != m_cache.end())
        it->second.values = currentValues();
    if (!m_fields.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

void TableModel::onAfterScroll()
{
    if (m_fetching || !m_table)
        return;
    // Working out the row costs a count, so it is done only for a listener.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&TableModel::currentRowChanged);
    if (!isSignalConnected(signal))
        return;
    const int row = currentRow();
    // Emits only when the row differs, not on every scroll within the same record.
    if (row != m_currentRow) {
        m_currentRow = row;
        emit currentRowChanged(row);
    }
}

int TableModel::currentRow() const
{
    if (!m_table || !m_table->isOpen() || m_table->isEmpty())
        return -1;
    // A row read into the window already says where it stands; counting the rows before it
    // costs a read of them all in a long table.
    const Bookmark current = m_table->bookmark();
    // Scans every cached entry; a negative bookmark matches nothing, so it goes straight to the
    // record number.
    if (current >= 0)
        for (const auto &[row, entry] : m_cache)
            if (entry.bookmark == current)
                return row;
    const int recNo = m_table->recNo();
    // recNo counts from 1, so record 1 is row 0; 0 or less means no known position.
    return recNo > 0 ? recNo - 1 : -1;
}

bool TableModel::setCurrentRow(int row)
{
    if (!m_table || !m_table->isOpen() || row < 0 || row >= m_rowCount)
        return false;
    try {
        // Fetching first gives a bookmark for a direct jump; without one the row is reached by
        // record number (row 5 is record 6). fetch returns null while the table is not browsing,
        // so that case also goes by record number.
        const Row *cached = fetch(row);
        if (cached && cached->bookmark >= 0)
            m_table->gotoBookmark(cached->bookmark);
        else
            m_table->setRecNo(row + 1);
        return true;
    } catch (const DbError &e) {
        emit editFailed(e.message());
        return false;
    }
}

QVariantList TableModel::currentValues() const
{
    QVariantList values;
    values.reserve(m_fields.size());
    // Values come from the table's current record in column order, so the table must stand on the
    // record they belong to.
    for (const int f : m_fields)
        values.append(m_table->field(f).value());
    return values;
}

const TableModel::Row *TableModel::fetch(int row) const
{
    auto it = m_cache.find(row);
    if (it != m_cache.end()) {
        // A hit only refreshes the use stamp that the eviction below compares.
        it->second.lastUse = ++m_useCounter;
        return &it->second;
    }
    // m_fetching stops a nested read started from within a window read.
    if (!m_table || !m_table->isOpen() || row < 0 || row >= m_rowCount || m_fetching)
        return nullptr;
    // A record being edited or inserted must not be left; rows not yet read wait until the
    // table is back in browse state.
    if (m_table->state() != TableState::Browse)
        return nullptr;

    // Reading from a little before the requested row serves both scroll directions. The
    // window is reached from the nearer end of the rows: a row's place from the front is found
    // by passing over every row before it, so near the end (where a list of dates stands
    // after a save) it is read backwards from the last row.
    const int start = qMax(0, row - m_windowSize / 4);
    const int end = qMin(m_rowCount, start + m_windowSize);
    m_fetching = true;
    try {
        WindowRead guard(*m_table);
        auto keep = [this](int r) {
            Row entry;
            entry.bookmark = m_table->bookmark();
            entry.values = currentValues();
            entry.lastUse = ++m_useCounter;
            m_cache[r] = std::move(entry);
        };
        // Reads forwards when the rows before the window are no more than those after it. For row
        // 100: 84 <= 1000 - 148, so it starts at record 85. For row 990: start 974, end 1000, and
        // 974 > 0, so it reads backwards from the last row.
        if (start <= m_rowCount - end) {
            m_table->setRecNo(start + 1);
            for (int r = start; r < end; ++r) {
                if (r > start) {
                    m_table->next();
                    // The table may hold fewer records than m_rowCount says; rows past its end
                    // stay uncached.
                    if (m_table->eof())
                        break;
                }
                keep(r);
            }
        } else {
            m_table->last();
            int r = m_rowCount - 1;
            // Steps from the last row to the window's last row; adding what moveBy returns keeps r
            // on the record actually reached. For row 900: start 884, end 948, a move of -52, so r
            // is 947 when all steps are taken.
            r += m_table->moveBy(end - 1 - r);
            for (; r >= start; --r) {
                if (r < end - 1) {
                    m_table->prior();
                    if (m_table->bof())
                        break;
                }
                keep(r);
            }
        }
    } catch (const DbError &) {
        // A damaged or vanished table shows empty cells; the table's owner reports the error
        // when it next works with the table.
    }
    // Cleared only after the guard's destructor has restored the current record, so signals from
    // that restore are ignored too.
    m_fetching = false;

    // Keep the cache to a few windows: drop the rows used longest ago.
    const size_t limit = size_t(m_windowSize) * 4;
    while (m_cache.size() > limit) {
        // Each eviction scans the whole cache for the smallest use stamp.
        auto oldest = m_cache.begin();
        for (auto i = m_cache.begin(); i != m_cache.end(); ++i) {
            if (i->second.lastUse < oldest->second.lastUse)
                oldest = i;
        }
        // The requested row is never evicted, even if that leaves the cache over its limit.
        if (oldest->first == row)
            break;
        m_cache.erase(oldest);
    }
    it = m_cache.find(row);
    // Null when the read did not reach the row, for instance when the table ended early or a
    // DbError cut the read short.
    return it == m_cache.end() ? nullptr : &it->second;
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : m_rowCount;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

FieldDef TableModel::columnDef(int column) const
{
    FieldDef def;
    // A default FieldDef for a column out of range or a table that is gone.
    if (!m_table || column < 0 || column >= m_fields.size())
        return def;
    Field field = m_table->field(m_fields[column]);
    def.name = field.name();
    def.type = field.type();
    def.size = field.size();
    def.displayLabel = field.displayLabel();
    def.displayFormat = field.displayFormat();
    def.visible = field.visible();
    return def;
}

namespace {

// One formatter shared by every model in the program, set through setNumberFormatter.
TableModel::NumberFormatter &numberFormatter()
{
    static TableModel::NumberFormatter formatter;
    return formatter;
}

} // namespace

void TableModel::setNumberFormatter(NumberFormatter formatter)
{
    numberFormatter() = std::move(formatter);
}

QString TableModel::NumberText(const FieldDef &field, double value)
{
    if (numberFormatter())
        return numberFormatter()(field, value);
    // Fixed notation with the fewest digits that give back the value, so 2.5 gives "2.5" and 1e20
    // gives its digits without an exponent.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString TableModel::ValueText(const FieldDef &field, const QVariant &value)
{
    // Only Number and Money go through NumberText; Short, Long and AutoInc are converted by
    // toString.
    if ((field.type == FieldType::Number || field.type == FieldType::Money) && value.isValid() &&
        !value.isNull())
        return NumberText(field, value.toDouble());
    return value.toString();
}

QString TableModel::defaultText(const FieldDef &field, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isDateLike(field.type)) {
        // The fraction is dropped by the cast: 2.75 shows as 01/01/1900, the same as 2.
        const double days = value.toDouble();
        const QDate date = dateBase().addDays(qint64(days));
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (field.type == FieldType::Logical)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return ValueText(field, value);
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // Negative rows and columns are already excluded by isValid.
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_fields.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    const FieldDef def = columnDef(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(isNumeric(def.type) ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter);

    QVariant value;
    // The row being edited or inserted shows the edit buffer, whose values the cache does not
    // hold; every other row shows the cached posted values.
    const bool editingHere = m_table && m_table->state() != TableState::Browse &&
                             m_table->state() != TableState::Inactive &&
                             index.row() == currentRow();
    if (editingHere) {
        value = m_table->field(m_fields[index.column()]).value(); // the edit buffer
    } else {
        const Row *row = fetch(index.row());
        if (!row)
            return {};
        // value() gives an invalid QVariant for a column missing from the list, which shows as
        // empty text.
        value = row->values.value(index.column());
    }
    if (role == Qt::EditRole) {
        // Editors get a QDate rather than the stored day count; setData converts it back.
        if (isDateLike(def.type) && value.isValid() && !value.isNull())
            return dateBase().addDays(qint64(value.toDouble()));
        return value;
    }
    return m_formatter ? m_formatter(def, value) : defaultText(def, value);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_table || section < 0 || section >= m_fields.size())
        return {};
    Field field = m_table->field(m_fields[section]);
    const QString label = field.displayLabel();
    // An empty display label falls back to the field name.
    return label.isEmpty() ? field.name() : label;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Editable only when the table is writable and the field is neither read-only, calculated, a
    // lookup nor auto-incremented.
    if (m_table && !m_table->readOnly() && index.column() < m_fields.size()) {
        Field field = m_table->field(m_fields[index.column()]);
        if (!field.readOnly() && !field.isCalculated() && !field.isLookup() &&
            field.type() != FieldType::AutoInc)
            result |= Qt::ItemIsEditable;
    }
    return result;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags() check means setData refuses every column a view would not offer for editing.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const FieldDef def = columnDef(index.column());
    QVariant stored = value;
    // A QDate from an editor is stored as days from dateBase(): 1 January 1900 becomes 2.
    if (isDateLike(def.type) && value.typeId() == QMetaType::QDate)
        stored = double(dateBase().daysTo(value.toDate()));

    Table &table = *m_table;
    const bool editingHere =
        (table.state() == TableState::Edit || table.state() == TableState::Insert) &&
        row == currentRow();
    try {
        if (editingHere) {
            // The form has the record open for editing: the value joins its edit.
            table.field(m_fields[index.column()]).setValue(stored);
            emit dataChanged(index, index);
            return true;
        }
        // Another record is being edited or inserted; that record must not be left, so the value
        // is refused.
        if (table.state() != TableState::Browse)
            return false;
        const Row *cached = fetch(row);
        if (!cached)
            return false;
        // The table stays on the edited record afterwards; its previous position is not restored
        // here.
        table.gotoBookmark(cached->bookmark);
        table.edit();
        table.field(m_fields[index.column()]).setValue(stored);
        table.post();
    } catch (const DbError &e) {
        if (table.state() == TableState::Edit || table.state() == TableState::Insert) {
            try {
                // A failing cancel is ignored so that the original error is the one reported.
                table.cancel();
            } catch (const DbError &) {
            }
        }
        emit editFailed(e.message());
        return false;
    }
    // The post signalled dataChanged (or rowsChanged when the row moved); make sure the
    // edited cell is read again either way.
    m_cache.erase(row);
    // The post may have reset the model with fewer rows, so the index is signalled only while its
    // row still exists.
    if (row < m_rowCount)
        emit dataChanged(index, index);
    return true;
}

} // namespace db
