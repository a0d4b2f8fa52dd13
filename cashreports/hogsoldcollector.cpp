/*
 * Gathers the pig sales report. FindFarmUnits turns the grid's typed names into units of one farm,
 * and OpenBuyerList reopens the buyer list for the chosen farm. CollectHogSold reads the sales
 * rows of the report periods and keeps those of a ticked type's product and of the chosen buyer.
 * Unless all units are asked for, it also keeps only rows of a chosen unit. It adds each row to
 * its unit place, type and period, and to a combined total when there is more than one place.
 * Cells are completed only after all rows are read.
 */
#include "cashreports/hogsoldcollector.h"

#include "db/query.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "cashreports/reportdata.h"

#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;

QList<ReportUnit> FindFarmUnits(const QString &siteFolder, int herdRef, const QStringList &names)
{
    namespace U = farmdata::UnitNameFields;
    QHash<QString, ReportUnit> units; // by upper-cased name
    db::Query q(siteFolder);
    q.setReadOnly(true);
    for (const QVariantList &row :
         q.selectAll(QStringLiteral("select %1, %2, %3 from {%4} where %5 = ? order by %1")
                         .arg(U::UnitNumber, U::UnitName, U::UnitType, farmtables::File::UnitName,
                              U::HerdNumber),
                     {herdRef})) {
        const QString name = row.value(1).toString();
        // Rows come in unit-number order, so among names that differ only in letter case the
        // lowest-numbered unit is kept.
        if (!units.contains(name.toUpper()))
            units.insert(name.toUpper(),
                         ReportUnit{name, row.value(0).toInt(), row.value(2).toInt()});
    }
    QList<ReportUnit> found;
    for (const QString &typed : names) {
        const auto unit = units.constFind(UnitCellText(typed.trimmed()));
        // Blank names are skipped; a name typed twice is added twice.
        if (!typed.trimmed().isEmpty() && unit != units.cend())
            found << *unit;
    }
    return found;
}

bool OpenBuyerList(cashreports::TReportData &data, const core::GlobalContext &ctx)
{
    // Closing first means every false return leaves the list closed.
    data.CloseClientsData();
    if (!FarmChosen(ctx))
        return false;
    return data.OpenClientsData();
}

HogSoldResult CollectHogSold(const QString &farmFolder, const HogSoldParams &params,
                             const reporting::KeepGoing &keepGoing)
{
    HogSoldResult r;
    r.periods = reporting::BuildReportPeriods({.n = params.periods,
                                               .maxPeriods = MaxReportPeriods,
                                               .length = params.periodLength,
                                               .unit = params.periodUnit,
                                               .lastDay = params.lastDay});
    r.types = params.types;
    r.allUnits = params.allUnits;
    // Only the first 12 chosen units are kept; with all units the list is empty and places() is 1.
    r.units = params.allUnits ? QList<ReportUnit>() : params.units.mid(0, 12);
    r.allBuyers = params.allBuyers;
    r.buyer = params.buyer;
    const int n = r.periods.n;
    const int places = r.places();
    r.unitCells.assign(size_t(places), std::vector<HogColumns>(size_t(r.types.size())));
    r.total.assign(size_t(r.types.size()), HogColumns{});

    // A unit named twice counts under its later place.
    QHash<int, int> placeOfUnit;
    // The earlier place of a doubled unit still gets its cells, all zero.
    for (int u = 0; u < r.units.size(); ++u)
        placeOfUnit[r.units[u].number] = u;
    // A combined total is kept only when there are several unit places.
    const bool withTotal = places > 1;

    QHash<int, QList<int>> typesOfCode; // a product code may serve more than one ticked box
    for (int t = 0; t < r.types.size(); ++t)
        for (int code : PigTypeProducts(farmFolder, r.types[t]))
            typesOfCode[code] << t;
    db::Query q(farmFolder);
    q.setReadOnly(true);
    q.prepare(QStringLiteral("select %1, %2, %3, %4, %5, %6, %7 from {%8} where %2 >= :first "
                             "and %2 < :after")
                  .arg(fld::ProdCode, fld::Date, fld::Amount, fld::PerAmount, fld::TotalValue,
                       fld::EndInUnit, fld::Remark, farmtables::File::Sold));
    q.bindValue(QStringLiteral("first"), r.periods.FirstDay());
    q.bindValue(QStringLiteral("after"), r.periods.LastDay() + 1);
    q.exec();
    int rows = 0;
    // With no product codes the loop never reads a row.
    while (!typesOfCode.isEmpty() && q.next()) {
        // The callback is asked on every 1000th row, e.g. rows 1000 and 2000; a cancelled result
        // keeps partial, uncompleted sums.
        if (++rows % 1000 == 0 && !reporting::GoOn(keepGoing)) {
            r.cancelled = true;
            return r;
        }
        const auto types = typesOfCode.constFind(q.value(0).toInt());
        if (types == typesOfCode.cend())
            continue;
        // An exact, case-sensitive match against the remark.
        if (!r.allBuyers && q.value(6).toString() != r.buyer)
            continue;
        int place = 0;
        // With all units every row goes to place 0, whatever its unit.
        if (!r.allUnits) {
            const auto found = placeOfUnit.constFind(q.value(5).toInt());
            if (found == placeOfUnit.cend())
                continue;
            place = *found;
        }
        const double date = q.value(1).toDouble();
        int j = 1;
        // j stops at the first period holding the date; j = n + 1 means the row falls in no
        // period.
        while (j <= n && !InDays(date, r.periods.start[size_t(j)], r.periods.end[size_t(j)]))
            ++j;
        if (j > n)
            continue;
        const double amount = q.value(2).toDouble(), kilos = q.value(3).toDouble(),
                     value = q.value(4).toDouble();
        for (int t : *types) {
            r.unitCells[size_t(place)][size_t(t)][size_t(j - 1)].Add(amount, kilos, value);
            // The total is added alongside each unit place, so it equals the sum of the places.
            if (withTotal)
                r.total[size_t(t)][size_t(j - 1)].Add(amount, kilos, value);
        }
    }
    if (!reporting::GoOn(keepGoing)) {
        r.cancelled = true;
        return r;
    }
    // Example with n = 3: cells 0 to 2 are summed into cell 3, then cells 0 to 3 are completed.
    auto complete = [n](HogColumns &cells) {
        // With one period the total column stays zero (the layout hides it).
        if (n >= 2)
            for (int j = 0; j < n; ++j)
                cells[size_t(n)].Add(cells[size_t(j)]);
        for (int j = 0; j <= n; ++j)
            cells[size_t(j)].Complete();
    };
    for (auto &unit : r.unitCells)
        for (HogColumns &cells : unit)
            complete(cells);
    // Left untouched with a single place, since nothing was added to it.
    if (withTotal)
        for (HogColumns &cells : r.total)
            complete(cells);
    return r;
}

} // namespace cashreports
