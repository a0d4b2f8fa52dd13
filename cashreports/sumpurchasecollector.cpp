/*
 * Builds the purchase summary by reading the product catalogue and, when asked, the site's unit
 * names, then walking the received purchase rows of the whole period range in date order. Each row
 * goes to the first period whose days hold its date. It is added to its product's figures and, by
 * unit, to that unit's figures. Products are appended as first met, found again through a
 * code-to-index hash, and sorted once at the end; Esc is checked every 1000 rows and after the
 * last.
 */
#include "cashreports/sumpurchasecollector.h"

#include "db/query.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace cashreports {

namespace fld = farmtables::fld;
namespace Unit = farmdata::UnitNameFields;

namespace {

struct CatalogueEntry {
    QString name;
    QString unit;
    bool byHead = false; // semen and pigs count by dose or head
};

// Products without a matching scale row come through the left join with an empty unit; two scale
// names are swapped for shorter display texts, and a code met twice keeps its last row.
QHash<int, CatalogueEntry> readCatalogue(const QString &farmFolder)
{
    QHash<int, CatalogueEntry> products;
    db::Query q(farmFolder);
    q.setReadOnly(true);
    const auto rows = q.selectAll(
        QStringLiteral("select p.%1, p.%2, p.%3, s.%4 from {%5} p left join {%6} s on s.%7 = p.%8")
            .arg(fld::ProdCode, fld::ProdName, fld::ProdClass, fld::ScaleName,
                 farmtables::File::Product, farmtables::File::Scale, fld::ScaleCode, fld::StdUnit));
    for (const QVariantList &row : rows) {
        CatalogueEntry e;
        e.name = row.value(1).toString().left(30);
        const int prodClass = row.value(2).toInt();
        // Classes from Semen to LastPig, both ends included, later take the Amount column instead
        // of PerAmount.
        e.byHead = prodClass >= farmtables::ProductClass::Semen &&
                   prodClass <= farmtables::ProductClass::LastPig;
        QString unit = row.value(3).toString().trimmed();
        if (unit == QStringLiteral("กิโลกรัม"))
            unit = QStringLiteral("กก.");
        else if (unit == QStringLiteral("กก เกิน"))
            unit = QStringLiteral("ตัว");
        e.unit = unit.left(10);
        products.insert(row.value(0).toInt(), e);
    }
    return products;
}

QHash<int, QString> readUnitNames(const QString &siteFolder)
{
    QHash<int, QString> names;
    db::Query q(siteFolder);
    q.setReadOnly(true);
    for (const QVariantList &row :
         q.selectAll(QStringLiteral("select %1, %2 from {%3}")
                         .arg(Unit::UnitNumber, Unit::UnitName, farmtables::File::UnitName)))
        names.insert(row.value(0).toInt(), row.value(1).toString().left(12));
    return names;
}

} // namespace

bool PurchasedBefore(const PurchasedProduct &a, const PurchasedProduct &b)
{
    // An empty name sorts after any non-empty one: with a empty and b "X" this returns false,
    // swapped it returns true; with names equal, code 3 precedes code 5.
    if (a.name.isEmpty() != b.name.isEmpty())
        return b.name.isEmpty();
    const int order = a.name.compare(b.name); // UTF-16 code units: code point order here
    return order != 0 ? order < 0 : a.code < b.code;
}

SumPurchaseResult CollectSumPurchase(const QString &farmFolder, const QString &siteFolder,
                                     const SumPurchaseParams &params,
                                     const reporting::KeepGoing &keepGoing)
{
    SumPurchaseResult r;
    r.params = params;
    r.periods = reporting::BuildReportPeriods({.n = params.periods,
                                               .maxPeriods = MaxPurchasePeriods,
                                               .length = params.periodLength,
                                               .unit = params.periodUnit,
                                               .lastDay = params.lastDay});
    // The periods may be clamped, so the stored count is the built one the writer uses.
    r.params.periods = r.periods.n;
    const int n = r.periods.n;
    const QHash<int, CatalogueEntry> catalogue = readCatalogue(farmFolder);
    const QHash<int, QString> unitNames =
        params.byUnit ? readUnitNames(siteFolder) : QHash<int, QString>();
    const QSet<int> chosen(params.products.begin(), params.products.end());

    QHash<int, size_t> placeOfProduct;
    db::Query q(farmFolder);
    q.setReadOnly(true);
    // The upper bound is the day after the last, so rows dated any time within the last day are
    // kept; rows whose received mark is null or zero are left out.
    q.prepare(QStringLiteral("select %1, %2, %3, %4, %5, %6 from {%7} where %1 >= :first and "
                             "%1 < :after and coalesce(%8, 0) <> 0 order by %1")
                  .arg(fld::Date, fld::ProdCode, fld::Amount, fld::PerAmount, fld::TotalValue,
                       fld::EndInUnit, farmtables::File::Purchase, fld::GetGoody));
    q.bindValue(QStringLiteral("first"), r.periods.FirstDay());
    q.bindValue(QStringLiteral("after"), r.periods.LastDay() + 1);
    q.exec();
    int rows = 0;
    while (q.next()) {
        // A cancelled run returns with the products gathered so far, unsorted.
        if (++rows % 1000 == 0 && !reporting::GoOn(keepGoing)) {
            r.cancelled = true;
            return r;
        }
        const int code = q.value(1).toInt();
        if (!params.everyProduct && !chosen.contains(code))
            continue;
        const double date = q.value(0).toDouble();
        int j = 1;
        // Periods are numbered 1 to n in start and end while figures sit at 0 to n-1; a date in no
        // period leaves j at n+1 and the row is dropped.
        while (j <= n && !InDays(date, r.periods.start[size_t(j)], r.periods.end[size_t(j)]))
            ++j;
        if (j > n)
            continue;
        auto place = placeOfProduct.constFind(code);
        if (place == placeOfProduct.cend()) {
            PurchasedProduct p;
            p.code = code;
            // A code missing from the catalogue keeps an empty name and unit, so it sorts last.
            const auto entry = catalogue.constFind(code);
            if (entry != catalogue.cend()) {
                p.name = entry->name;
                p.unit = entry->unit;
            }
            // The hash takes the index before push_back, so it equals the new product's place.
            place = placeOfProduct.insert(code, r.products.size());
            r.products.push_back(std::move(p));
        }
        PurchasedProduct &p = r.products[*place];
        const auto entry = catalogue.constFind(code);
        const bool byHead = entry != catalogue.cend() && entry->byHead;
        const double quantity = byHead ? q.value(2).toDouble() : q.value(3).toDouble();
        const double value = q.value(4).toDouble();
        p.figures.quantity[size_t(j - 1)] += quantity;
        p.figures.value[size_t(j - 1)] += value;
        if (params.byUnit) {
            const int unit = q.value(5).toInt();
            // Units are searched linearly and kept in the order first met.
            auto u = std::find_if(p.units.begin(), p.units.end(),
                                  [unit](const PurchaseUnit &pu) { return pu.number == unit; });
            if (u == p.units.end()) {
                p.units.push_back(
                    {unit, unit == 0 ? QStringLiteral("สำนักงาน") : unitNames.value(unit), {}});
                u = p.units.end() - 1;
            }
            u->figures.quantity[size_t(j - 1)] += quantity;
            u->figures.value[size_t(j - 1)] += value;
        }
    }
    // Catches an Esc pressed after the last full batch of 1000 rows.
    if (!reporting::GoOn(keepGoing)) {
        r.cancelled = true;
        return r;
    }
    std::sort(r.products.begin(), r.products.end(), PurchasedBefore);
    return r;
}

} // namespace cashreports
