#pragma once

#include "cashreports/cashflowparams.h"

#include <QStringList>

// The rows of the money tables of reports 215, 216 and 219: where a sale, purchase, payment
// or receipt goes, the totals, and the row labels.
namespace cashreports {

// Where amounts go in a table: the row of a class or pay class, -1 for nowhere.
struct CashRows {
    int count = -1;
    int value = -1;
    bool otherInputs = false; // also into row 38
};
CashRows SaleRows(int prodClass);
CashRows PurchaseRows(int prodClass);
int PaymentRow(int payClass);
int ReceiptRow(int payClass);

void AddSaleToCashFlow(CashFlowTable &table, int prodClass, int period, double value, double count);
void AddPurchaseToCashFlow(CashFlowTable &table, int prodClass, int period, double value,
                           double count);
void AddPaymentToCashFlow(CashFlowTable &table, int payClass, int period, double amount);
void AddReceiptToCashFlow(CashFlowTable &table, int payClass, int period, double amount);
// Rows 88 to 90 of columns 1..k, then column k + 1 of rows 5 to 90.
void TotalCashFlowTable(CashFlowTable &table, int k);

// The day an unpaid purchase or sale falls due: received (DateGet, or when it holds no
// date the order day + DaysToGet) + CreditTerm.
double DueDay(double date, int daysToGet, double dateGet, int creditTerm);

// The row labels, 0 to 90.
const QStringList &CashFlowLabels();

} // namespace cashreports
