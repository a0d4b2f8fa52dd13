#pragma once

#include "farmdata/herdparams.h"
#include "farmdata/herdrules.h"

#include <QString>

#include <array>

// Report 7, the work-action lists: the run parameters its option form fills and the
// parser of its days-before-farrowing option.
namespace sowreports {

// The lists of report 7, by the item of its list choice; 0 runs them all.
namespace ActionType {
constexpr int All = 0;
constexpr int UnmatedGilts = 1;
constexpr int Served = 2;
constexpr int NotPregnant = 3; // with the aborted, false-pregnancy and skipped-heat lists
constexpr int DueToFarrow = 4;
constexpr int BeforeFarrowing = 5;
constexpr int Farrowed = 6;
constexpr int Weaned = 7;
constexpr int Vaccinations = 8;
} // namespace ActionType

inline const QString NotWantedText = QStringLiteral("ไม่ต้องการ");

struct ActionParams {
    int ReportType = ActionType::All;
    double WorkingDate = 0; // W
    double WindowStart = 0; // the working date
    double WindowEnd = 0;   // the last day of the period looked ahead
    int PregCheckDays = 35;
    QString PregCheckText = QStringLiteral("35"); // as stored, for the served list's title
    int GestationLength = int(farmdata::herdrules::GestationDays);
    int FirstDaysBefore = 0; // the larger
    int SecondDaysBefore = 0;
    bool TwoDayColumns = false;
    bool PrintLocation = false;
    bool PrintForm = false;
    // The unit's vaccination programme (its herd parameters).
    std::array<farmdata::VaccineEntry, 8> Vaccines{};
    // At most this many sows a list; one more sets the list's overflow line.
    int ItemLimit = 25000;
    // The progress window's panels.
    QString SiteName;
    QString FarmName;
    QString UnitName;

    bool InWindow(double date) const { return WindowStart <= date && date <= WindowEnd; }
};

// Parses the days-before-farrowing option from `position` (1-based, moved on): "ไม่ต้องการ"
// (both 0), one number or two (joined by "," or a blank), each 0 to 80; the larger comes
// first. On success `option` is the normal form ("14", "14, 7" or "ไม่ต้องการ") and `error`
// is empty; on failure `error` holds the Thai reason and nothing else changes. An empty
// text changes nothing.
void ParseDayRange(const QString &text, int &position, int &firstDays, int &secondDays,
                   QString &error, QString &option);

} // namespace sowreports
