#pragma once

#include "core/repairview.h"

#include <QStringList>

#include <vector>

namespace core {

// The table rebuild behind the repair of a damaged table: each table file is rebuilt from
// its own definition into a sound file, with a progress window while it runs and, when
// asked, the result form after it. Per-table failures are reported only in the results.
namespace PdxMain {

// Rebuilds every file in order; shows the result form when showResult. Always true.
bool RebuildTables(const QStringList &files, bool showResult);
// The same rebuild without the result form: one result per file, in order (the
// result lines of db::RebuildText).
std::vector<RepairResult> RebuildTableFiles(const QStringList &files);

// Re-creates every index of a table file from the definition it carries. The rows are
// copied into a fresh file whose indexes are built anew (an index whose pages are damaged
// cannot be trusted even to be dropped). False when that could not be done; the table is
// then as it was. Never raises.
bool RebuildIndexFile(const QString &path);

// The repair session around a run: one at a time.
void StartTableUtility();
void StopTableUtility();

} // namespace PdxMain

} // namespace core
