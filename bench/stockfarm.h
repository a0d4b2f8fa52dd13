#pragma once

#include "bench/bulkrows.h"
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
#include <QStringList>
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

// A stock farm whose site lists `units` units of herd 1 in use ("U01" on, types 52 to 59 in
// turn), with every registered template in the program folder (the reports' work tables).
inline void makeStockFarmOfUnits(const QString &root, core::GlobalContext &ctx, int units)
{
    namespace Unit = farmdata::UnitNameFields;
    QList<QVariantList> rows;
    const db::TableDef unitDef = farmdata::unitNameTableDef();
    for (int u = 1; u <= units; ++u) {
        QVariantList row;
        for (const db::FieldDef &field : unitDef.fields) {
            if (field.name == Unit::UnitNumber)
                row << u;
            else if (field.name == Unit::HerdNumber)
                row << 1;
            else if (field.name == Unit::UnitName)
                row << QStringLiteral("U%1").arg(u, 2, 10, QLatin1Char('0'));
            else if (field.name == Unit::UnitType)
                row << 52 + (u - 1) % 8;
            else if (field.name == Unit::Status)
                row << 1;
            else
                row << QVariant();
        }
        rows << row;
    }
    makeStockFarm(root, ctx, rows);
    for (const db::TableDef &def : db::SchemaRegistry::templates())
        if (!QFile::exists(ctx.programpath + def.fileName))
            db::Table::createTable(ctx.programpath + def.fileName, def);
}

// Writes the farm's product table: a feed for each name, numbered from 1 (class 601, counted
// by the sack, bought and sold, in use).
inline void writeFeeds(const QString &farmFolder, const QStringList &names)
{
    namespace fld = farmtables::fld;
    Rows rows(farmFolder + farmtables::File::Product, farmtables::productTableDef());
    for (int i = 0; i < names.size(); ++i) {
        rows.set(fld::ProdCode, i + 1)
            .set(fld::ProdClass, 601)
            .set(fld::ProdName, names[i])
            .set(fld::UnitCall, QStringLiteral("กระสอบ"))
            .set(fld::StdUnit, farmtables::ScaleCode::Piece)
            .set(fld::PriceStd, true)
            .set(fld::CanBeBought, true)
            .set(fld::CanBeSold, true)
            .set(fld::Deleted, 1);
        rows.next();
    }
    rows.finish();
}

} // namespace bench
