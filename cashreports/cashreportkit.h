#pragma once

#include "reporting/reportfile.h"
#include "reporting/reportperiods.h"
#include "reporting/reportrun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The cash report family's kit, on top of the report kit (reporting/reportkit.h): what the
// pig, feed, input and stock reports of the cash report menu share: the nine pig types, the
// figures of one pig cell, the date and number cells and the program rows of their layout
// files.
namespace cashreports {

// The pig types a farm buys and sells, in the order of the type check boxes (1 to 9).
constexpr int PigTypeCount = 9;
QString PigTypeCaption(int type);
// Each pig type is the farm's pig product of one class (617 gilts to 625 carcasses); the
// product codes of that class in the farm's catalogue.
QList<int> PigTypeProducts(const QString &farmFolder, int type);

// The most periods a column report of the menu holds; a stored count above is cut to it.
constexpr int MaxReportPeriods = 12;
// Whether a stored date lies in [start, end], both whole days.
inline bool InDays(double date, double start, double end)
{
    return date >= start && date < end + 1;
}

// The last line a page of the price lists (reports 217 and 218) holds.
constexpr int PriceListPageEnd = 35;

// Head count, kilograms and value of the pigs of one type in one column, with the three
// figures derived from them.
struct HogCell {
    qint64 heads = 0;
    double kilos = 0;
    double value = 0;
    double avgWeight = 0;
    double perKilo = 0;
    double perHead = 0;

    void Add(double amount, double perAmount, double totalValue);
    void Add(const HogCell &other);
    // Average weight, price per kilogram and per head; 0 where the divisor is not above 0.
    void Complete();
};

// The seven lines of one pig type: its name, then head count (`headsFormat`), kilograms,
// value, average weight, price per kilogram and per head over `columns` columns.
void WriteHogLines(reporting::ReportTextFile &file, int &line, const QString &name,
                   const HogCell *cells, int columns, const QString &headsFormat);

// A unit name typed into a unit grid cell: upper-cased and cut to the unit name's field
// size (12 characters), so every stored name can be typed and found.
constexpr int UnitNameFieldSize = 12;
QString UnitCellText(const QString &typed);

// Whether a farm is chosen (herd reference above 0, a farm name) and its folder exists.
bool FarmChosen(const core::GlobalContext &ctx);

// A date cell of the column reports.
QString DateCell(int style, double date);
// The start and end date cells of a column heading in style 1: periods 1..n, then the
// total column (start of period 1, end of period n) when `withTotal`.
struct DateCells {
    QStringList starts;
    QStringList ends;
};
DateCells PeriodDateCells(const reporting::ReportPeriods &periods, bool withTotal);
// The heading dates of the mixing and purchase summaries: month periods in style 3 with the
// starts left empty, others in style 1; one period alone has no total column.
DateCells SummaryDateCells(const reporting::ReportPeriods &periods);
// A cell of the column markup: the text and its closing "|".
inline QString ColumnCell(const QString &text)
{
    return text + QLatin1Char('|');
}
// A line: the first cell, then the cells.
void WriteCells(reporting::ReportTextFile &file, int &line, const QString &first,
                const QStringList &cells);
// A number through a Delphi format, "." when it comes to 0.00 at two decimals.
QString AmountOrDot(double value);

// The values of a column report's layout file: default alignment ">", the header rows,
// the columns and the left and right header rows.
void SetColumnLayout(reporting::TRepIniFile &ini, const QString &layoutPath, int headerRows,
                     int colCount, const QString &colFormat, const QStringList &left,
                     const QStringList &right);

// The columns of the price and sale reports (217, 218, 254): the caption column, then the
// periods' columns and the total column, of `width`; with one period the total column only
// when `totalAlone`.
struct PeriodColumns {
    int captionWidth = 0;
    int width = 0;
    bool totalAlone = true;
};
// Their layout: 3 header rows, title, date range and `scopeRow` on the left, `programRow`
// on the right.
void SetPeriodColumnsLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                            const QString &title, const reporting::ReportPeriods &periods,
                            const PeriodColumns &columns, const QString &scopeRow,
                            const QString &programRow);
// Their text heading: the periods' start dates after `startsCaption`, the end dates after
// `endsCaption` (with the total column), then a line.
void WriteDateHeading(reporting::ReportTextFile &file, int &line,
                      const reporting::ReportPeriods &periods, const QString &startsCaption,
                      const QString &endsCaption);

// The layout of the mixing and purchase summaries: 4 header rows, the caption column, the
// period columns and, with more than one period, the total column; title, date range and
// scope on the left, the program and printed rows on the right.
void SetSummaryLayout(reporting::TRepIniFile &ini, const QString &layoutPath, const QString &title,
                      const reporting::ReportPeriods &periods, const core::GlobalContext &ctx);

// "ฟาร์ม: " + farm + " พิมพ์เมื่อ: " + the working date (reports 216 to 219).
QString FarmPrintedRow(const core::GlobalContext &ctx);
// "พิมพ์เมื่อ: " + the working date (reports 250 to 257).
QString PrintedRow(const core::GlobalContext &ctx);
// The first and the last day in style 1 joined by "-".
QString PeriodRangeRow(double first, double last);
// A column format: the caption column, then `columns` columns of `width`, then the extra
// columns of `lastWidth` (none when `extra` is 0).
QString ColumnFormat(int captionWidth, QChar captionMark, int columns, int width, int extra = 0,
                     int lastWidth = 0);

// The program title row (first right header row) of reports 215 to 219: the product
// caption and "Ulvendra: ".
QString CashReportTitleRow();
// The program title row of the stock and trading reports 250 to 257: the product caption,
// " Ulvendra: v " and the report program's version, 3.00.
QString StockReportTitleRow();

} // namespace cashreports
