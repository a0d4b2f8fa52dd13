#pragma once

#include "cashreports/cashflow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// Report 216: for every trading partner of a farm, what was bought from it and sold to it
// in up to 12 periods ending on a chosen day, and how much of that is still unpaid.
namespace reporting {
class ReportOptions;
}

namespace cashreports {

// Option rows of report 216 (the control's Tag).
namespace ClientSlot {
enum : int { Site = 1, Farm, LastDay, PeriodLen, Periods, Device, NoZero };
}
inline const QStringList NoZeroItems = {QStringLiteral("ไม่ต้องรายงาน"), QStringLiteral("รายงาน")};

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

// Slots 3 to 7 into the parameters (empty slots take their defaults; a stored number of
// periods is held to 1..12), each written back as the form shows it.
void LoadClientOptions(reporting::ReportOptions &options, double today, ClientParams &params);

void WriteClientReport(const QString &textFile, const ClientParams &params,
                       const ClientsResult &result);
void SetClientLayout(reporting::TRepIniFile &ini, const ClientParams &params,
                     const CashPeriods &periods);

} // namespace cashreports
