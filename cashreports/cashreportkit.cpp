/*
 * Shared helpers for the cash report family: pig type captions and the product codes of each type,
 * the summing of pig head, kilogram and value figures into cells, and the building of column
 * report text lines and layout file values. Every text line goes through WriteCells, which closes
 * each cell with "|" and ends the line through WriteReportLine, advancing the caller's line
 * counter. The hog line, date heading and layout helpers build on it. The layout helpers all end
 * in SetColumnLayout, fed by ColumnFormat for the widths and by the date and printed row builders
 * for the header rows.
 */
#include "cashreports/cashreportkit.h"

#include "core/global.h"
#include "core/numformat.h"
#include "core/product.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "reporting/textreport.h"

#include <QDir>

namespace cashreports {

namespace fld = farmtables::fld;

QString PigTypeCaption(int type)
{
    // Built once on first call and indexed by type - 1, so the order must follow the type check
    // boxes.
    static const std::array<QString, PigTypeCount> captions{
        QStringLiteral("แม่สาวทดแทน"),  QStringLiteral("แม่พันธุ์คัดทิ้ง"),
        QStringLiteral("พ่อพันธุ์ทดแทน"),  QStringLiteral("พ่อพันธุ์คัดทิ้ง"),
        QStringLiteral("สุกรหย่านม"),    QStringLiteral("สุกรอนุบาล"),
        QStringLiteral("สุกรขุน"),       QStringLiteral("สุกรแกรนคัดขาย"),
        QStringLiteral("สุกรตายขายซาก")};
    // Types outside 1 to 9, such as 0 or 10, give an empty caption instead of reading past the
    // array.
    return type >= 1 && type <= PigTypeCount ? captions[size_t(type - 1)] : QString();
}

QList<int> PigTypeProducts(const QString &farmFolder, int type)
{
    QList<int> codes;
    // An out-of-range type returns an empty list before any database access.
    if (type < 1 || type > PigTypeCount)
        return codes;
    db::Query q(farmFolder);
    q.setReadOnly(true);
    // The product class is FirstPig + type - 1, so type 1 selects class FirstPig and type 9
    // selects FirstPig + 8. The codes come back in ascending order.
    const auto rows =
        q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ? order by %1")
                        .arg(fld::ProdCode, farmtables::File::Product, fld::ProdClass),
                    {farmtables::ProductClass::FirstPig + type - 1});
    for (const QVariantList &row : rows)
        codes << row.value(0).toInt();
    return codes;
}

void HogCell::Add(double amount, double perAmount, double totalValue)
{
    // Each amount is rounded before it is added, so heads stays a whole count. Kilograms and value
    // are summed as given.
    heads += core::Round(amount);
    kilos += perAmount;
    value += totalValue;
}

// Merges only the raw sums. The derived figures of the result are stale until Complete is called
// again.
void HogCell::Add(const HogCell &other)
{
    heads += other.heads;
    kilos += other.kilos;
    value += other.value;
}

void HogCell::Complete()
{
    // A divisor of 0 or less yields 0, not a division by zero. For example, 10 heads, 1,050 kg and
    // value 52,500 give an average weight of 105, 50 per kilogram and 5,250 per head; 0 heads
    // gives 0 for both the average weight and the price per head.
    auto safe = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    avgWeight = safe(kilos, double(heads));
    perKilo = safe(value, kilos);
    perHead = safe(value, double(heads));
}

void WriteHogLines(reporting::ReportTextFile &file, int &line, const QString &name,
                   const HogCell *cells, int columns, const QString &headsFormat)
{
    // The name line carries no value cells.
    WriteCells(file, line, name, {});
    struct Row {
        const char *caption;
        QString format;
        // A pointer to member lets one loop format five different figures, each read as
        // cells[c].*figure.
        double HogCell::*figure;
    };
    QStringList heads;
    // Heads is formatted apart from the others because it is an integer and uses the caller's
    // format.
    for (int c = 0; c < columns; ++c)
        heads << core::FormatFloat(headsFormat, double(cells[c].heads));
    WriteCells(file, line, QStringLiteral("     จำนวนตัว"), heads);
    // Kilograms, value and price per head show one decimal; average weight and price per kilogram
    // show two.
    const Row rows[] = {{"     กิโลกรัม", QStringLiteral("#,##0.0"), &HogCell::kilos},
                        {"     มูลค่ารวม", QStringLiteral("#,##0.0"), &HogCell::value},
                        {"     น้ำหนักเฉลี่ย", QStringLiteral("#,##0.00"), &HogCell::avgWeight},
                        {"     ราคา/กิโลกรัม", QStringLiteral("#,##0.00"), &HogCell::perKilo},
                        {"     ราคา/ตัว", QStringLiteral("#,##0.0"), &HogCell::perHead}};
    for (const Row &row : rows) {
        QStringList texts;
        for (int c = 0; c < columns; ++c)
            texts << core::FormatFloat(row.format, cells[c].*row.figure);
        WriteCells(file, line, QString::fromUtf8(row.caption), texts);
    }
}

QString UnitCellText(const QString &typed)
{
    // The text is cut to 12 characters first, then upper-cased.
    return typed.left(UnitNameFieldSize).toUpper();
}

bool FarmChosen(const core::GlobalContext &ctx)
{
    // The checks short-circuit, so the folder is looked up on disk only when the other fields are
    // set.
    return ctx.HerdRef > 0 && !ctx.FarmName.isEmpty() && !ctx.zqFarmFilePath.isEmpty() &&
           QDir(ctx.zqFarmFilePath).exists();
}

QString DateCell(int style, double date)
{
    return ZqDate::ThaiDateText(style, date);
}

DateCells PeriodDateCells(const reporting::ReportPeriods &periods, bool withTotal)
{
    DateCells cells;
    // Periods are indexed from 1 to n.
    for (int j = 1; j <= periods.n; ++j) {
        cells.starts << DateCell(1, periods.start[size_t(j)]);
        cells.ends << DateCell(1, periods.end[size_t(j)]);
    }
    // The total column runs from the first day of period 1 to the last day of period n.
    if (withTotal) {
        cells.starts << DateCell(1, periods.FirstDay());
        cells.ends << DateCell(1, periods.LastDay());
    }
    return cells;
}

DateCells SummaryDateCells(const reporting::ReportPeriods &p)
{
    // Month periods use style 3. In the multi-period case their start cells stay empty, while
    // other units keep both dates in style 1.
    const bool months = p.unit == reporting::ScanRep::PeriodUnit::Months;
    const int style = months ? 3 : 1;
    DateCells cells;
    // A single period gets only its own start and end, with no total column.
    if (p.n == 1) {
        cells.starts << DateCell(style, p.start[1]);
        cells.ends << DateCell(style, p.end[1]);
        return cells;
    }
    for (int j = 1; j <= p.n; ++j) {
        cells.starts << (months ? QString() : DateCell(style, p.start[size_t(j)]));
        cells.ends << DateCell(style, p.end[size_t(j)]);
    }
    cells.starts << DateCell(style, p.FirstDay());
    cells.ends << DateCell(style, p.LastDay());
    return cells;
}

void SetColumnLayout(reporting::TRepIniFile &ini, const QString &layoutPath, int headerRows,
                     int colCount, const QString &colFormat, const QStringList &left,
                     const QStringList &right)
{
    ini.SetIniFileName(layoutPath);
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(headerRows);
    ini.SetColCount(colCount);
    ini.SetColFormat(colFormat);
    ini.SetLeftHeader(left);
    ini.SetRightHeader(right);
}

void SetPeriodColumnsLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                            const QString &title, const reporting::ReportPeriods &periods,
                            const PeriodColumns &columns, const QString &scopeRow,
                            const QString &programRow)
{
    const int n = periods.n;
    // The value columns are the n periods plus a total column, except when n is 1 and totalAlone
    // is false. For example, n = 4 gives 5 value columns (6 with the caption); n = 1 without
    // totalAlone gives 1.
    const int valueColumns = n == 1 && !columns.totalAlone ? n : n + 1;
    SetColumnLayout(
        ini, layoutPath, 3, valueColumns + 1,
        ColumnFormat(columns.captionWidth, QLatin1Char('<'), valueColumns, columns.width),
        {title, PeriodRangeRow(periods.FirstDay(), periods.LastDay()), scopeRow}, {programRow});
}

void WriteDateHeading(reporting::ReportTextFile &file, int &line,
                      const reporting::ReportPeriods &periods, const QString &startsCaption,
                      const QString &endsCaption)
{
    // The heading always includes the total column.
    const DateCells dates = PeriodDateCells(periods, true);
    WriteCells(file, line, startsCaption, dates.starts);
    WriteCells(file, line, endsCaption, dates.ends);
    reporting::WriteReportLine(file, line);
}

void SetSummaryLayout(reporting::TRepIniFile &ini, const QString &layoutPath, const QString &title,
                      const reporting::ReportPeriods &periods, const core::GlobalContext &ctx)
{
    const int n = periods.n;
    // n = 1 gives the caption column and one 12-wide column. n = 3 gives the caption column, three
    // 12-wide columns and one 15-wide total column, 5 in all.
    SetColumnLayout(ini, layoutPath, 4, n == 1 ? n + 1 : n + 2,
                    ColumnFormat(35, QLatin1Char('<'), n, 12, n > 1 ? 1 : 0, 15),
                    {title, PeriodRangeRow(periods.FirstDay(), periods.LastDay()),
                     reporting::ReportScopeLine(ctx)},
                    {StockReportTitleRow(), PrintedRow(ctx)});
}

void WriteCells(reporting::ReportTextFile &file, int &line, const QString &first,
                const QStringList &cells)
{
    // The first cell and every value cell are closed with "|"; an empty list writes the first cell
    // alone.
    file.Write(first + QLatin1Char('|'));
    for (const QString &cell : cells)
        file.Write(cell + QLatin1Char('|'));
    reporting::WriteReportLine(file, line);
}

QString AmountOrDot(double value)
{
    QString text;
    reporting::RepFormHelpers::FormatAmountOrDot(text, value);
    return text;
}

QString FarmPrintedRow(const core::GlobalContext &ctx)
{
    return QStringLiteral("ฟาร์ม: ") + ctx.FarmName + QStringLiteral(" พิมพ์เมื่อ: ") +
           ZqDate::ThaiDateText(1, ctx.today);
}

QString PrintedRow(const core::GlobalContext &ctx)
{
    return QStringLiteral("พิมพ์เมื่อ: ") + ZqDate::ThaiDateText(1, ctx.today);
}

QString PeriodRangeRow(double first, double last)
{
    return ZqDate::ThaiDateText(1, first) + QLatin1Char('-') + ZqDate::ThaiDateText(1, last);
}

QString ColumnFormat(int captionWidth, QChar captionMark, int columns, int width, int extra,
                     int lastWidth)
{
    // For example, (20, '<', 3, 10) gives "<20|10|10|10", and extra 1 with lastWidth 15 appends
    // "|15".
    QString format = QString(captionMark) + QString::number(captionWidth);
    for (int c = 0; c < columns; ++c)
        format += QLatin1Char('|') + QString::number(width);
    for (int c = 0; c < extra; ++c)
        format += QLatin1Char('|') + QString::number(lastWidth);
    return format;
}

QString CashReportTitleRow()
{
    return core::productCaption() + QStringLiteral("Ulvendra: ");
}

QString StockReportTitleRow()
{
    // The version of the cash and stock report program, not of the main program.
    constexpr double StockReportsVersion = 3.0;
    // The fixed version is formatted to two decimals, giving "3.00".
    return core::productCaption() + QStringLiteral(" Ulvendra: v ") +
           core::FormatFixed(StockReportsVersion, 2);
}

} // namespace cashreports
