#pragma once

#include "cashreports/cashreportkit.h"
#include "cashreports/sumpurchaseparams.h"
#include "reporting/reportperiods.h"

#include <array>
#include <vector>

// The purchase summary report: received purchases per product and period, optionally by
// the unit that received them; products in name order.
namespace cashreports {

constexpr int MaxPurchasePeriods = 10;

// Quantities and values of periods 1..n at 0..n-1; the total column at n is summed when
// the figures are written.
struct PurchaseFigures {
    std::array<double, MaxPurchasePeriods + 1> quantity{};
    std::array<double, MaxPurchasePeriods + 1> value{};
};

struct PurchaseUnit {
    int number = 0;
    QString name; // at most 12 characters; "สำนักงาน" for unit 0
    PurchaseFigures figures;
};

struct PurchasedProduct {
    int code = 0;
    QString name; // at most 30 characters; empty when the code is not in the catalogue
    QString unit; // at most 10 characters
    PurchaseFigures figures;
    std::vector<PurchaseUnit> units; // in the order first met
};

struct SumPurchaseResult {
    SumPurchaseParams params;
    reporting::ReportPeriods periods;
    std::vector<PurchasedProduct> products; // sorted
    bool cancelled = false;
};

// Reads the received rows of "Purchase.DB" of the farm folder in date order, with the
// catalogue of the farm and the site's unit list. Sums in double; the tables grow as
// products and units are met. Raises db::DbError when a table cannot be read.
SumPurchaseResult CollectSumPurchase(const QString &farmFolder, const QString &siteFolder,
                                     const SumPurchaseParams &params,
                                     const reporting::KeepGoing &keepGoing = {});

// Names in code-point order, empty names last, equal names by product code.
bool PurchasedBefore(const PurchasedProduct &a, const PurchasedProduct &b);

} // namespace cashreports
