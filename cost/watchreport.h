#pragma once

#include "cost/watchdata.h"
#include "reporting/reportperiods.h"

#include <QString>

#include <vector>

namespace core {
struct GlobalContext;
class ProgressWindow;
} // namespace core
namespace reporting {
class TRepIniFile;
}
namespace farmtables {
struct TCheckPigRec;
}

// Report 201: how much of each product of a watch set up to 12 units withdrew, period by
// period: per product a table of units by periods with a total column and a total row.
namespace cost {

constexpr int WatchReportId = 201;
inline const QString WatchTitle = QStringLiteral("การเบิกปัจจัยการผลิต");

// What is compared: 1 quantity, 2 quantity per production unit, 3 value, 4 value per
// production unit.
enum WatchKind { WatchQuantity = 1, WatchQuantityPerUnit, WatchValue, WatchValuePerUnit };

struct WatchParams {
    QString SiteName;
    QString FarmName;
    UnitList Units;
    IngredList Products; // with the names of their units of measure
    int Kind = WatchQuantity;
    double LastDay = 0;
    int PeriodLength = 1;
    int PeriodUnit = 2; // ScanRep::PeriodUnit
    int PeriodCount = 6;
    bool PerProductionUnit() const
    {
        return Kind == WatchQuantityPerUnit || Kind == WatchValuePerUnit;
    }
};

// (units + 1) rows by (periods + 1) columns; the last row and column are the totals.
using WatchTable = std::vector<std::vector<double>>;

struct WatchResult {
    reporting::ReportPeriods periods;
    WatchTable production;           // production units; zeros unless per production unit
    std::vector<WatchTable> figures; // one per product
    bool cancelled = false;
};

// The production units of a unit of `unitType` in a pig count.
double ProductionUnits(const farmtables::TCheckPigRec &count, int unitType);
// The name of a product's unit of measure from its standard scale code.
QString MeasureName(int scaleCode, db::Table &scales);
// The product list's units of measure from the module's product and scale tables.
void FillMeasureNames(TWatchData &data, IngredList &products);
// The periods of the run: PeriodCount periods ending on LastDay (weeks as 7 x n days).
reporting::ReportPeriods WatchPeriods(const WatchParams &params);

// Reads the withdrawals of the listed units and products over the periods (each unit's
// dated range, the product as a predicate) and, per production unit, the pig counts at each
// period's last day. A pig count set that does not open (the pig count screen elsewhere)
// raises the table layer's busy error: 0 pigs would be a wrong figure. Esc sets `cancelled`.
WatchResult CollectWatch(const WatchParams &params, TWatchData &data, core::GlobalContext &ctx,
                         core::ProgressWindow *progress);
// Writes the report text file.
void WriteWatchReport(const WatchParams &params, const WatchResult &result,
                      const QString &textFile);
// The layout of report 201.
void SetWatchLayout(reporting::TRepIniFile &ini, const WatchParams &params,
                    const WatchResult &result, const core::GlobalContext &ctx);

} // namespace cost
