#include "core/forms/gridcolumns.h"

#include "db/table.h"
#include "db/tablemodel.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace core {

namespace {

// The column a list is read by: the first whose field is a name (or, without fields, whose
// heading says "ชื่อ"), else the last one.
int nameColumn(const QAbstractItemModel &model)
{
    const int columns = model.columnCount();
    if (const auto *table = qobject_cast<const db::TableModel *>(&model); table && table->table()) {
        const QStringList fields = table->table()->fieldNames();
        for (int column = 0; column < columns; ++column) {
            const int field = table->fieldIndex(column);
            if (field >= 0 && field < fields.size() &&
                fields[field].endsWith(QLatin1String("Name")))
                return column;
        }
    } else {
        for (int column = 0; column < columns; ++column)
            if (model.headerData(column, Qt::Horizontal)
                    .toString()
                    .startsWith(QStringLiteral("ชื่อ")))
                return column;
    }
    return columns - 1;
}

// Fits the grid's columns to the rows it shows. Each row is measured once (a cell's width asks
// the delegate, which reads the model), so a model that reads its rows from a table reads
// only the rows in view. What the model, a scroll or a resize changes is noted at once and
// measured when the burst is over, by a queued call that runs before the grid paints: the
// resets of one save, or a grid's cells set one by one, are measured once.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("ColumnFitter"));
        grid->viewport()->installEventFilter(this);
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &ColumnFitter::settleSoon);
    }

    void follow(const std::vector<int> &least, int fill)
    {
        m_least = least;
        m_fill = fill;
        QAbstractItemModel *model = m_grid->model();
        if (model != m_model) {
            if (m_model)
                disconnect(m_model, nullptr, this, nullptr);
            m_model = model;
            if (model) {
                using Model = QAbstractItemModel;
                connect(model, &Model::modelReset, this, &ColumnFitter::readAgain);
                connect(model, &Model::layoutChanged, this, &ColumnFitter::readAgain);
                connect(model, &Model::rowsMoved, this, &ColumnFitter::readAgain);
                connect(model, &Model::columnsInserted, this, &ColumnFitter::laidOutAgain);
                connect(model, &Model::columnsRemoved, this, &ColumnFitter::laidOutAgain);
                connect(model, &Model::columnsMoved, this, &ColumnFitter::laidOutAgain);
                connect(model, &Model::headerDataChanged, this, &ColumnFitter::readAgain);
                connect(model, &Model::rowsInserted, this, &ColumnFitter::rowsInserted);
                connect(model, &Model::rowsRemoved, this, &ColumnFitter::rowsRemoved);
                connect(model, &Model::dataChanged, this, &ColumnFitter::cellsChanged);
            }
        }
        m_textWidths.clear();
        m_afresh = true;
        settle();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            laidOutAgain();
        else if (event->type() == QEvent::Resize)
            settleSoon();
        return QObject::eventFilter(watched, event);
    }

private:
    // The rows read again, sorted or given other columns or headings: what was measured is
    // no longer what is shown.
    void readAgain()
    {
        m_afresh = true;
        settleSoon();
    }

    // Other columns, or another font: the widths of the texts met no longer hold.
    void laidOutAgain()
    {
        m_textWidths.clear();
        readAgain();
    }

    void rowsInserted(const QModelIndex &parent, int first, int last)
    {
        if (parent.isValid())
            return;
        const qint64 at = qBound(0, first, int(m_measured.size()));
        m_measured.insert(m_measured.begin() + at, size_t(qMax(0, last - first + 1)), false);
        settleSoon();
    }

    void rowsRemoved(const QModelIndex &parent, int first, int last)
    {
        if (parent.isValid())
            return;
        const int size = int(m_measured.size());
        const int from = qBound(0, first, size);
        m_measured.erase(m_measured.begin() + from,
                         m_measured.begin() + qBound(from, last + 1, size));
        settleSoon(); // rows below come up into view
    }

    // Changed rows are measured again when in view (a column widens, never narrows, for them).
    void cellsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
    {
        if (!topLeft.isValid() || topLeft.parent().isValid())
            return;
        const int size = int(m_measured.size());
        const int first = qBound(0, topLeft.row(), size);
        const int last = qBound(first, bottomRight.row() + 1, size);
        std::fill(m_measured.begin() + first, m_measured.begin() + last, false);
        settleSoon();
    }

    void settleSoon()
    {
        if (m_pending || !m_model)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, &ColumnFitter::settle, Qt::QueuedConnection);
    }

    void settle()
    {
        m_pending = false;
        // A grid being destroyed is a plain widget by now, while its model still says it resets.
        if (!m_model || !qobject_cast<QTableView *>(parent()))
            return;
        const int columns = qMax(0, m_model->columnCount());
        const size_t rows = size_t(qMax(0, m_model->rowCount()));
        if (m_afresh || m_cells.size() != size_t(columns) || m_measured.size() != rows) {
            m_afresh = false;
            m_cells.assign(size_t(columns), 0);
            m_measured.assign(rows, false);
            m_textWidths.resize(size_t(columns));
            m_nameColumn = m_fill >= 0 && m_fill < columns ? m_fill : nameColumn(*m_model);
            const QHeaderView *header = m_grid->horizontalHeader();
            m_headings.resize(size_t(columns));
            for (int column = 0; column < columns; ++column)
                m_headings[size_t(column)] = header->sectionSizeHint(column);
        }
        measureShown();
        apply();
    }

    // Measures the rows in view and a few around them (a page of 16 rows at least, so that a
    // grid not laid out yet measures a screenful) that are not measured yet.
    void measureShown()
    {
        const QHeaderView *rows = m_grid->verticalHeader();
        const int count = qMin(rows->count(), int(m_measured.size()));
        if (count <= 0)
            return;
        const int height = m_grid->viewport()->height();
        int first = rows->visualIndexAt(0);
        // Scrolled past the rows left after a reset: the view moves back to the last page.
        if (first < 0)
            first = qMax(0, count - MinimumPage);
        int last = rows->visualIndexAt(height - 1);
        if (last < 0)
            last = count - 1;
        last = qMin(count - 1, qMax(last, first + MinimumPage - 1) + Margin);
        for (int visual = qMax(0, first - Margin); visual <= last; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (row < 0 || row >= count || m_measured[size_t(row)] || rows->isSectionHidden(row))
                continue;
            measureRow(row);
            m_measured[size_t(row)] = true;
        }
    }

    // The row's cells as the grid itself sizes them.
    void measureRow(int row)
    {
        m_grid->ensurePolished();
        const QHeaderView *header = m_grid->horizontalHeader();
        const int line = m_grid->showGrid() ? 1 : 0;
        for (int column = 0; column < int(m_cells.size()); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex index = m_model->index(row, column);
            int width = cellWidth(column, index);
            if (m_grid->isPersistentEditorOpen(index))
                if (const QWidget *editor = m_grid->indexWidget(index))
                    width = qMax(width, qBound(editor->minimumWidth(), editor->sizeHint().width(),
                                               editor->maximumWidth()));
            m_cells[size_t(column)] = qMax(m_cells[size_t(column)], width + line);
        }
    }

    // The width the grid gives a cell. A plain text cell (no font, icon or check of its own)
    // is as wide as any other of its column with that text: each text is laid out once, so a
    // list read again after a save measures little anew.
    int cellWidth(int column, const QModelIndex &index)
    {
        const QVariant text = index.data(Qt::DisplayRole);
        const bool plain =
            text.typeId() == QMetaType::QString && !index.data(Qt::FontRole).isValid() &&
            !index.data(Qt::DecorationRole).isValid() && !index.data(Qt::CheckStateRole).isValid();
        if (!plain)
            return m_grid->sizeHintForIndex(index).width();
        QHash<QString, int> &widths = m_textWidths[size_t(column)];
        const QString key = text.toString();
        const auto known = widths.constFind(key);
        if (known != widths.cend())
            return *known;
        const int width = m_grid->sizeHintForIndex(index).width();
        widths.insert(key, width);
        return width;
    }

    void apply()
    {
        QHeaderView *header = m_grid->horizontalHeader();
        header->setStretchLastSection(false);
        const int columns = int(m_cells.size());
        std::vector<int> widths(static_cast<size_t>(columns));
        int others = 0;
        for (int column = 0; column < columns; ++column) {
            if (header->isSectionHidden(column))
                continue;
            const size_t at = size_t(column);
            const int least = at < m_least.size() ? m_least[at] : 0;
            widths[at] = qMax(qMax(least, m_headings[at]), m_cells[at]);
            if (column != m_nameColumn)
                others += widths[at];
        }
        if (m_nameColumn >= 0 && m_nameColumn < columns)
            widths[size_t(m_nameColumn)] =
                qMax(widths[size_t(m_nameColumn)], m_grid->viewport()->width() - others);
        for (int column = 0; column < columns; ++column)
            if (!header->isSectionHidden(column) &&
                header->sectionSize(column) != widths[size_t(column)])
                header->resizeSection(column, widths[size_t(column)]);
    }

    // Rows measured above and below those in view, so that a step of the arrow keys finds
    // them measured.
    static constexpr int Margin = 4;
    static constexpr int MinimumPage = 16;

    QTableView *m_grid;
    QPointer<QAbstractItemModel> m_model;
    std::vector<int> m_least;
    int m_fill = -1;
    int m_nameColumn = -1;        // the column that takes the room left
    std::vector<int> m_cells;     // the widest cell measured, per column
    std::vector<int> m_headings;  // the heading's width, per column
    std::vector<bool> m_measured; // per row of the model
    // The width of each plain text met, per column: the grid's font and delegate stay.
    std::vector<QHash<QString, int>> m_textWidths;
    bool m_afresh = true;   // measure every row again
    bool m_pending = false; // a settle is queued
};

} // namespace

void FitGridColumns(QTableView *grid, const std::vector<int> &least, int fill)
{
    // The fitter has no meta-object of its own: found by its name, it is ours.
    auto *fitter = dynamic_cast<ColumnFitter *>(
        grid->findChild<QObject *>(QStringLiteral("ColumnFitter"), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new ColumnFitter(grid);
    fitter->follow(least, fill);
}

} // namespace core
