#pragma once

#include "core/global.h"
#include "sowreports/performance/comparetargets.h"
#include "sowreports/performance/sowperfblocks.h"
#include "sowreports/performance/sowperfparams.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace core {
class ProgressWindow;
}

// The writer of the herd performance reports 1 to 6: combines the summary cells, derives
// the indicators and writes the report text file, a column report with the indicators as
// rows under their Thai captions and the report's windows, parity groups, subset values or
// compared units, farms or sites as columns. The layout file is the option form's.
namespace sowreports {

inline const QString WritingTitle = QStringLiteral("กำลังเขียนข้อมูลลงไฟล์.....");

// A titled run of indicator rows.
struct LayoutSection {
    QString title;
    std::vector<sumindex> rows;
};

// Reports 1, 4, 5, 6 and the subset report without parity groups: five sections (the last
// one the inputs). `showDetails` adds the rows behind the litter gain and the sow days.
std::vector<LayoutSection> LayoutWithInputs(bool showDetails);
// The parity report and the subset report with parity groups: four sections.
std::vector<LayoutSection> LayoutByParity(bool showDetails);

// A value that cannot be true (a farrowing rate above 100, more than 3 litters or 42
// piglets a mated sow a year, a production index outside 150 to 400): printed as ".".
bool ImplausibleValue(sumindex member, double value);

// One value cell: ".|" when the member's base value is 0 or the value is implausible;
// otherwise the target mark, the value with the member's decimals right-aligned in
// `cellWidth` characters, and "|".
QString IndicatorCellText(sumindex member, int cellWidth, double base, double value,
                          const CompareTargets &targets = compareTargets());

// Writes report `kind` (1 to 6) from the collected blocks into `textFile` (replaced
// whole; nothing is replaced when writing fails), combining and deriving the blocks in
// place. Loads the comparison targets of the program folder (which sets ctx.PrintBlack).
// `progress`, when given, shows how far the writing is. Raises reporting::ReportFileError
// when the file cannot be written.
void WriteSowPerformanceReport(SowPerfKind kind, const QString &textFile,
                               const SowPerfParams &params, SowPerfBlocks &blocks,
                               const QStringList &feedNames, core::GlobalContext &ctx,
                               core::ProgressWindow *progress = nullptr);

} // namespace sowreports
