/*
 * Rebuilds a product set's list from grid names. Each trimmed, cut name is looked up
 * case-insensitively among the farm's products outside the semen-to-pig classes. A found product
 * is appended with its code and a display unit taken from its StdUnit code, or else from the
 * joined scale name.
 */
#include "cashreports/ingredpriceset.h"

#include "db/query.h"
#include "farmtables/farmtables.h"

namespace cashreports {

namespace fld = farmtables::fld;

cost::IngredList BuildProductList(const QString &farmFolder, const QStringList &names)
{
    cost::IngredList list;
    db::Query q(farmFolder);
    q.setReadOnly(true);
    q.prepare(
        QStringLiteral("select p.%1, p.%2, s.%3 from {%4} p left join {%5} s on s.%6 = p.%2 "
                       "where (p.%7 < :semen or p.%7 > :lastPig) and lower(p.%8) = lower(:name) "
                       "order by p.%1 limit 1")
            .arg(fld::ProdCode, fld::StdUnit, fld::ScaleName, farmtables::File::Product,
                 farmtables::File::Scale, fld::ScaleCode, fld::ProdClass, fld::ProdName));
    for (const QString &typed : names) {
        const QString name = typed.trimmed().left(cost::WatchProdNameLength);
        // Blank names are skipped without a lookup.
        if (name.isEmpty())
            continue;
        q.bindValue(QStringLiteral("semen"), farmtables::ProductClass::Semen);
        q.bindValue(QStringLiteral("lastPig"), farmtables::ProductClass::LastPig);
        q.bindValue(QStringLiteral("name"), name);
        q.exec();
        if (!q.next())
            continue;
        const int scale = q.value(1).toInt();
        QString unit = q.value(2).toString();
        if (scale == 1 || scale == 5 || scale == 8)
            unit = QStringLiteral("กิโลกรัม");
        else if (scale == 3 || scale == 6)
            unit = QStringLiteral("ลิตร");
        // Once the list refuses an item, later names are not looked up.
        if (!list.append({name, q.value(0).toInt(), unit}))
            break;
    }
    return list;
}

} // namespace cashreports
