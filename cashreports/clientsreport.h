#pragma once

#include "cashreports/cashflow.h"

#include <QList>
#include <QString>

#include <array>

// Report 216: for every trading partner of a farm, what was bought from it and sold to it
// in up to 12 periods ending on a chosen day, and how much of that is still unpaid.
namespace cashreports {

struct ClientParams {
    QString farmName;
    double today = 0;
    double lastDay = 0;
    int periodUnit = 2;
    int periodLength = 1;
    int periods = 6;
    bool leaveOutNoTrade = true; // "ไม่ต้องรายงาน"
};

// One partner's figures in one part: columns 1..n and the total n + 1.
struct ClientRec {
    QString name;
    std::array<double, CashFlowMaxColumns + 1> trade{};
    std::array<double, CashFlowMaxColumns + 1> unpaid{};
};

struct ClientsResult {
    CashPeriods periods;
    QList<ClientRec> purchases; // every partner, in name order
    QList<ClientRec> sales;
    bool cancelled = false;
};

// Reads "Clients.DB", "Purchase.DB" and "Sold.DB" of the farm of the context. A purchase
// or sale counts for the partner whose name equals its Remark, in the period of its Date;
// unpaid until it is marked paid. Raises the table layer's errors; Esc in `progress` (may
// be null) stops after the current partner.
ClientsResult CollectClients(const ClientParams &params, core::GlobalContext &ctx,
                             core::ProgressWindow *progress);

void WriteClientReport(const QString &textFile, const ClientParams &params,
                       const ClientsResult &result);
void SetClientLayout(reporting::TRepIniFile &ini, const QString &baseName,
                     const ClientParams &params, const CashPeriods &periods);

} // namespace cashreports
