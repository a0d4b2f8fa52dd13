#pragma once

#include "core/global.h"

#include <QString>

namespace db {
class Table;
}

// Where a unit's tables are: farm folder + unit name + suffix. Every reader and writer of a
// unit's tables finds them here, so that the unit name is checked the one way.
namespace farmdata {

// The names of a unit's herd tables: unit name + suffix.
inline const QString SowHeaderSuffix = QStringLiteral("SH.DB");
inline const QString SowEventSuffix = QStringLiteral("SE.DB");

// The file of one of a unit's tables in the farm folder, spelt as the folder spells it
// (a table made on another workstation may differ in case). The unit name is checked as
// core::Global::UnitFile checks it: a refused name gives its message and no path.
core::Global::PathResult UnitTablePath(const QString &farmFolder, const QString &unitName,
                                       const QString &suffix);
// Whether a unit's herd tables were ever made (either file): a unit without them has no
// animals. A refused unit name has none either.
bool UnitHasHerdTables(const QString &farmFolder, const QString &unitName);

// Binds `table` to one of a unit's tables (its folder and file name); the unit name is
// checked as core::Global::UnitFile checks it. A refused name leaves the table without a
// file (opening it fails) and gives its message.
core::Global::PathResult SetUnitTable(db::Table &table, const QString &farmFolder,
                                      const QString &unitName, const QString &suffix);

} // namespace farmdata
