#pragma once

#include "reporting/reportoptions.h"
#include "reporting/reportperiods.h"

#include <QString>

#include <array>

// The parameters the option forms of the herd performance reports (1 to 6) hand to the sow
// performance collector and writer. Arrays are numbered from 1 as the columns are; index 0
// is not used.
namespace sowreports {

// The report kind of a herd performance run: the report id.
enum class SowPerfKind {
    Overall = 1,  // report 1: periods in rows (and a summary window of its own)
    Subset = 2,   // report 2: subset values (breed, ...) in rows
    Parity = 3,   // report 3: periods in rows, parity groups in columns
    UnitComp = 4, // reports 4 to 6: the compared units, farms or sites in rows
    FarmComp = 5,
    SiteComp = 6,
};

// Which header field report 2 splits the sows by.
enum class SubsetField { Breed = 1, AltID = 2, Origin = 3, Sire = 4, Dam = 5 };

constexpr int MaxColumns = 13;

struct SowPerfParams {
    double LastDay = 0;
    int PeriodLen = 1;
    int PeriodUnit = reporting::ScanRep::PeriodUnit::Months;
    int NPeriods = 1; // 1 .. 12
    int RollLen = 0;  // rolling window of report 1; 0 none
    int RollUnit = 0;
    int SummaryKind = 3; // 1 year, 2 cumulative, 3 none
    bool HasSummary = false;
    int NCols = 1; // data columns of report 1
    // The window of each column, 1 .. Periods.ColumnCount(), as the options built them; a
    // column past those has none.
    reporting::ReportPeriods Periods;
    double EarliestStart = 0; // the earliest first day of all windows
    bool MonthlyPeriods = false;
    bool MonthEndPeriods = false;
    int CellWidth = 12;
    int DateCaptionStyle = 1;
    int CaptionExtra = 5;
    int PassCount = 1;
    int SubsetKind = int(SubsetField::Breed);
    std::array<QString, MaxColumns + 1> ColumnNames; // subset values, or compared names
    int SubsetCount = 0;                             // values listed
    int SubsetCols = 0;                              // values plus the summary row
    bool UseParityGroups = false;
    // Parity groups 1 .. ParityGroupCount from a group list; ParitySummaryCol is the total
    // column (every parity 0 to 30, and where a parity of no listed group goes); ParityCols
    // the columns a report shows (the total among them when HasSummary); ParityAboveCol
    // where parities above 30 go.
    int ParityGroupCount = 0;
    reporting::ScanRep::GroupBounds ParityGroupFrom{};
    reporting::ScanRep::GroupBounds ParityGroupTo{};
    reporting::ScanRep::GroupIndex ParityGroupOf{};
    int ParityCols = 0;
    int ParitySummaryCol = 0;
    int ParityAboveCol = 0;
    int CompareCount = 0; // names accepted
    int CompareCols = 0;
    bool UseColumnNames = true;
    int ReportDevice = reporting::ScanRep::OutputDevice::Screen;
    QString ReportDeviceText;
    bool ShowDetails = false; // report 1 writes "ShowDetails.txt"
};

// The program's parameter set: a field a report does not set keeps what the last run of
// any herd performance report left in it.
SowPerfParams &sowPerfParams();

// Sets the parity groups from a group-list option ("0..2,3-6,7+"); the summary column
// follows HasSummary. Returns the parser's Thai message (the groups stay as they were) or
// an empty text.
QString SetParityGroups(SowPerfParams &params, const QString &groupList);
// The columns of the groups already parsed into ParityGroupCount, ParityGroupFrom and
// ParityGroupTo: the map of each parity, the total column, the columns shown (with the
// total when HasSummary) and the column of parities above 30.
void BuildParityColumns(SowPerfParams &params);

// The column of a parity: its group, or ParityAboveCol above 30.
int ParityColumn(const SowPerfParams &params, int parity);

} // namespace sowreports
