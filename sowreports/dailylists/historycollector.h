#pragma once

#include "sowreports/dailylists/historyparams.h"
#include "sowreports/kitnames.h"

#include <QString>

#include <functional>
#include <vector>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
struct PackedSow;
} // namespace farmdata

// The collection of the history card (report 11): the animals asked for, one by one in
// ear-number order, each with its events and, for a boar, the services in which the
// unit's sows were served by him.
namespace sowreports {

// Services a boar card lists at most; a further one sets the card's overflow flag.
constexpr int MaxBoarServices = 1000;

struct BoarService {
    double date = 0;
    QString sowId; // empty when the served sow's header is gone
};

// One card: the animal (header and events) and, for a boar, his services sorted by date.
struct HistoryCard {
    const farmdata::PackedSow *animal = nullptr;
    bool boar = false;
    std::vector<BoarService> services;
    bool servicesOverflow = false;
};

// The progress titles of the report.
inline const QString HistoryTitle = QStringLiteral("ประวัติพ่อแม่พันธุ์");

// Hands each selected animal's card to `card`. NotFound: the ear number asked for is not an
// animal of the chosen kind (its letter case does not matter). Cancelled: Esc stopped a
// selection by date or status (Esc while one boar's services are collected only cuts his
// list short). No message is shown.
ReportRun CollectHistoryCards(const HistoryParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const std::function<void(const HistoryCard &)> &card);

} // namespace sowreports
