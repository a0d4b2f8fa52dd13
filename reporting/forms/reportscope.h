#pragma once

#include "core/global.h"

#include <QString>

namespace db {
class Table;
}

// The site and farm a report option form names: taken from its stored options when it
// opens and from its site and farm edits when they are left. A name becomes the program's
// selection only when the report tables list it and its folder is on this computer, and
// only such names ever become folder names; otherwise the central site or no farm is
// chosen. The report tables are the open report menu's (reporting::RepData()).
namespace reporting::ReportScope {

inline const QString NoSiteHereText = QStringLiteral("ไม่มีข้อมูลสถานที่นี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ !!!");
inline const QString NoFarmHereText = QStringLiteral("ไม่มีข้อมูลฟาร์มนี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ!!!");

bool IsFolder(const QString &path);
// The folder of a site (the program folder for the central site); empty for a name that
// cannot be a folder name.
QString SiteFolderOf(const core::GlobalContext &ctx, const QString &name);
// The folder of a farm of the current site; empty for a name that cannot be one.
QString FarmFolderOf(const core::GlobalContext &ctx, const QString &name);
// Filters the unit list again (it follows HerdRef).
void ReapplyUnitFilter(db::Table &units);
// Points the report tables' farm and unit lists at a site folder; closed lists stay closed.
void PointSiteTables(const QString &siteFolder);
// The name as `table` holds it (letter case ignored), the pick list choosing when the
// table does not hold `typed`; the table is left on that row. Empty when nothing was found
// or picked.
QString LocateOrPickName(db::Table &table, const QString &field, const QString &typed,
                         bool exactCase);
// The pick list over the site or farm list straight away (F5); the name chosen, upper-cased,
// or `typed` when nothing was.
QString PickSite(const QString &typed);
QString PickFarm(const QString &typed);

void ChooseCentralSite(core::GlobalContext &ctx, QString &siteSlot);
// No farm: the farm, its folder and HerdRef cleared, the unit list filtered again; the
// slot emptied.
void ClearFarm(core::GlobalContext &ctx, QString &farmSlot);

// A report's first use (no site stored for it yet) starts from the program's chosen site
// and farm rather than the central site: the site slot takes the chosen site, and the farm
// to open is returned. Empty, and the slot untouched, once the report has a stored site.
QString FirstUseSite(const core::GlobalContext &ctx, QString &siteSlot);

// A form opens: the site of the stored slot (empty: the central site), then the farm of the
// stored slot in that site. The slots get the names as the tables hold them.
void OpenSite(core::GlobalContext &ctx, QString &siteSlot);
void OpenFarm(core::GlobalContext &ctx, QString &farmSlot);

// The site or farm edit is left with `typed`: an empty text keeps the choice (the text to
// show again is returned); a new name is looked up (the pick list when it is not listed),
// made the choice, and the text to show returned. A site or farm whose folder is missing is
// replaced by the central site or no farm, told with `tell`.
QString TakeSite(core::GlobalContext &ctx, const QString &typed, QString &siteSlot, bool tell);
QString TakeFarm(core::GlobalContext &ctx, const QString &typed, QString &farmSlot, bool tell);

} // namespace reporting::ReportScope
