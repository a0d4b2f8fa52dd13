#pragma once

#include "core/global.h"
#include "sowreports/unitgroups/unitgroupcollector.h"
#include "sowreports/unitgroups/unitindicators.h"

#include <QString>

#include <array>
#include <vector>

namespace reporting {
class TRepIniFile;
}

// The results and writers of the unit-group reports, as column-view report text files:
// report 51 sets the units of a group side by side for one period (twelve units to a page
// pair, the total with the last), report 52 shows the group's periods with their total and
// ranks the units by one key figure over the whole run.
namespace sowreports {

// --- Report 51: unit-group comparison ---------------------------------------------------

inline const QString TotalColumnTitle = QStringLiteral("รวม");
// Unit columns on one page pair.
constexpr int UnitColumnsPerPage = 12;

struct UCompResult {
    reporting::ReportPeriods periods;
    QStringList titles;              // the units' names
    std::vector<UnitResult> columns; // the units' columns, derived rows computed
    UnitResult total;                // of every unit
};

UCompResult MakeUCompResult(const UnitGroupCollection &collection,
                            const reporting::ReportPeriods &periods);
// Writes the report text file. Raises reporting::ReportFileError.
void WriteUCompReport(const QString &textPath, const UCompResult &result);
// The layout: title, period, scope (farm level) and group name on the left, the program
// and the working date on the right, a caption column and up to 12 value columns.
void SetUCompLayout(reporting::TRepIniFile &ini, const UCompResult &result,
                    const QString &groupName, const core::GlobalContext &ctx);

// --- Report 52: unit-group performance ranking ------------------------------------------

// The ranking criterion is the item index of the report's ranking choice: 0 the units'
// names, 1 to 10 the key figures in the order of RankingItem::figures.
constexpr int RankingCriteria = 11;
constexpr int RankingFigures = 10;

struct RankingCode {
    QString code;
    QString meaning;
};
// "Order", "Name" and the codes of the ten key figures; criterion t is entry t + 1.
const std::array<RankingCode, 12> &RankingCodes();

// A unit of the ranking: PSY, LSY, BAlive, WPL, FRate, CullRate, WFS, % MS, % SB and
// HerdSize over the whole run.
struct RankingItem {
    QString UnitName;
    std::array<double, RankingFigures> figures{};
};
// The key of an item for a criterion (0 for criterion 0).
double RankingKey(const RankingItem &item, int criterion);
// -1, 0, +1: by key (criterion above 0), then by the names in code order.
int CompareRanking(const RankingItem &x, const RankingItem &y, int criterion);
// Ascending: the smallest key figure first.
void SortRanking(std::vector<RankingItem> &items, int criterion);

struct MUnitResult {
    reporting::ReportPeriods periods;
    int periodUnit = 0; // ScanRep::PeriodUnit of the periods (monthly titles differ)
    int criterion = 1;
    std::vector<UnitResult> columns;  // the group's periods and their total
    std::vector<RankingItem> ranking; // sorted
};

MUnitResult MakeMUnitResult(const UnitGroupCollection &collection,
                            const reporting::ReportPeriods &periods, int periodUnit, int criterion);
// Writes the report text file; the ranking pages hold `pageLength` lines (the session's
// page length, which this report does not set). Raises reporting::ReportFileError.
void WriteMUnitReport(const QString &textPath, const MUnitResult &result, int pageLength);
void SetMUnitLayout(reporting::TRepIniFile &ini, const MUnitResult &result,
                    const QString &groupName, const core::GlobalContext &ctx);

} // namespace sowreports
