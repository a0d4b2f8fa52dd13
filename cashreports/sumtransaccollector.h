#pragma once

#include "cashreports/sumtransacparams.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

namespace core {
class ProgressWindow;
}
namespace cashreports {
class TReportData;
}

// Report 252's collection: the withdrawals of each input over up to 12 periods (amount and
// value), and the values by product class. No widgets and no message boxes.
namespace cashreports {

struct ProductLine {
    int prodCode = 0;
    QString prodName;
    int prodClass = 0;
    QString scaleName; // "กก." for a name starting with "กิโลกรัม"
    double stdUnit = 0;
    bool isWeight = false;
    bool isVolume = false;
    std::array<double, MaxPeriods + 1> amount{};
    std::array<double, MaxPeriods + 1> value{};
};

struct SumTransacResult {
    std::vector<ProductLine> lines;
    // Value per product class and period (classes of every listed product).
    std::map<int, std::array<double, MaxPeriods + 1>> classSums;
    std::map<int, QString> classNames; // code-book group 5 of the classes kept in stock
    bool cancelled = false;
};

// The classes kept in stock, in code order.
const std::vector<int> &StockClasses();

// Collects the products of the choice and their withdrawals in the periods through the
// withdrawal-summary set of `data` (opened and closed here). At most 10,000 lines: a
// product beyond them is left out.
SumTransacResult CollectSumTransac(cashreports::TReportData &data, const SumTransacParams &params,
                                   core::ProgressWindow *progress);

} // namespace cashreports
