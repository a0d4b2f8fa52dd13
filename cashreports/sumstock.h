#pragma once

#include "cashreports/cashreportkit.h"
#include "core/global.h"

#include <QList>
#include <QString>

#include <vector>

namespace reporting {
class TRepIniFile;
}

// Report 250, the stock summary of the inputs of one farm: for every chosen input the
// stock at the start of a period, what came in and went out, the reconciliation with the
// stock counts and the stock at the end; quantities, values and unit prices, the values
// totalled. A text report 193 characters wide.
namespace cashreports {

constexpr int SumStockReportId = 250;
inline const QString SumStockTitle = QStringLiteral("สรุปยอดปัจจัยการผลิต");
inline const QString SumStockReportTitle = QStringLiteral("สรุปสต๊อคปัจจัยการผลิต");
constexpr int StockReportWidth = 193;
inline const QString StockProgressText =
    QStringLiteral("กำลังรวบรวมข้อมูลปัจจัยการผลิต   กรุณารอสักครู่....");

// Which inputs a stock report takes: every input kept in stock and in use, those with a
// running stock record too, the products of a named set (in its order, whatever they are),
// or those of one product class.
enum class StockChoice { All = 0, WithRecord, FromSet, FromClass };

struct StockReportParams {
    double firstDay = 0; // the opening is the stock at the end of the day before
    double lastDay = 0;
    StockChoice choice = StockChoice::All;
    bool byName = false; // else by product code
    int prodClass = -1;  // FromClass
    QList<int> setCodes; // FromSet
    int pageLength = 26;
    bool portrait = false;
};

struct StockFigures {
    double quantity = 0; // in base units
    double value = 0;
};

struct StockSummaryLine {
    int prodCode = 0;
    QString prodName; // at most 18 characters
    QString unitName; // at most 5
    double factor = 0;
    bool weightOrVolume = false;
    bool counted = false; // a stock count in the period
    StockFigures opening, received, issued, adjustment, closing;
};

struct SumStockResult {
    bool listed = false; // there were products to walk: the header is written
    std::vector<StockSummaryLine> lines;
    StockFigures totals[5]; // values of opening, received, issued, adjustment, closing
    bool cancelled = false;
};

// A product of the farm's catalogue as the stock reports see it, in the order asked.
struct StockProduct {
    int prodCode = 0;
    QString prodName;
    int prodClass = 0;
    bool inUse = true;
    bool hasRecord = false; // a running stock row
    QString scaleName;
    double factor = 0;
    bool isWeight = false;
    bool isVolume = false;
};

// The classes kept in stock.
bool KeptInStock(int prodClass);
// The products the choice walks, in order; `anyProduct` tells whether there were products
// to walk at all (the header is then written even when none is taken).
std::vector<StockProduct> ChosenStockProducts(const QString &farmFolder,
                                              const StockReportParams &params, bool &anyProduct);
// The quantity a stock report shows: at two decimals, in the scale's own unit for weights
// and volumes (0 without a factor).
double ShownStockQuantity(double quantity, bool weightOrVolume, double factor);
// "กก." for a unit name that begins "กิโลกรัม", else the name.
QString StockUnitText(const QString &unitName);

// The figures of the chosen products through the running stock of `ctx`'s farm and its
// movement tables. Esc (`keepGoing` false) stops choices other than the set.
SumStockResult CollectSumStock(core::GlobalContext &ctx, const StockReportParams &params,
                               const reporting::KeepGoing &keepGoing = {});
void WriteSumStock(const QString &textFile, const StockReportParams &params,
                   const SumStockResult &result);
// The layout of the stock reports: title, the days, the scope, 193 characters.
void SetStockReportLayout(reporting::TRepIniFile &ini, const QString &title,
                          const StockReportParams &params, const core::GlobalContext &ctx);

} // namespace cashreports
