/*
 * Collects purchase value, quantity and average price per period for up to twelve named input
 * products. For each name, one prepared query finds the lowest-coded product with that name
 * outside the pig classes, along with its scale's name and factor. A second prepared query then
 * reads that product's purchases over the report periods. Each purchase goes to its first matching
 * period, the total column sums the periods, and the average is value over quantity. Names that
 * match no product still yield an entry of zeros.
 */
#include "cashreports/ingredpricecollector.h"

#include "db/query.h"
#include "db/storage.h"
#include "farmtables/farmtables.h"

namespace cashreports {

namespace fld = farmtables::fld;

IngredPriceResult CollectIngredPrice(const QString &farmFolder, const IngredPriceParams &params,
                                     const reporting::KeepGoing &keepGoing)
{
    IngredPriceResult r;
    r.periods = reporting::BuildReportPeriods({.n = params.periods,
                                               .maxPeriods = MaxReportPeriods,
                                               .length = params.periodLength,
                                               .unit = params.periodUnit,
                                               .lastDay = params.lastDay});
    const int n = r.periods.n;
    db::Query products(farmFolder);
    products.setReadOnly(true);
    // The scale row is joined on the product's StdUnit; a product without a matching scale still
    // matches, with null scale fields.
    products.prepare(
        QStringLiteral("select p.%1, s.%2, s.%3 from {%4} p left join {%5} s on s.%6 = p.%3 "
                       "where (p.%7 < :firstPig or p.%7 > :lastPig) and lower(p.%8) = lower(:name) "
                       "order by p.%1 limit 1")
            .arg(fld::ProdCode, fld::ScaleName, fld::StdUnit, farmtables::File::Product,
                 farmtables::File::Scale, fld::ScaleCode, fld::ProdClass, fld::ProdName));
    db::Query bought(farmFolder);
    bought.setReadOnly(true);
    // The index's own key expressions, so the (product, date) index serves the range.
    const db::TableDef purchases = farmtables::purchaseTableDef(farmtables::File::Purchase);
    const QString product = db::storage::keyExpression(*purchases.field(fld::ProdCode), false);
    const QString day = db::storage::keyExpression(*purchases.field(fld::Date), false);
    bought.prepare(QStringLiteral("select %1, %2, %3 from {%4} where %5 = :code and %6 >= :first "
                                  "and %6 < :after")
                       .arg(fld::Date, fld::TotalValue, fld::PerAmount, farmtables::File::Purchase,
                            product, day));
    // Names past the twelfth are ignored.
    for (const QString &name : params.products.mid(0, 12)) {
        // Checked before each product; a cancelled result keeps the products already done.
        if (!reporting::GoOn(keepGoing)) {
            r.cancelled = true;
            return r;
        }
        InputPrices p;
        p.caption = name;
        // Bound again on each pass, before exec.
        products.bindValue(QStringLiteral("firstPig"), farmtables::ProductClass::FirstPig);
        products.bindValue(QStringLiteral("lastPig"), farmtables::ProductClass::LastPig);
        products.bindValue(QStringLiteral("name"), name);
        products.exec();
        if (products.next()) {
            p.found = true;
            p.caption =
                name + QStringLiteral(" (/") + products.value(1).toString() + QLatin1Char(')');
            // A null or non-positive factor leaves quantities as raw PerAmount; with a factor of
            // 50, a PerAmount of 1000 counts as 20.
            const double factor = products.value(2).isNull() ? 0 : products.value(2).toDouble();
            bought.bindValue(QStringLiteral("code"), products.value(0).toInt());
            bought.bindValue(QStringLiteral("first"), r.periods.FirstDay());
            bought.bindValue(QStringLiteral("after"), r.periods.LastDay() + 1);
            bought.exec();
            while (bought.next()) {
                const double date = bought.value(0).toDouble();
                // A purchase counts in the first period holding its date; one dated in no period
                // is skipped.
                for (int j = 1; j <= n; ++j) {
                    if (!InDays(date, r.periods.start[size_t(j)], r.periods.end[size_t(j)]))
                        continue;
                    const double perAmount = bought.value(2).toDouble();
                    p.value[size_t(j - 1)] += bought.value(1).toDouble();
                    p.quantity[size_t(j - 1)] += factor > 0 ? perAmount / factor : perAmount;
                    break;
                }
            }
        }
        for (int j = 0; j < n; ++j) {
            p.value[size_t(n)] += p.value[size_t(j)];
            p.quantity[size_t(n)] += p.quantity[size_t(j)];
        }
        // Example: value 3000 over quantity 20 gives 150; a zero quantity gives an average of 0.
        for (int j = 0; j <= n; ++j)
            p.average[size_t(j)] =
                p.quantity[size_t(j)] > 0 ? p.value[size_t(j)] / p.quantity[size_t(j)] : 0;
        r.products.push_back(p);
    }
    return r;
}

} // namespace cashreports
