/*
 * Matches a report form's site and farm names against the report module's site and farm tables,
 * and writes the result into the GlobalContext and the form's slot string. A site choice sets
 * SiteName and zqMainFilePath and points the farm and unit tables at that folder. A farm choice
 * sets FarmName, HerdRef and zqFarmFilePath and filters the unit table again. The farm table and
 * farm folder both come from the current site, so the site must be settled (OpenSite, TakeSite)
 * before the farm (OpenFarm, TakeFarm).
 */
#include "reporting/forms/reportscope.h"

#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "reporting/repdata.h"

#include <QDir>
#include <QFileInfo>

namespace reporting::ReportScope {

namespace {

using farmdata::CentralSiteName;
namespace FarmNameFields = farmdata::FarmNameFields;
namespace SiteFields = farmdata::SiteFields;

QString pickFrom(db::Table *table, const QString &field, const QString &typed)
{
    // Without an open table there is nothing to pick from, so the typed text comes back unchanged;
    // a cancelled pick (an empty choice) does the same.
    if (!table || !table->isOpen())
        return typed;
    core::PickRequest request;
    request.fieldName = field;
    request.table = table;
    request.value = typed;
    const QString chosen = core::PickFromTable(request);
    return chosen.isEmpty() ? typed : chosen.toUpper();
}

} // namespace

bool IsFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString SiteFolderOf(const core::GlobalContext &ctx, const QString &name)
{
    if (name.isEmpty() || name == CentralSiteName)
        return ctx.programpath;
    const core::Global::PathResult folder = core::Global::SiteFolder(ctx.programpath, name);
    return folder.ok() ? folder.path : QString();
}

QString FarmFolderOf(const core::GlobalContext &ctx, const QString &name)
{
    const core::Global::PathResult folder = core::Global::FarmFolder(ctx.zqMainFilePath, name);
    // Farm folders hang off the current site's folder (zqMainFilePath); an empty name never yields
    // a folder, even when FarmFolder accepts it.
    return folder.ok() && !name.isEmpty() ? folder.path : QString();
}

void ReapplyUnitFilter(db::Table &units)
{
    if (units.isOpen()) {
        // Switching the filter off and on makes the table evaluate it again against the current
        // HerdRef; a closed table is left alone.
        units.setFiltered(false);
        units.setFiltered(true);
    }
}

void PointSiteTables(const QString &siteFolder)
{
    TRepData *rep = RepData();
    if (!rep)
        return;
    db::Table &farms = rep->FarmTB();
    db::Table &units = rep->UnitTB();
    const bool open = farms.isOpen() || units.isOpen();
    // Nothing is done when both tables are already open on this folder; paths are compared as QDir
    // values, not as text.
    if (farms.isOpen() && units.isOpen() && QDir(farms.databaseName()) == QDir(siteFolder) &&
        QDir(units.databaseName()) == QDir(siteFolder))
        return;
    farms.close();
    units.close();
    farms.setDatabaseName(siteFolder);
    units.setDatabaseName(siteFolder);
    // The tables reopen only if either was open before and the folder exists, so a missing folder
    // leaves both closed but pointed at it.
    if (open && IsFolder(siteFolder)) {
        ZqUtil::OpenTableSafe(farms);
        ZqUtil::OpenTableSafe(units);
    }
}

QString LocateOrPickName(db::Table &table, const QString &field, const QString &typed,
                         bool exactCase)
{
    if (typed.isEmpty() || !table.isOpen())
        return QString();
    QString name = typed;
    ZqUtil::LocateOrPick(0, 0, 186, exactCase, true, name, field, table, 162);
    // LocateOrPick may swap in a picked name; the locate confirms it and leaves the table on its
    // row, whose stored spelling is returned.
    if (name.isEmpty() || !table.locate(field, {name}, db::LocateOption::CaseInsensitive))
        return QString();
    return table.fieldByName(field).asString();
}

QString PickSite(const QString &typed)
{
    TRepData *rep = RepData();
    return pickFrom(rep ? &rep->SiteTB() : nullptr, SiteFields::SiteName, typed);
}

QString PickFarm(const QString &typed)
{
    TRepData *rep = RepData();
    return pickFrom(rep ? &rep->FarmTB() : nullptr, FarmNameFields::FarmName, typed);
}

void ChooseCentralSite(core::GlobalContext &ctx, QString &siteSlot)
{
    // An empty SiteName is how the central site is recorded.
    ctx.SiteName.clear();
    ctx.zqMainFilePath = ctx.programpath;
    siteSlot = CentralSiteName;
}

void ClearFarm(core::GlobalContext &ctx, QString &farmSlot)
{
    farmSlot.clear();
    ctx.FarmName.clear();
    ctx.HerdRef = 0;
    ctx.zqFarmFilePath.clear();
    if (TRepData *rep = RepData())
        ReapplyUnitFilter(rep->UnitTB());
}

QString FirstUseSite(const core::GlobalContext &ctx, QString &siteSlot)
{
    if (!siteSlot.trimmed().isEmpty())
        return {};
    siteSlot = ctx.SiteName;
    return ctx.FarmName;
}

void OpenSite(core::GlobalContext &ctx, QString &siteSlot)
{
    if (siteSlot.isEmpty())
        siteSlot = CentralSiteName;
    TRepData *rep = RepData();
    db::Table *sites = rep ? &rep->SiteTB() : nullptr;
    // Example: a stored slot of "north" finds a row holding "NORTH", and with its folder present
    // the slot and SiteName become "NORTH". A missing row, a missing folder or the central site's
    // own row ends in ChooseCentralSite.
    if (sites && sites->isOpen() &&
        sites->locate(SiteFields::SiteName, {siteSlot}, db::LocateOption::CaseInsensitive)) {
        const QString name = sites->fieldByName(SiteFields::SiteName).asString();
        const QString folder = SiteFolderOf(ctx, name);
        if (name != CentralSiteName && IsFolder(folder)) {
            ctx.SiteName = name;
            ctx.zqMainFilePath = folder;
            siteSlot = name;
        } else {
            ChooseCentralSite(ctx, siteSlot);
        }
    } else {
        ChooseCentralSite(ctx, siteSlot);
    }
    // Any farm folder belonged to the previous site.
    ctx.zqFarmFilePath.clear();
    PointSiteTables(ctx.zqMainFilePath);
}

void OpenFarm(core::GlobalContext &ctx, QString &farmSlot)
{
    TRepData *rep = RepData();
    db::Table *farms = rep ? &rep->FarmTB() : nullptr;
    if (!farmSlot.isEmpty() && farms && farms->isOpen() &&
        farms->locate(FarmNameFields::FarmName, {farmSlot}, db::LocateOption::CaseInsensitive)) {
        const QString name = farms->fieldByName(FarmNameFields::FarmName).asString();
        const QString folder = FarmFolderOf(ctx, name);
        if (IsFolder(folder)) {
            farmSlot = name;
            ctx.FarmName = name;
            ctx.HerdRef = farms->fieldByName(FarmNameFields::HerdNumber).asInteger();
            ctx.zqFarmFilePath = folder;
            ReapplyUnitFilter(rep->UnitTB());
            return;
        }
    }
    ClearFarm(ctx, farmSlot);
}

QString TakeSite(core::GlobalContext &ctx, const QString &typed, QString &siteSlot, bool tell)
{
    const QString text = typed.trimmed().toUpper();
    // Empty input changes nothing; the current site, or the central name when SiteName is empty,
    // is the text the edit shows again.
    if (text.isEmpty())
        return ctx.SiteName.isEmpty() ? CentralSiteName : ctx.SiteName;
    if (text == ctx.SiteName || (text == CentralSiteName && ctx.SiteName.isEmpty()))
        return text;
    TRepData *rep = RepData();
    const QString name =
        rep ? LocateOrPickName(rep->SiteTB(), SiteFields::SiteName, text, true) : QString();
    if (name.isEmpty() || name == CentralSiteName) {
        ChooseCentralSite(ctx, siteSlot);
    } else {
        siteSlot = name;
        ctx.SiteName = name;
        ctx.zqMainFilePath = SiteFolderOf(ctx, name);
    }
    // A new site always discards the farm and unit choices, since they belong to the old site.
    ctx.zqFarmFilePath.clear();
    ctx.FarmName.clear();
    ctx.HerdRef = 0;
    ctx.UnitName.clear();
    ctx.UnitRef = 0;
    // A listed site whose folder is absent, or whose name gives no folder, still falls back to the
    // central site; the tables are repointed before the message is shown.
    const bool present = IsFolder(ctx.zqMainFilePath);
    if (!present)
        ChooseCentralSite(ctx, siteSlot);
    PointSiteTables(ctx.zqMainFilePath);
    if (!present && tell)
        core::ErrorBox(NoSiteHereText);
    return siteSlot;
}

QString TakeFarm(core::GlobalContext &ctx, const QString &typed, QString &farmSlot, bool tell)
{
    const QString text = typed.trimmed().toUpper();
    if (text.isEmpty())
        return ctx.FarmName;
    if (text == ctx.FarmName)
        return text;
    TRepData *rep = RepData();
    db::Table *farms = rep ? &rep->FarmTB() : nullptr;
    const QString name =
        farms ? LocateOrPickName(*farms, FarmNameFields::FarmName, text, false) : QString();
    // farms is non-null whenever name is non-empty, and it was left on the matching row.
    const int herd =
        name.isEmpty() ? 0 : farms->fieldByName(FarmNameFields::HerdNumber).asInteger();
    // The choice is applied first and checked afterwards: a farm with a herd number that is not
    // positive, or with no folder, is cleared again and the text shown becomes empty.
    farmSlot = name;
    ctx.FarmName = name;
    ctx.HerdRef = herd;
    ctx.zqFarmFilePath = FarmFolderOf(ctx, name);
    ctx.UnitName.clear();
    ctx.UnitRef = 0;
    if (rep)
        ReapplyUnitFilter(rep->UnitTB());
    if (herd > 0 && IsFolder(ctx.zqFarmFilePath))
        return farmSlot;
    ClearFarm(ctx, farmSlot);
    if (tell)
        core::ErrorBox(NoFarmHereText);
    return QString();
}

} // namespace reporting::ReportScope
