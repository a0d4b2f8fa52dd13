/*
 * Totals pig purchase and sale rows into one row of period cells per ticked pig type. SumHogRows
 * maps each product code to the type places it serves and reads a table's rows dated within the
 * report periods. It adds each matching row to its period cell, then fills the total column and
 * completes every cell. CollectHogPrice builds the periods from the parameters and runs SumHogRows
 * over the purchase table and then the sales table, checking the keep-going callback between the
 * two reads and after them.
 */
#include "cashreports/hogpricecollector.h"

#include "db/query.h"
#include "farmtables/farmtables.h"

#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;

void SumHogRows(const QString &farmFolder, const QString &file,
                const reporting::ReportPeriods &periods, const QList<int> &types,
                std::vector<HogColumns> &cells)
{
    const int n = periods.n;
    // Resets the output to one zeroed column set per type, so earlier contents are dropped; with
    // no types the vector ends empty.
    cells.assign(size_t(types.size()), HogColumns{});
    QHash<int, QList<int>> placesOfCode; // a product code may serve more than one ticked box
    for (int t = 0; t < types.size(); ++t)
        for (int code : PigTypeProducts(farmFolder, types[t]))
            placesOfCode[code] << t;
    // When no ticked type has any product the table is not read, but the loop below still
    // completes the zero cells.
    if (!placesOfCode.isEmpty()) {
        db::Query q(farmFolder);
        q.setReadOnly(true);
        q.prepare(
            QStringLiteral("select %1, %2, %3, %4, %5 from {%6} where %2 >= :first and "
                           "%2 < :after")
                .arg(fld::ProdCode, fld::Date, fld::Amount, fld::PerAmount, fld::TotalValue, file));
        q.bindValue(QStringLiteral("first"), periods.FirstDay());
        // The exclusive bound at the day after the last one keeps every row dated on the last day.
        q.bindValue(QStringLiteral("after"), periods.LastDay() + 1);
        q.exec();
        while (q.next()) {
            const auto places = placesOfCode.constFind(q.value(0).toInt());
            if (places == placesOfCode.cend())
                continue;
            const double date = q.value(1).toDouble();
            // Periods are numbered 1 to n in start and end but stored at 0 to n-1; the break after
            // a hit counts a row in the first matching period only.
            for (int j = 1; j <= n; ++j) {
                if (!InDays(date, periods.start[size_t(j)], periods.end[size_t(j)]))
                    continue;
                for (int t : *places)
                    cells[size_t(t)][size_t(j - 1)].Add(
                        q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble());
                break;
            }
        }
    }
    // For n = 3, cell 3 gets the sums of cells 0, 1 and 2; all totals are added before any cell is
    // completed.
    for (HogColumns &type : cells) {
        for (int j = 0; j < n; ++j)
            type[size_t(n)].Add(type[size_t(j)]);
        for (int j = 0; j <= n; ++j)
            type[size_t(j)].Complete();
    }
}

HogPriceResult CollectHogPrice(const QString &farmFolder, const HogPriceParams &params,
                               const reporting::KeepGoing &keepGoing)
{
    HogPriceResult result;
    result.periods = reporting::BuildReportPeriods({.n = params.periods,
                                                    .maxPeriods = MaxReportPeriods,
                                                    .length = params.periodLength,
                                                    .unit = params.periodUnit,
                                                    .lastDay = params.lastDay});
    result.types = params.types;
    SumHogRows(farmFolder, farmtables::File::Purchase, result.periods, result.types, result.bought);
    // When stopped after purchases, sold stays empty and the result is marked cancelled.
    if (!reporting::GoOn(keepGoing)) {
        result.cancelled = true;
        return result;
    }
    SumHogRows(farmFolder, farmtables::File::Sold, result.periods, result.types, result.sold);
    result.cancelled = !reporting::GoOn(keepGoing);
    return result;
}

} // namespace cashreports
