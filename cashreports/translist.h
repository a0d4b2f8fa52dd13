#pragma once

#include "core/global.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// Report 255, the transaction list: the rows of one kind of input transaction of the farm
// (purchases, sales, losses, withdrawals or returns) from a first to a last day, each kind
// with its own columns, ending with the number of rows listed.
namespace cashreports {

constexpr int TransListReportId = 255;
inline const QString TransListTitle = QStringLiteral("ซื้อขายปัจจัยการผลิต");
// Pages break after this many lines on every paper.
constexpr int TransListPageLines = 26;

enum class TransactionKind { Purchase = 0, Sale, Loss, Withdrawal, Return };
// The kinds' names as the form lists them.
const QStringList &TransactionKindNames();
// Characters a line of the kind.
int TransListLineWidth(TransactionKind kind);

struct TransListParams {
    TransactionKind kind = TransactionKind::Purchase;
    double firstDay = 0;
    double lastDay = 0;
    bool allProducts = true;
    QList<int> prodCodes; // the set's products when not all
    QString siteName;     // for the progress window
    QString farmName;
};

// One listed row as its writer needs it.
struct TransRow {
    int key = 0; // PurchaseNo or ItemNo
    double date = 0;
    QString prodName; // empty when the product is gone
    int prodClass = 0;
    double amount = 0; // head count of pig and semen rows
    QString scaleName;
    double perAmount = 0;
    double totalValue = 0;
    double valueDrawn = 0;
    QString remark;
    int daysToGet = 0;
    int creditTerm = 0;
    bool goInvt = false;
    bool getGoody = false;
    double dateGet = 0;
    bool paid = false;
    QString unitName; // "-" for no unit
};

struct TransListResult {
    std::vector<TransRow> rows;
    bool anyInRange = false; // a row of the kind in the range, chosen or not
    bool cancelled = false;
};

// Reads the rows of the kind dated from the first to the last day, in date order, through
// the kind's table set of `data` (opened and closed here, also when an error passes).
// `progress` may be null; Esc there stops the walk (cancelled).
TransListResult CollectTransList(cashreports::TReportData &data, const TransListParams &params,
                                 core::ProgressWindow *progress);

// Writes the list into the report text file: nothing but the final form feed when the
// range holds no row of the kind; a cancelled collection ends without the count rows.
void WriteTransList(const QString &textFile, const TransListParams &params,
                    const TransListResult &result);

// The layout file's values: title, date line, scope, the kind's line; the kind's width.
void SetTransListLayout(reporting::TRepIniFile &ini, const TransListParams &params, bool portrait,
                        const core::GlobalContext &ctx);

} // namespace cashreports
