/*
 * Builds the withdrawal watch report. For each product of a list and each unit of a list, it sums
 * the withdrawals per period, optionally divided by the unit's production units counted from the
 * pig inventory. CollectWatch does the counting and gathering into a WatchResult, WriteWatchReport
 * turns that result into paged column-marked text, and SetWatchLayout gives the report settings
 * the matching title and column count. Each table has one row per unit plus a total row, and one
 * column per period plus a total column, all zero-based. One Progress object serves both passes
 * and remembers Esc, so gathering is skipped once counting is stopped.
 */
#include "cost/watchreport.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "cost/costlayout.h"
#include "db/table.h"
#include "farmtables/farmrecords.h"
#include "farmtables/farmtables.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "stock/costdata.h"

#include <QHash>

namespace cost {

namespace {

namespace fld = farmtables::fld;

// Lines on a page, header and title rows included, after which the unit rows break to a new page.
constexpr int LinesBeforeBreak = 32;

// A rows by columns grid of zeros, indexed [row][column].
WatchTable emptyTable(int rows, int columns)
{
    return WatchTable(size_t(rows), std::vector<double>(size_t(columns), 0.0));
}

// Esc holds for the rest of the run.
class Progress {
public:
    // Only a reference to the params is kept, so they must outlive the Progress.
    Progress(core::ProgressWindow *window, const WatchParams &params)
        : m_window(window), m_params(params)
    {
    }
    // Panel calls are skipped when there is no window or after Esc.
    void start(const QString &text, int max)
    {
        if (m_window && !cancelled())
            m_window->StartPanel(m_params.SiteName, m_params.FarmName, QString(), QString(), text,
                                 max);
    }
    void step(int position)
    {
        if (m_window && !cancelled())
            m_window->UpdatePanel(m_params.SiteName, m_params.FarmName, QString(), QString(),
                                  position);
    }
    // Once the window reports Esc, the flag stays set for every later query.
    bool cancelled()
    {
        if (m_window && m_window->Cancelled())
            m_cancelled = true;
        return m_cancelled;
    }
    // Closes the panel however the run leaves, by return or by throw.
    ~Progress()
    {
        if (m_window)
            m_window->ClosePanel();
    }

private:
    core::ProgressWindow *m_window;
    const WatchParams &m_params;
    bool m_cancelled = false;
};

void countProductionUnits(const WatchParams &params, WatchResult &result, core::GlobalContext &ctx,
                          Progress &progress)
{
    const int units = params.Units.count;
    const int n = result.periods.n;
    stock::TCostData data(ctx);
    // A failed open closes the inventory again and raises its failure, so no counts are taken.
    if (!data.OpenPigInventory()) {
        data.ClosePigInventory();
        data.RaiseLastFailure();
    }
    progress.start(QStringLiteral("กำลังนับจำนวนหน่วยผลิตซึ่งต้องใช้เวลานานหน่อยครับ..."), units * n);
    WatchTable &p = result.production;
    int done = 0;
    // Periods run outer and units inner, so progress counts units × n steps, e.g. 3 units over 4
    // periods is 12.
    for (int k = 1; k <= n && !progress.cancelled(); ++k) {
        for (int u = 0; u < units && !progress.cancelled(); ++u) {
            const UnitRecord &unit = params.Units.items[size_t(u)];
            farmtables::TCheckPigRec count;
            // Each count is the pig inventory on the end day of period k.
            data.GetPigInventory(unit.UnitNumber, unit.UnitType, count,
                                 result.periods.end[size_t(k)]);
            const double value = ProductionUnits(count, unit.UnitType);
            p[size_t(u)][size_t(k - 1)] = value;
            // Each value also goes to the unit's total column n, the total row `units` and their
            // corner. E.g. with 2 units and 3 periods, unit 0 in period 2 fills [0][1], [0][3],
            // [2][1] and [2][3].
            p[size_t(u)][size_t(n)] += value;
            p[size_t(units)][size_t(k - 1)] += value;
            p[size_t(units)][size_t(n)] += value;
            progress.step(++done);
        }
    }
    data.ClosePigInventory();
}

// One walk over each unit's dated range of the withdrawals serves every product of the list:
// the products are a predicate on ProdCode.
void collectWithdrawals(const WatchParams &params, db::Table &withdrawals, WatchResult &result,
                        Progress &progress)
{
    const int units = params.Units.count;
    const int n = result.periods.n;
    // Value kinds read TotalValue; quantity kinds read PerAmount.
    const bool byValue = params.Kind == WatchValue || params.Kind == WatchValuePerUnit;
    // A code listed twice maps to its last index, so the earlier product's table stays zero.
    QHash<int, int> productOf; // code -> index in the list
    for (int i = 0; i < params.Products.count; ++i)
        productOf.insert(params.Products.items[size_t(i)].ProdCode, i);
    progress.start(QStringLiteral("กำลังเก็บข้อมูลการเบิกปัจจัยการผลิตอยู่ครับ..."), units);
    // The filter keeps only withdrawals of listed products. The lambda holds productOf by
    // reference, so it is removed below before productOf goes out of scope.
    withdrawals.setOnFilterRecord([&productOf](db::Table &t) {
        return productOf.contains(t.fieldByName(fld::ProdCode).asInteger());
    });
    withdrawals.setFiltered(true);
    for (int u = 0; u < units && !progress.cancelled(); ++u) {
        const int unit = params.Units.items[size_t(u)].UnitNumber;
        // The range covers this unit from the first to the last day of all periods, in the
        // unit-and-date index that OpenTransacFiles sets.
        withdrawals.setRange({unit, result.periods.FirstDay()}, {unit, result.periods.LastDay()});
        const db::Field code = withdrawals.fieldByName(fld::ProdCode);
        const db::Field date = withdrawals.fieldByName(fld::Date);
        const db::Field figure =
            withdrawals.fieldByName(byValue ? fld::TotalValue : fld::PerAmount);
        for (withdrawals.first(); !withdrawals.isEmpty() && !withdrawals.eof();
             withdrawals.next()) {
            const double day = date.asDateTime();
            // Rows outside periods 1..n, or before their period's start in a gap between periods,
            // are skipped.
            const int k = result.periods.PeriodOf(day);
            if (k < 1 || k > n || day < result.periods.start[size_t(k)])
                continue;
            // Every row that passes the filter has a listed code, so the index lookup finds it.
            WatchTable &w = result.figures[size_t(productOf.value(code.asInteger()))];
            w[size_t(u)][size_t(k - 1)] += figure.asFloat();
        }
        progress.step(u + 1);
    }
    withdrawals.cancelRange();
    withdrawals.setFiltered(false);
    withdrawals.setOnFilterRecord({});
    // Totals are summed only after gathering. First each unit's total column is filled, then the
    // total row across every column, so the corner ends up as the grand total.
    for (WatchTable &w : result.figures) {
        for (int u = 0; u < units; ++u) {
            for (int k = 0; k < n; ++k)
                w[size_t(u)][size_t(n)] += w[size_t(u)][size_t(k)];
        }
        for (int c = 0; c <= n; ++c) {
            for (int u = 0; u < units; ++u)
                w[size_t(units)][size_t(c)] += w[size_t(u)][size_t(c)];
        }
        // Per-production-unit kinds then divide every cell, totals included, by the same cell of
        // production, e.g. 50 kg over 25 sows gives 2. A zero count gives 0.
        if (!params.PerProductionUnit())
            continue;
        for (int r = 0; r <= units; ++r) {
            for (int c = 0; c <= n; ++c) {
                const double p = result.production[size_t(r)][size_t(c)];
                w[size_t(r)][size_t(c)] = p > 0 ? w[size_t(r)][size_t(c)] / p : 0;
            }
        }
    }
}

// Each cell ends with the column marker '|'.
QString cell(const QString &text)
{
    return text + QLatin1Char('|');
}

// Zero and negative figures print as a dot.
QString figure(double value)
{
    return value > 0 ? core::FormatFloat(QStringLiteral("#,##0.00"), value) : QStringLiteral(".");
}

// Title row: name, code, then the measure or the baht label of the kind. The default branch covers
// value per production unit.
QString caption(const WatchParams &params, const IngredRecord &product)
{
    QString text = product.ProdName + QStringLiteral(", ") + QString::number(product.ProdCode) +
                   QStringLiteral(", ");
    switch (params.Kind) {
    case WatchQuantity:
        return text + product.UnitName;
    case WatchQuantityPerUnit:
        return text + product.UnitName + QStringLiteral("/หน่วยผลิต");
    case WatchValue:
        return text + QStringLiteral(" มูลค่า(฿)");
    default:
        return text + QStringLiteral(" มูลค่า/หน่วยผลิต(฿)");
    }
}

} // namespace

// Any type not listed, such as the office and the feed house, counts 0, so its per-unit figures
// print as dots.
double ProductionUnits(const farmtables::TCheckPigRec &count, int unitType)
{
    switch (unitType) {
    case 52:
    case 54:
    case 55:
        return count.Sow;
    case 53:
        return count.Boar;
    case 56:
        return count.Nursery;
    case 57:
    case 59:
        return count.Finisher;
    case 58:
        return count.Gilt;
    default:
        return 0; // the office and the feed house
    }
}

// Scale codes 1, 5 and 8 read as kilograms and 3 and 6 as litres without a lookup. Other codes are
// looked up in the scale table, giving empty when it is closed.
QString MeasureName(int scaleCode, db::Table &scales)
{
    switch (scaleCode) {
    case 1:
    case 5:
    case 8:
        return QStringLiteral("กิโลกรัม");
    case 3:
    case 6:
        return QStringLiteral("ลิตร");
    default:
        if (!scales.isOpen())
            return QString();
        return scales.lookup(fld::ScaleCode, {scaleCode}, fld::ScaleName).toString();
    }
}

// A closed product table gives scale 0, which then falls to the scale lookup.
void FillMeasureNames(TWatchData &data, IngredList &products)
{
    db::Table &items = data.ProductTB();
    for (int i = 0; i < products.count; ++i) {
        IngredRecord &product = products.items[size_t(i)];
        const int scale =
            items.isOpen() ? items.lookup(fld::ProdCode, {product.ProdCode}, fld::StdUnit).toInt()
                           : 0;
        product.UnitName = MeasureName(scale, data.ScaleTB());
    }
}

// The count is held to 1..12, so 0 periods becomes 1 and 20 becomes 12.
reporting::ReportPeriods WatchPeriods(const WatchParams &params)
{
    // Weeks become periods of 7 x n days there.
    return reporting::BuildReportPeriods(std::clamp(params.PeriodCount, 1, MaxWatchItems),
                                         params.PeriodLength, params.PeriodUnit, params.LastDay);
}

WatchResult CollectWatch(const WatchParams &params, TWatchData &data, core::GlobalContext &ctx,
                         core::ProgressWindow *progressWindow)
{
    WatchResult result;
    result.periods = WatchPeriods(params);
    // One extra row and one extra column hold the totals, e.g. 3 units over 4 periods give 4 by 5
    // tables.
    const int rows = params.Units.count + 1;
    const int columns = result.periods.n + 1;
    result.production = emptyTable(rows, columns);
    Progress progress(progressWindow, params);
    // Production is counted only for the per-production-unit kinds; otherwise it stays zero and
    // unused.
    if (params.PerProductionUnit())
        countProductionUnits(params, result, ctx, progress);
    data.OpenTransacFiles();
    db::Table &withdrawals = data.TransacTB();
    // Closer closes the withdrawals on every exit, the throw below included.
    struct Closer {
        TWatchData &data;
        ~Closer() { data.CloseTransacFiles(); }
    } closer{data};
    if (!withdrawals.isOpen())
        throw std::runtime_error(QStringLiteral("ไม่สามารถเปิดไฟล์ข้อมูลการเบิกได้ครับ").toStdString());
    // Every product gets its own zeroed table, in list order.
    result.figures.assign(size_t(params.Products.count), emptyTable(rows, columns));
    // Esc during the count skips gathering, and the result returns with cancelled set.
    if (!progress.cancelled())
        collectWithdrawals(params, withdrawals, result, progress);
    result.cancelled = progress.cancelled();
    return result;
}

void WriteWatchReport(const WatchParams &params, const WatchResult &result, const QString &textFile)
{
    reporting::ReportTextFile out(textFile);
    const reporting::ReportPeriods &p = result.periods;
    const int n = p.n;
    // Monthly periods show one row of period ends, with the whole range's start above the total
    // column. Other units show each column's first and last day.
    const bool monthly = p.unit == reporting::ScanRep::PeriodUnit::Months;
    auto line = [&](const QStringList &cells) {
        for (const QString &text : cells)
            out.Write(cell(text));
        out.WriteLineEnd();
    };
    auto formFeed = [&] {
        out.Write(QString(reporting::ReportFile::FormFeed));
        out.WriteLineEnd();
    };
    // Column k (1..n + 1) runs from first(k) to last(k); n + 1 is the whole range.
    auto first = [&](int k) { return k <= n ? p.start[size_t(k)] : p.FirstDay(); };
    auto last = [&](int k) { return k <= n ? p.end[size_t(k)] : p.LastDay(); };
    // Lines written on the current page; 0 means no header has been written yet.
    int counter = 0;
    auto header = [&] {
        QStringList one{QString()}, two{QString()};
        if (monthly) {
            for (int k = 1; k <= n; ++k)
                one << QString();
            one << ZqDate::ThaiDateText(3, p.FirstDay());
            for (int k = 1; k <= n + 1; ++k)
                two << ZqDate::ThaiDateText(3, last(k));
        } else {
            for (int k = 1; k <= n + 1; ++k) {
                one << ZqDate::ThaiDateText(1, first(k));
                two << ZqDate::ThaiDateText(1, last(k));
            }
        }
        line(one);
        line(two);
        counter = 2;
    };
    auto figures = [&](const QString &label, const std::vector<double> &row) {
        QStringList cells{label};
        for (int c = 0; c <= n; ++c)
            cells << figure(row[size_t(c)]);
        line(cells);
    };
    const int units = params.Units.count;
    // The header is written once before the first product, and later products follow on the same
    // page. Breaks fall only between unit rows, so a page can run past 32 lines.
    for (size_t i = 0; i < result.figures.size(); ++i) {
        const IngredRecord &product = params.Products.items[i];
        const WatchTable &w = result.figures[i];
        const QString title = caption(params, product);
        if (counter == 0)
            header();
        line({title});
        ++counter;
        for (int u = 0; u < units; ++u) {
            const UnitRecord &unit = params.Units.items[size_t(u)];
            QString typeName;
            ZqUtil::UnitTypeName(unit.UnitType, typeName);
            figures(QStringLiteral("   ") + unit.UnitName + QStringLiteral(" (") + typeName +
                        QLatin1Char(')'),
                    w[size_t(u)]);
            ++counter;
            // Breaks only when another unit row follows, repeating the header and the product
            // title on the new page.
            if (counter > LinesBeforeBreak && u + 1 < units) {
                formFeed();
                header();
                line({title});
                ++counter;
            }
        }
        // The total row plus a blank line, which together add 2 to counter.
        figures(QStringLiteral(" *****     รวม    *****"), w[size_t(units)]);
        out.WriteLineEnd();
        counter += 2;
    }
    // A final form feed ends the last page.
    formFeed();
    out.Close();
}

void SetWatchLayout(reporting::TRepIniFile &ini, const WatchParams &params,
                    const WatchResult &result, const core::GlobalContext &ctx)
{
    // n + 1 columns: the periods plus the total.
    SetCostLayout(ini, WatchTitle, result.periods.FirstDay(), result.periods.LastDay(),
                  QStringLiteral("ฟาร์ม: ") + params.FarmName, result.periods.n + 1, ctx);
}

} // namespace cost
