#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Report 255, the transaction list: the run parameters its option form fills.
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

// Purchases and sales are trades: they have their own columns and the trade marks.
inline bool IsTradeKind(TransactionKind kind)
{
    return kind == TransactionKind::Purchase || kind == TransactionKind::Sale;
}

} // namespace cashreports
