#pragma once

#include <QString>

#include <array>
#include <vector>

namespace core {
class ProgressWindow;
}
namespace farmdata {
class TSowData;
}

// Report 10's collection: the piglets still with their sows in the farrowing house on a
// counting date, by sire line and dam line, in five weekly age bands. Each sow gives at
// most one litter: her latest farrowing, or litter taken on to nurse, of the last 35 days.
// No widgets and no message boxes.
namespace sowreports {

inline const QString PigletNoTitle = QStringLiteral("นับลูกหมูในเล้าคลอด");

struct PigletNoParams {
    double CountDate = 0; // C
    // At most this many line combinations; a sow met beyond them sets the overflow.
    int RowLimit = 500;
    QString SiteName;
    QString FarmName;
    QString UnitName;
};

// The five weeks ending on the counting date: column 1 (0 - 1 weeks) is C - 6 .. C, column
// 5 (4 - 5 weeks) C - 34 .. C - 28.
struct AgeBands {
    explicit AgeBands(double countDate);
    // The column 1 to 5 of a date; 0 outside the five weeks.
    int ColumnOf(double date) const;
    std::array<double, 5> First{};
    std::array<double, 5> Last{};
};

struct PigletCountRow {
    QString SireLine; // eight blanks when the sire is not known
    QString DamLine;
    std::array<int, 6> Counts{}; // columns 1 to 5 and the line's total
};

struct PigletNoResult {
    std::vector<PigletCountRow> rows;
    PigletCountRow totals;
    bool overflow = false;
    bool cancelled = false;
};

PigletNoResult CollectPiglets(farmdata::TSowData &data, const PigletNoParams &params,
                              core::ProgressWindow *progress);

} // namespace sowreports
