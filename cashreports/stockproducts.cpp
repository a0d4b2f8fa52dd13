/*
 * Chooses the products a stock report covers and converts their quantities for display.
 * ChosenStockProducts reads every product with its scale in one query, ordered by name or by code.
 * It then either takes the codes of a set in the set's order, or keeps the stock-kept products
 * whose inUse flag is set, optionally only those with an inventory row. StockQuantityInUnit and
 * ShownStockQuantity turn base quantities into the product's shown unit, and StockUnitText
 * shortens kilogram unit names.
 */
#include "cashreports/stockproducts.h"

#include "core/numformat.h"
#include "db/query.h"
#include "db/storage.h"
#include "farmtables/farmtables.h"

#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;

bool KeptInStock(int prodClass)
{
    return (prodClass >= 601 && prodClass <= 612) || prodClass == 614 || prodClass == 615 ||
           prodClass == 626;
}

std::vector<StockProduct> ChosenStockProducts(const QString &farmFolder,
                                              const StockReportParams &params, bool &anyProduct)
{
    db::Query q(farmFolder);
    q.setReadOnly(true);
    QString where;
    // A class choice filters in SQL; the kept-in-stock and inUse checks below still apply to it.
    if (params.choice == StockChoice::FromClass)
        where = QStringLiteral(" where p.%1 = %2").arg(fld::ProdClass).arg(params.prodClass);
    const QString order = params.byName
                              ? QStringLiteral("p.%1, p.%2").arg(fld::ProdName, fld::ProdCode)
                              : QStringLiteral("p.%1").arg(fld::ProdCode);
    // The left join to the scale table keeps a product without a scale, with an empty unit name
    // and a null factor read as 0; the exists subquery sets hasRecord when the inventory table has
    // a row for the code.
    const QString sql =
        QStringLiteral("select p.%1, p.%2, p.%3, coalesce(p.%4, 0), exists (select 1 from {%5} "
                       "where %6 = p.%1), ")
            .arg(fld::ProdCode, fld::ProdName, fld::ProdClass, fld::Deleted,
                 farmtables::File::Inventor,
                 db::storage::keyExpression(*farmtables::inventorTableDef().field(fld::ProdCode),
                                            false)) +
        QStringLiteral(
            "s.%1, s.%2, coalesce(s.%3, 0), coalesce(s.%4, 0) from {%5} p left join {%6} "
            "s on s.%7 = p.%2")
            .arg(fld::ScaleName, fld::StdUnit, fld::IsWeight, fld::IsVolume,
                 farmtables::File::Product, farmtables::File::Scale, fld::ScaleCode) +
        where + QStringLiteral(" order by ") + order;
    const auto rows = q.selectAll(sql);
    // anyProduct tells whether the query returned any product row, before any choosing.
    anyProduct = !rows.isEmpty();
    std::vector<StockProduct> all;
    QHash<int, size_t> byCode;
    for (const QVariantList &row : rows) {
        StockProduct p;
        p.prodCode = row.value(0).toInt();
        p.prodName = row.value(1).toString();
        p.prodClass = row.value(2).toInt();
        p.inUse = row.value(3).toInt() != 0;
        p.hasRecord = row.value(4).toInt() != 0;
        p.scaleName = row.value(5).toString();
        p.factor = row.value(6).toDouble();
        p.isWeight = row.value(7).toInt() != 0;
        p.isVolume = row.value(8).toInt() != 0;
        byCode.insert(p.prodCode, all.size());
        all.push_back(p);
    }
    std::vector<StockProduct> chosen;
    // A set takes its codes in its own order, drops codes not found, keeps repeats and skips the
    // class and inUse checks.
    if (params.choice == StockChoice::FromSet) {
        for (const int code : params.setCodes) {
            const auto at = byCode.constFind(code);
            if (at != byCode.cend())
                chosen.push_back(all[*at]);
        }
        return chosen;
    }
    for (const StockProduct &p : all) {
        if (!KeptInStock(p.prodClass) || !p.inUse)
            continue;
        if (params.choice == StockChoice::WithRecord && !p.hasRecord)
            continue;
        chosen.push_back(p);
    }
    return chosen;
}

// Weight and volume products divide the base quantity by the factor; others keep it. Example: 2500
// with factor 1000 gives 2.5, and a zero factor gives 0 instead of dividing.
double StockQuantityInUnit(double quantity, bool weightOrVolume, double factor)
{
    if (!weightOrVolume)
        return quantity;
    return factor != 0 ? quantity / factor : 0;
}

// Rounds the base quantity to two decimals through its text before converting, so 0.004 becomes 0.
double ShownStockQuantity(double quantity, bool weightOrVolume, double factor)
{
    return StockQuantityInUnit(core::FormatFixed(quantity, 2).toDouble(), weightOrVolume, factor);
}

// Any nonempty prefix of the kilogram word, whole or cut short, becomes the short form; an empty
// name stays empty.
QString StockUnitText(const QString &unitName)
{
    if (!unitName.isEmpty() && QStringLiteral("กิโลกรัม").startsWith(unitName))
        return QStringLiteral("กก.");
    return unitName;
}

} // namespace cashreports
