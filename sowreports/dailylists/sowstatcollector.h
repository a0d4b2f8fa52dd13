#pragma once

#include "sowreports/eventlist.h"
#include "sowreports/dailylists/sowstatparams.h"
#include "sowreports/kitnames.h"

#include <QString>

#include <vector>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
}

// The collection of the herd status list (report 12): the sows in the herd with their
// parity, status, last event and where they stand, and the unit's boars.
namespace sowreports {

// Sows the list holds at most; further sows set the overflow flag.
constexpr int MaxStatusSows = 25000;

struct SowStatusLine {
    EarNumber SowID;
    quint8 Parity = 0; // the low byte of the header's last parity
    quint8 Status = 0;
    double LastEventDate = 0;
    farmdata::ShortString<4> Pen;
    farmdata::ShortString<4> Lock;
    farmdata::ShortString<4> House;
};

// A boar record as the boar list meets it (boars of every status: a page may break before
// one that is not listed).
struct BoarStatusLine {
    QString SowID;
    quint8 Status = 0;
    double LastEventDate = 0;
};

struct SowStatResult {
    std::vector<SowStatusLine> sows; // sorted by the report's key
    bool overflow = false;
    std::vector<BoarStatusLine> boars; // in ear-number order
    bool cancelled = false;
};

inline const QString SowStatTitle = QStringLiteral("สถานภาพพ่อแม่พันธุ์");

// Collects what the options list: the sows not culled and not boars (status other than 9,
// 10 and 11), the first 25,000 in ear-number order, sorted; then every boar record.
SowStatResult CollectSowStatus(const SowStatParams &params, farmdata::TSowData &data,
                               const core::GlobalContext &ctx, core::ProgressWindow *progress);

// The order of the list: by the sort key, ties by ear number.
bool SowStatusLess(int sortKey, const SowStatusLine &a, const SowStatusLine &b);

} // namespace sowreports
