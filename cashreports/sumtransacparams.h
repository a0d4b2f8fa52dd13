#pragma once

#include "reporting/reportperiods.h"

#include <QList>
#include <QString>

// Report 252, the withdrawal summary: the run parameters its option form fills.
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
    QString choiceCaption;  // the caption of the chosen product choice
    QString siteName;
    QString farmName;
};

} // namespace cashreports
