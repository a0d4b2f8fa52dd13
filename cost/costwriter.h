#pragma once

#include "cost/unitcostdef.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace reporting {
class TextReport;
}

// The report text of the cost and expense statements in the column markup: every cell ends
// with "|", a page ends with a line holding only the form feed.
namespace cost {

// A money or count value: "#,##0.0" above 0, "." otherwise.
QString CostNumber(double value);
// "#,##0.0" whatever the sign (a figure that is always printed).
QString SignedCostNumber(double value);

// The cost statements' lines and pages on the report kit's text writer.
class CostTextWriter {
public:
    explicit CostTextWriter(reporting::TextReport &report) : m_report(report) {}
    void line(const QString &cells);
    void page();
    // The two header rows: "|" and the start dates, "|" and the end dates (style 2).
    void periodHeader(const PeriodRecord &periods, int columnCount);
    // One printed line: five blanks, the caption, "|" and the values of the columns.
    void valueLine(const QString &caption, const std::function<double(int column)> &value,
                   int firstColumn, int lastColumn,
                   const std::function<QString(double)> &format = CostNumber);

private:
    reporting::TextReport &m_report;
};

namespace UcostProc {
using LineFormat = std::function<QString(int line, double value)>;
// Every group of the layout: its title, its lines over columns first..last, and after a
// group that ends a page the form feed and (unless it is the last) the header again. Values
// print as CostNumber unless `format` says otherwise for a line.
void WriteGroups(CostTextWriter &out, const CostLayout &layout,
                 const std::function<double(int line, int column)> &value, int first, int last,
                 const std::function<void()> &header, const LineFormat &format = {});
// Group totals of columns first..last from the table, count and summary lines left out.
void AddGroupTotals(CostLayout &layout, const std::function<double(int line, int column)> &value,
                    int first, int last);
// One table with period columns: the expense summary page, then every group.
void WriteCostReport(CostTextWriter &out, CostLayout &layout, const CostLineTable &table,
                     const PeriodRecord &periods, int columnCount);
// A comparison with a column per unit, in pages of 12 columns.
void WriteCompareReport(CostTextWriter &out, CostLayout &layout, const UcostState &def);
// The section statements of report 210.
void WriteSections(CostTextWriter &out, UcostState &def);
} // namespace UcostProc

} // namespace cost
