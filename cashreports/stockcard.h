#pragma once

#include "cashreports/stockmovements.h"
#include "cashreports/sumstock.h"

#include <QHash>

// Report 251, the stock card of the inputs of one farm: for every chosen input its opening
// and each movement of the period day by day, with what came in, what went out, the units
// and the running balance after each line, then its totals and reconciliation; value
// totals over all inputs at the end. The events pass through the work tables
// "StockCardHead.db" and "StockCardBody.db" of the private work folder, which are held
// exclusively for the run and left empty.
namespace cashreports {

constexpr int StockCardReportId = 251;
inline const QString StockCardTitle = QStringLiteral("จำแนกการใช้ปัจจัยการผลิต");
inline const QString StockCardReportTitle = QStringLiteral("จำแนกสต๊อคปัจจัยการผลิต");
constexpr int StockCardOpening = 1; // the event of the opening line

struct StockCardProduct {
    int prodCode = 0;
    QString prodName;
    QString unitName; // "กก." for a name that begins "กิโลกรัม"
    bool weightOrVolume = false;
    double factor = 0;
    std::vector<StockEvent> events; // in date and event order; none without an opening
};

struct StockCardResult {
    std::vector<StockCardProduct> products; // in the order taken
    QHash<int, QString> unitNames;          // the site's units by number
    bool cancelled = false;
};

// Gathers the chosen products' openings and movements into the work tables (emptied first)
// and reads them back in product, date and event order; the work tables are emptied again
// however the run ends. Raises db::DbError when the tables cannot be opened (held by another
// run of this workstation).
StockCardResult CollectStockCard(core::GlobalContext &ctx, const StockReportParams &params,
                                 const reporting::KeepGoing &keepGoing = {});
void WriteStockCard(const QString &textFile, const StockReportParams &params,
                    const StockCardResult &result);

} // namespace cashreports
