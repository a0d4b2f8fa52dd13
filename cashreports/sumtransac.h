#pragma once

#include "core/global.h"
#include "reporting/reportperiods.h"

#include <QList>
#include <QString>

#include <array>
#include <map>
#include <vector>

namespace core {
class ProgressWindow;
}
namespace reporting {
class TRepIniFile;
}
namespace cashreports {
class TReportData;
}

// Report 252, the withdrawal summary: the withdrawals of each input over up to 12 periods
// (value, amount and unit price), the value totals per period and the values by product
// class. A column report.
namespace cashreports {

constexpr int SumTransacReportId = 252;
inline const QString SumTransacTitle = QStringLiteral("สรุปการเบิกปัจจัยการผลิต");
constexpr int MaxPeriods = 12;

enum class TransacDetail { AmountAndValue = 0, AmountOnly, ValueOnly };
enum class ProductChoice { All = 0, WithWithdrawals, FromSet };

struct SumTransacParams {
    bool byName = false; // else by product code
    TransacDetail detail = TransacDetail::AmountAndValue;
    bool classSummary = true;
    ProductChoice choice = ProductChoice::WithWithdrawals;
    QList<int> setCodes; // FromSet: the set's products in its order
    reporting::ReportPeriods periods;
    bool monthUnit = false; // the headings show months
    QString choiceCaption; // the caption of the chosen product choice
    QString siteName;
    QString farmName;
};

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

// Writes the column report text file: nothing but the final form feed when no product
// was listed or the collection was cancelled.
void WriteSumTransac(const QString &textFile, const SumTransacParams &params,
                     const SumTransacResult &result);

void SetSumTransacLayout(reporting::TRepIniFile &ini, const SumTransacParams &params, bool portrait,
                         const core::GlobalContext &ctx);

} // namespace cashreports
