// The fit of a list grid's columns on a list of thousands of rows: it reads the rows in view
// and a few around them once each (a reset, a scroll, an insert or a change reads only what it
// brings into view, a burst of them once), and the headings and the widest cell shown stay
// whole whatever brought them.
#include "core/forms/gridcolumns.h"
#include "testsupport/screenwalk.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int ListRows = 5000;
const QString LongDate = QStringLiteral("25 พฤศจิกายน 2569");

// A purchase list of many rows, its texts made from each row's number, with cells set by hand
// on top; it notes the rows and columns whose text was asked for.
class CountedLines : public QAbstractTableModel {
public:
    enum Column { No, Day, Name, Value, Columns };

    explicit CountedLines(int rows)
    {
        for (int row = 0; row < rows; ++row)
            m_lines.push_back(m_next++);
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_lines.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : Columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        rowsRead.insert(index.row());
        ++cellsRead;
        const int line = m_lines[size_t(index.row())];
        const auto set = m_set.constFind({line, index.column()});
        if (set != m_set.constEnd())
            return *set;
        switch (index.column()) {
        case No:
            return QString::number(line + 1);
        case Day:
            return QStringLiteral("%1/11/2569").arg(line % 28 + 1);
        case Name:
            return QStringLiteral("อาหาร %1").arg(line % 20 + 1);
        default:
            return QStringLiteral("%1.00").arg(line % 900 + 100);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const QStringList headings{QStringLiteral("รหัส"), QStringLiteral("วันที่ซื้อ"),
                                          QStringLiteral("ชื่อสินค้า"),
                                          QStringLiteral("มูลค่าสินค้ารวมทั้งสิ้น (บาท)")};
        return headings.value(section);
    }

    void setText(int row, int column, const QString &text)
    {
        m_set.insert({m_lines[size_t(row)], column}, text);
        emit dataChanged(index(row, column), index(row, column));
    }
    // A new line at `row`, its value `value`.
    void insertLine(int row, const QString &value)
    {
        beginInsertRows({}, row, row);
        m_lines.insert(m_lines.begin() + row, m_next);
        m_set.insert({m_next++, Value}, value);
        endInsertRows();
    }
    // The rows read again; with `setTexts` false, the texts set by hand are gone.
    void readAgain(bool setTexts = true)
    {
        beginResetModel();
        if (!setTexts)
            m_set.clear();
        endResetModel();
    }
    // Every row changed at once, as a model given another way of showing its values says.
    void changeAll() { emit dataChanged(index(0, 0), index(rowCount() - 1, Columns - 1)); }
    void forget() const
    {
        rowsRead.clear();
        cellsRead = 0;
    }

    mutable std::set<int> rowsRead;
    mutable int cellsRead = 0;

private:
    std::vector<int> m_lines; // each row's line
    int m_next = 0;
    QHash<QPair<int, int>, QString> m_set;
};

// A list grid as a purchase page shows it, about 20 rows high, its columns fitted.
struct ListGrid {
    explicit ListGrid(int rows) : lines(rows)
    {
        grid.verticalHeader()->setDefaultSectionSize(22);
        grid.resize(1000, 480);
        grid.setModel(&lines);
        core::FitGridColumns(&grid);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents(); // laid out and painted
        lines.forget();
    }
    // The rows in view: the first and the last.
    std::pair<int, int> shown() const
    {
        const QHeaderView *rows = grid.verticalHeader();
        const int last = rows->visualIndexAt(grid.viewport()->height() - 1);
        return {rows->visualIndexAt(0), last >= 0 ? last : rows->count() - 1};
    }
    int shownCount() const { return shown().second - shown().first + 1; }
    void scrollTo(int row) { grid.verticalScrollBar()->setValue(row); }
    // The fit measures once what changed is over: its queued call runs, the grid not painted.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    CountedLines lines;
    QTableView grid;
};

// The headings and the cells in view that their columns cut, with the width each needs.
std::string cutCells(const ListGrid &list)
{
    const QTableView &grid = list.grid;
    const QAbstractItemView &view = grid; // the width a cell wants is public there
    QStringList cut;
    for (int column = 0; column < list.lines.columnCount(); ++column) {
        const int width = grid.columnWidth(column);
        const int heading = grid.horizontalHeader()->sectionSizeHint(column);
        if (width < heading)
            cut << QStringLiteral("heading %1: %2 of %3 pixels")
                       .arg(column)
                       .arg(width)
                       .arg(heading);
        for (int row = list.shown().first; row <= list.shown().second; ++row) {
            const QModelIndex cell = list.lines.index(row, column);
            const int needed = view.sizeHintForIndex(cell).width() + (grid.showGrid() ? 1 : 0);
            if (width < needed)
                cut << QStringLiteral("row %1 \"%2\": %3 of %4 pixels")
                           .arg(row)
                           .arg(cell.data().toString())
                           .arg(width)
                           .arg(needed);
        }
    }
    return cut.join(u'\n').toStdString();
}

int columnsWidth(const QTableView &grid)
{
    int sum = 0;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        sum += grid.columnWidth(column);
    return sum;
}

} // namespace

// What each happening reads of 5,000 rows (measuring every row again, or up to a thousand of
// them in each column, reads far more): the rows in view and a few more after a reset, each
// once after a burst of resets and changes, the rows scrolled into view, the one row inserted
// or changed in view, nothing for a change out of view.
TEST(GridColumns, ReadsTheRowsShownOnceEach)
{
    ListGrid list(ListRows);
    CountedLines &lines = list.lines;
    const int page = list.shownCount();
    ASSERT_GE(page, 15) << "the grid shows a page of rows";
    const auto settled = [&lines] {
        ListGrid::settle();
        return lines.rowsRead;
    };
    // The first and the last row read (-1: none).
    const auto lowest = [&lines] { return lines.rowsRead.empty() ? -1 : *lines.rowsRead.begin(); };
    const auto highest = [&lines] {
        return lines.rowsRead.empty() ? -1 : *lines.rowsRead.rbegin();
    };

    lines.readAgain();
    settled();
    EXPECT_FALSE(lines.rowsRead.empty()) << "a reset measures the rows in view";
    EXPECT_LE(lines.rowsRead.size(), size_t(page + page / 2)) << "a reset measures what is shown";
    EXPECT_LT(highest(), page + page / 2);

    lines.forget();
    lines.readAgain();
    lines.changeAll();
    lines.readAgain();
    lines.changeAll();
    settled();
    EXPECT_LE(lines.rowsRead.size(), size_t(page + page / 2)) << "a burst measures what is shown";
    EXPECT_EQ(lines.cellsRead, int(lines.rowsRead.size()) * CountedLines::Columns)
        << "each row once";

    lines.forget();
    list.scrollTo(1);
    EXPECT_LE(settled().size(), 1u) << "a row down measures at most the row come into view";

    lines.forget();
    list.scrollTo(ListRows / 2);
    EXPECT_LE(settled().size(), size_t(2 * page)) << "a jump measures the page shown";
    EXPECT_GE(lowest(), ListRows / 2 - page);
    EXPECT_LE(highest(), ListRows / 2 + 2 * page);

    lines.forget();
    list.scrollTo(1);
    list.scrollTo(ListRows / 2);
    EXPECT_TRUE(settled().empty()) << "rows measured once are not read again";

    const int inView = list.shown().first + 2;
    lines.forget();
    lines.insertLine(inView, QStringLiteral("12,345.00"));
    EXPECT_EQ(settled(), std::set<int>{inView}) << "an insert in view measures its row";

    lines.forget();
    lines.setText(inView + 1, CountedLines::Name, QStringLiteral("อาหารสุกรขุนพิเศษ"));
    lines.setText(inView + 1, CountedLines::Value, QStringLiteral("3,000.00"));
    EXPECT_EQ(settled(), std::set<int>{inView + 1}) << "a change measures its row";
    // Each cell read once; the two new texts once more, laid out by the grid (a text met
    // before is not laid out again).
    EXPECT_EQ(lines.cellsRead, CountedLines::Columns + 2) << "once";

    lines.forget();
    lines.setText(10, CountedLines::Name, QStringLiteral("อาหารสุกรขุนพิเศษ"));
    EXPECT_TRUE(settled().empty()) << "a change out of view waits until it is shown";

    lines.forget();
    lines.insertLine(10, QStringLiteral("12,345.00"));
    EXPECT_EQ(settled().count(10), 0u) << "an insert out of view waits until it is shown";
    EXPECT_LE(lines.rowsRead.size(), 1u) << "at most the row pushed into view is measured";
}

// On a list of 5,000 rows with its widest texts far down, at each happening (scrolls, an insert,
// a change, a resize, a reset) the headings and every cell in view are whole (the long Thai
// date too), a cell made narrower leaves its column as wide while the rows stay, a reset
// measures afresh, and the name column takes the room the others leave.
TEST(GridColumns, HeadingsAndTheWidestCellShownStayWhole)
{
    ListGrid list(ListRows);
    CountedLines &lines = list.lines;
    const QTableView &grid = list.grid;
    const int farDown = 3000;
    lines.setText(farDown, CountedLines::Day, LongDate);
    lines.setText(farDown + 40, CountedLines::Value, QStringLiteral("1,234,567,890.00"));
    ListGrid::settle();
    const int fill = CountedLines::Name;

    EXPECT_EQ(cutCells(list), "") << "as first shown";
    EXPECT_EQ(columnsWidth(grid), grid.viewport()->width()) << "the name column fills the row";
    const int shortDay = grid.columnWidth(CountedLines::Day);

    struct Step {
        const char *what;
        std::function<void()> act;
    };
    const int inView = farDown + 2;
    // clang-format off
    const Step steps[] = {
        {"scrolled to the long date", [&] { list.scrollTo(farDown - 5); }},
        {"scrolled to the wide value", [&] { list.scrollTo(farDown + 30); }},
        {"back to the long date", [&] { list.scrollTo(farDown - 1); }},
        {"a wider line inserted in view",
         [&] { lines.insertLine(inView, QStringLiteral("98,765,432,109.00")); }},
        {"a cell in view made wider",
         [&] { lines.setText(inView + 1, CountedLines::No, QStringLiteral("1234567890123")); }},
        {"the rows read again", [&] { lines.readAgain(); }},
        {"the grid made taller",
         [&] { list.grid.resize(1000, 700); QCoreApplication::processEvents(); }},
        {"a larger font: the texts met are laid out again",
         [&] {
             QFont font = list.grid.font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             list.grid.setFont(font);
             QCoreApplication::processEvents();
         }},
    };
    // clang-format on
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ListGrid::settle();
        EXPECT_EQ(cutCells(list), "");
        EXPECT_GE(columnsWidth(grid), grid.viewport()->width());
        EXPECT_GE(grid.columnWidth(fill), grid.horizontalHeader()->sectionSizeHint(fill));
    }
    ASSERT_TRUE(testsupport::SaveScreenshot(list.grid, QStringLiteral("GridColumns_longdate")));
    const int longDay = grid.columnWidth(CountedLines::Day);
    EXPECT_GT(longDay, shortDay) << "the long date widened its column";

    const int wideNo = grid.columnWidth(CountedLines::No);
    lines.setText(inView + 1, CountedLines::No, QStringLiteral("7"));
    ListGrid::settle();
    EXPECT_EQ(grid.columnWidth(CountedLines::No), wideNo) << "a narrower cell never narrows";

    lines.readAgain(false);
    list.scrollTo(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cutCells(list), "") << "read again";
    EXPECT_LT(grid.columnWidth(CountedLines::No), wideNo) << "a reset measures afresh";
    EXPECT_LT(grid.columnWidth(CountedLines::Day), longDay);
    EXPECT_EQ(columnsWidth(grid), grid.viewport()->width());
}
