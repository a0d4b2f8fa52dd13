#pragma once

#include "cashreports/cashflowparams.h"
#include "cashreports/clientsreportparams.h"

#include <QList>
#include <QString>

#include <array>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core

// Report 216's collection: each partner's purchases and sales per period and what of them
// is unpaid. No widgets and no message boxes.
namespace cashreports {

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

} // namespace cashreports
