#include "core/forms/gridcolumns.h"

#include "db/table.h"
#include "db/tablemodel.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTableView>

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

// Fits the grid's columns whenever its rows, its cells or its size change.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("ColumnFitter"));
        grid->viewport()->installEventFilter(this);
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
                connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::fit);
                connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::fit);
                connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::fit);
                connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::fit);
                connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::fit);
            }
        }
        fit();
    }

    void fit()
    {
        // A grid being destroyed is a plain widget by now, while its model still says it resets.
        if (m_fitting || !m_model || !qobject_cast<QTableView *>(parent()))
            return;
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        QHeaderView *header = m_grid->horizontalHeader();
        header->setStretchLastSection(false);
        const int columns = m_model->columnCount();
        const int fill = m_fill >= 0 && m_fill < columns ? m_fill : nameColumn(*m_model);
        const QAbstractItemView *view = m_grid; // the width a column's cells want is public there
        std::vector<int> widths(size_t(qMax(0, columns)));
        int others = 0;
        for (int column = 0; column < columns; ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int least = size_t(column) < m_least.size() ? m_least[size_t(column)] : 0;
            widths[size_t(column)] =
                qMax(qMax(least, header->sectionSizeHint(column)), view->sizeHintForColumn(column));
            if (column != fill)
                others += widths[size_t(column)];
        }
        if (fill >= 0)
            widths[size_t(fill)] = qMax(widths[size_t(fill)], m_grid->viewport()->width() - others);
        for (int column = 0; column < columns; ++column)
            if (!header->isSectionHidden(column) &&
                header->sectionSize(column) != widths[size_t(column)])
                header->resizeSection(column, widths[size_t(column)]);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_grid;
    QPointer<QAbstractItemModel> m_model;
    std::vector<int> m_least;
    int m_fill = -1;
    bool m_fitting = false;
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
