#pragma once

#include "cashreports/hogpricecollector.h"
#include "cashreports/hogsoldparams.h"

namespace core {
struct GlobalContext;
}
namespace cashreports {
class TReportData;
}

// The pig sales report: the pigs sold per type and period, of the whole farm or of each
// chosen unit (with the sum of the chosen units), to all buyers or to one.
namespace cashreports {

struct HogSoldResult {
    reporting::ReportPeriods periods;
    QList<int> types;
    bool allUnits = true;
    QList<ReportUnit> units;
    bool allBuyers = true;
    QString buyer;
    // By unit place (one place for the whole farm), then by place in `types`.
    std::vector<std::vector<HogColumns>> unitCells;
    std::vector<HogColumns> total; // of every chosen unit, when more than one is chosen
    bool cancelled = false;
    int places() const { return allUnits ? 1 : int(units.size()); }
};

// Opens the buyer list of the chosen farm (partners of kinds 2 and 3), first copying the
// empty partner table into a farm folder that has none. Without a chosen farm whose folder
// exists it copies and opens nothing (the list stays closed) and is false.
bool OpenBuyerList(cashreports::TReportData &data, const core::GlobalContext &ctx);

// The grid's unit names as a unit list: in grid order, each name found (letter case
// ignored, cut to the field size) among the units of farm `herdRef` in the site's
// "UnitName.DB" becomes an item with the unit's own name, number and type; other names are
// dropped. A name given twice gives two items.
QList<ReportUnit> FindFarmUnits(const QString &siteFolder, int herdRef, const QStringList &names);

// Reads "Sold.DB" of the farm folder. The buyer is compared with the remark as a value,
// never spliced into a filter. Raises db::DbError when the table cannot be read.
HogSoldResult CollectHogSold(const QString &farmFolder, const HogSoldParams &params,
                             const reporting::KeepGoing &keepGoing = {});

} // namespace cashreports
