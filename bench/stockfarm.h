#pragma once

#include "bench/datagen.h"

#include "core/global.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "farmtables/farmtables.h"
#include "stock/referencetables.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QVariantList>

// The farm the stock benchmarks share: a program folder with the code book and the units of
// measure, a site with its unit table, and a farm folder with every stock table.
namespace bench {

// The folders of the farm under `root` (program, farm, private).
inline void useStockFarm(const QString &root, core::GlobalContext &ctx)
{
    const QDir dir(root);
    ctx.programpath = core::Global::WithSeparator(dir.filePath(QStringLiteral("program")));
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = ctx.programpath;
    ctx.zqFarmFilePath = core::Global::WithSeparator(dir.filePath(QStringLiteral("farm")));
    ctx.zqPrivateDir = core::Global::WithSeparator(dir.filePath(QStringLiteral("private")));
    ctx.HerdRef = 1;
    ctx.TimeOutRound = 10;
    ctx.zqTimeOut = 20000000;
}

// Makes the folders and their tables; the unit table holds `units` (rows of
// "UnitName.DB" in field order). The farm's product and movement tables are left empty.
inline void makeStockFarm(const QString &root, core::GlobalContext &ctx,
                          const QList<QVariantList> &units = {})
{
    const QDir dir(root);
    for (const char *sub : {"program", "farm", "private"})
        dir.mkpath(QString::fromLatin1(sub));
    useStockFarm(root, ctx);
    QString error;
    if (!farmdata::writeReferenceTables(ctx.programpath, error) ||
        !stock::writeStockReferenceTables(ctx.programpath, error))
        throw db::DbError(0, error);
    {
        TableWriter unitRows(ctx.programpath + farmdata::unitNameTableDef().fileName,
                             farmdata::unitNameTableDef());
        for (const QVariantList &unit : units)
            unitRows.add(unit);
        unitRows.finish(units.size() + 1);
    }
    for (const QString &name : db::fileset::tableFiles(farmdata::FarmTableFiles()))
        db::Table::createTable(ctx.zqFarmFilePath + name, *db::SchemaRegistry::find(name));
    QFile::remove(ctx.zqFarmFilePath + farmtables::File::Scale);
    QFile::copy(ctx.programpath + farmtables::File::Scale,
                ctx.zqFarmFilePath + farmtables::File::Scale);
}

} // namespace bench
