#pragma once

#include "sowreports/breeding/sowabortparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace core {
struct GlobalContext;
}

// The collection of report 41: the latest abortion within the period of each sow of the
// unit, counted by parity group, by whether it repeated an earlier one and by gestation
// age, and listed.
namespace sowreports {

constexpr int AbortColumns = 15;
constexpr int MaxAbortItems = 10000;
// Gestation age classes of columns 3 to 11.
inline constexpr std::array<int, 9> AbortAgeLower = {18, 25, 36, 49, 61, 71, 81, 91, 101};
inline constexpr std::array<int, 9> AbortAgeUpper = {24, 35, 48, 60, 70, 80, 90, 100, 114};

struct AbortionItem {
    QString sowId;
    std::uint8_t parity = 0;
    double serviceDate = 0; // 0 when no service was found
    double abortionDate = 0;
    std::uint8_t age = 0; // days; 0 when no service was found
    std::uint8_t number = 1;
    std::uint8_t status = 0;
};

// Columns: 0 aborted sows; 1 first abortion; 2 repeated; 3..11 the age classes; 12 no
// service date; 13 average gestation age; 14 the sum of the ages.
using AbortionTable =
    std::array<std::array<float, AbortColumns>, reporting::ScanRep::MaxGroups + 2>;

struct SowAbortResult {
    ScopeWalkResult walk;
    AbortionTable table{};
    std::vector<AbortionItem> items; // the first 10,000 in ear-number order, in list order
    bool listFull = false;
    int culled = 0; // listed sows already culled (status 9)
};

// The sow's latest abortion within the period; false when there is none.
bool FindLatestAbortion(const farmdata::PackedSow &sow, double firstDay, double lastDay,
                        AbortionItem &item);
// The list's order: higher abortion number first, then the earlier abortion, then the ear
// number.
bool CompareAbortions(const AbortionItem &a, const AbortionItem &b);

// Walks the sows of the unit of ctx; the table finished and the list sorted unless
// cancelled. Raises SowWalkError when its tables fail.
SowAbortResult CollectAbortions(const SowAbortParams &params, const core::GlobalContext &ctx,
                                const ScopeWalkOptions &options = {});

// The code-book names of the statuses the listed sows have ("ไม่ทราบสถานะ" for none).
QHash<int, QString> LoadStatusNames(const std::vector<AbortionItem> &items,
                                    const core::GlobalContext &ctx);

} // namespace sowreports
