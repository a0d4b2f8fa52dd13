/*
 * Sums the farm's feed mixings per period. One query returns each mixing head in the date range,
 * followed by its ingredient rows. Each row adds its amount and value to a per-product entry,
 * either for feeds made or for materials used. Names, units and scale factors come from a
 * catalogue query run once at the start. The work table is emptied before the run, and it is
 * emptied and closed again by WorkTable however the run ends. Results come out ordered by product
 * code.
 */
#include "cashreports/feedmixcollector.h"

#include "core/global.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "cashreports/reportdata.h"

#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

// Catalogue facts, copied into a MixedProduct the first time its code appears.
struct ProductInfo {
    QString name;
    QString unit;
    double factor = 1;
    bool weightOrVolume = false;
};

QHash<int, ProductInfo> readProductInfo(const QString &farmFolder)
{
    QHash<int, ProductInfo> products;
    db::Query q(farmFolder);
    q.setReadOnly(true);
    // Because of the left join, a product whose unit code matches no scale still gets a row, with
    // nulls in the scale columns.
    const auto rows = q.selectAll(
        QStringLiteral(
            "select p.%1, p.%2, s.%3, s.%4, s.%5, s.%6, s.%7 from {%8} p left join {%9} s "
            "on s.%7 = p.%4")
            .arg(fld::ProdCode, fld::ProdName, fld::ScaleName, fld::StdUnit, fld::IsWeight,
                 fld::IsVolume, fld::ScaleCode, farmtables::File::Product,
                 farmtables::File::Scale));
    for (const QVariantList &row : rows) {
        ProductInfo info;
        info.name = row.value(1).toString().left(25);
        // The scale code column is null only when the join found no scale.
        const bool hasScale = !row.value(6).isNull();
        QString unit = row.value(2).toString();
        if (unit.startsWith(QStringLiteral("กิโลกรัม")))
            unit = QStringLiteral("กก.");
        info.unit = unit.left(10);
        // Without a scale the factor is 1.
        info.factor = hasScale ? row.value(3).toDouble() : 1;
        info.weightOrVolume = row.value(4).toBool() || row.value(5).toBool();
        // A repeated product code overwrites the earlier row.
        products.insert(row.value(0).toInt(), info);
    }
    return products;
}

// Clears the work table however the run ends, and gives it back.
struct WorkTable {
    cashreports::TReportData &data;
    // Errors while emptying are swallowed. This runs during unwinding too, and an exception
    // leaving a destructor ends the program.
    ~WorkTable()
    {
        try {
            if (data.FeedMixTB().isOpen())
                data.FeedMixTB().emptyTable();
        } catch (const db::DbError &) {
            // the run's own failure is the one to tell
        }
        data.CloseFeedMixFiles();
    }
};

} // namespace

FeedMixResult CollectFeedMix(core::GlobalContext &ctx, const FeedMixParams &params,
                             const reporting::KeepGoing &keepGoing)
{
    FeedMixResult r;
    r.params = params;
    r.periods = reporting::BuildReportPeriods({.n = params.periods,
                                               .maxPeriods = MaxReportPeriods,
                                               .length = params.periodLength,
                                               .unit = params.periodUnit,
                                               .lastDay = params.lastDay});
    const int n = r.periods.n;

    cashreports::TReportData data(ctx);
    if (!data.OpenFeedMixFiles())
        data.RaiseLastFailure();
    // Constructed only after the files are open. It is declared after data, so it is destroyed
    // before data.
    WorkTable work{data};
    // Also cleared at the start, so rows left by an earlier run are gone.
    data.FeedMixTB().emptyTable();

    const QHash<int, ProductInfo> catalogue = readProductInfo(ctx.zqFarmFilePath);
    // Index 0 holds the heads (feeds made) and index 1 the ingredients (materials used), matching
    // the query's part column; std::map keeps each ordered by code.
    std::map<int, MixedProduct> sums[2];
    auto add = [&](int type, int code, double date, double amount, double value) {
        // The first row for a code sets up n zeroed slots and copies the catalogue facts.
        auto [it, added] = sums[type].try_emplace(code);
        MixedProduct &p = it->second;
        if (added) {
            p.code = code;
            p.amount.assign(size_t(n), 0);
            p.value.assign(size_t(n), 0);
            const auto info = catalogue.constFind(code);
            if (info == catalogue.cend()) {
                p.name = QStringLiteral("ไม่พบชื่อสิ้นค้า");
            } else {
                p.name = info->name;
                p.unit = info->unit;
                p.factor = info->factor;
                p.weightOrVolume = info->weightOrVolume;
            }
        }
        // Adds to the first period whose days contain date. Index j - 1 is 0-based, so a date in
        // period 2 of 3 lands in slot 1. A date that falls in no period is dropped.
        for (int j = 1; j <= n; ++j) {
            if (InDays(date, r.periods.start[size_t(j)], r.periods.end[size_t(j)])) {
                p.amount[size_t(j - 1)] += amount;
                p.value[size_t(j - 1)] += value;
                break;
            }
        }
    };

    db::Query q(ctx.zqFarmFilePath);
    q.setReadOnly(true);
    // The heads of the range, each followed by its ingredients (head row first).
    q.prepare(QStringLiteral("select h.%1, 0 as part, h.%2, h.%3, h.%4, h.%5 from {%6} h "
                             "where h.%3 >= :first and h.%3 < :after "
                             "union all "
                             "select h.%1, 1, b.%2, b.%3, b.%4, b.%5 from {%6} h join {%7} b "
                             "on b.%1 = h.%1 where h.%3 >= :first and h.%3 < :after "
                             "order by 1, 2")
                  .arg(fld::HeadRef, fld::ProdCode, fld::Date, fld::Amount, fld::TotalValue,
                       farmtables::File::MixHead, farmtables::File::MixBody));
    q.bindValue(QStringLiteral("first"), r.periods.FirstDay());
    // after is one past the last day, so the query's strict < keeps the whole last day.
    q.bindValue(QStringLiteral("after"), r.periods.LastDay() + 1);
    q.exec();
    int rows = 0;
    while (q.next()) {
        // Checks for a cancel every 500 rows. A cancelled run returns with made and used empty.
        if (++rows % 500 == 0 && !reporting::GoOn(keepGoing)) {
            r.cancelled = true;
            return r;
        }
        add(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDouble(), q.value(4).toDouble(),
            q.value(5).toDouble());
    }
    // A final check, so that a cancel during the last rows is not lost.
    if (!reporting::GoOn(keepGoing)) {
        r.cancelled = true;
        return r;
    }
    for (auto &[code, p] : sums[0])
        r.made.push_back(std::move(p));
    for (auto &[code, p] : sums[1])
        r.used.push_back(std::move(p));
    return r;
}

} // namespace cashreports
