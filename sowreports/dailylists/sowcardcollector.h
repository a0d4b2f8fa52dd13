#pragma once

#include "sowreports/dailylists/sowcardparams.h"
#include "sowreports/kitnames.h"

#include <QString>

#include <array>
#include <functional>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
struct PackedSow;
} // namespace farmdata

// The collection of the sow summary card (report 13): the sows asked for, one by one in
// ear-number order, each summarised parity by parity with averages over her parities.
namespace sowreports {

// The card holds parities 0 to 30; events of any other parity are left out.
constexpr int CardMaxParity = 30;

struct CardParity {
    double FarrowDate = 0;
    int TotalBorn = 0;
    int BornAlive = 0;
    int Stillborn = 0;
    int Mummified = 0;
    float AvgBirthWeight = 0;
    int Gestation = 0; // days from the previous parity's last service, only near 114
    int FarrowInterval = 0;
    int Fostered = 0;
    int PigletDeaths = 0;
    double WeanDate = 0;
    int Weaned = 0;
    float AvgWeanWeight = 0;
    double SpiIndex = 0;
    int NursedWeaned = 0;
    int Heats = 0;
    double FirstService = 0;
    double LastService = 0;
    QString ServiceBoar;
};

// One averaged measure: the parities that gave it and their sum.
struct CardAverage {
    int count = 0;
    float sum = 0;
    void Add(double value)
    {
        ++count;
        sum += float(value);
    }
    double Value() const { return count > 0 ? double(sum) / count : 0; }
};

struct CardAverages {
    int farrowed = 0; // parities with a farrowing
    float totalBorn = 0;
    float bornAlive = 0;
    float stillborn = 0;
    float mummified = 0;
    CardAverage birthWeight, gestation, farrowInterval, weaned, weaningAge, weanWeight, spi, heats;
};

struct SowCard {
    const farmdata::PackedSow *sow = nullptr;
    int lastParity = 0;       // the header's, within 0 to 30
    int firstEventParity = 0; // within 0 to 30
    std::array<CardParity, CardMaxParity + 1> parities{};
    CardAverages averages;
};

// The parity table and the averages of a sow (her header and events packed).
void BuildSowCard(const farmdata::PackedSow &sow, SowCard &card);

inline const QString SowCardTitle = QStringLiteral("สรุปประวัติแม่พันธุ์");

// Hands each selected sow's card to `card`. NotFound: the ear number asked for is no sow of
// the unit (letter case does not matter). Cancelled: Esc stopped the selection by status.
ReportRun CollectSowCards(const SowCardParams &params, farmdata::TSowData &data,
                          const core::GlobalContext &ctx, core::ProgressWindow *progress,
                          const std::function<void(const SowCard &)> &card);

} // namespace sowreports
