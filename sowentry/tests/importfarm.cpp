/*
 * Sets up the importer's test installation in a temporary folder: the context's paths, empty code
 * book and event-title tables, and the unit list. It then gives the paths of the unit's files and
 * the import request the tests hand to the importer. The unit's headers and events go to two files
 * in the farm folder, each named from the unit.
 */
#include "importfarm.h"

#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowrecords.h"

namespace importfarm {

Farm::Farm()
{
    // Every folder path ends in a slash, because the file paths below are made by appending a file
    // name.
    global.programpath = dir.subfolder(QStringLiteral("program")) + QLatin1Char('/');
    global.zqMainFilePath = global.programpath;
    global.FarmName = QStringLiteral("FARM1");
    global.HerdRef = HerdNumber;
    global.zqFarmFilePath = dir.subfolder(QStringLiteral("program/FARM1")) + QLatin1Char('/');
    global.zqPrivateDir = dir.subfolder(QStringLiteral("private")) + QLatin1Char('/');
    global.today = 45000;
    sow.SowUnitName = Unit;
    sow.SowUnitType = 54;
    farmdata::writeCodeBookTable(global.programpath + QStringLiteral("CodeBook.DB"), {});
    farmdata::writeEventTitleTable(global.programpath + QStringLiteral("KtTitle.DB"), {});

    const db::TableDef units = farmdata::unitNameTableDef();
    db::Table::createTable(global.zqMainFilePath + units.fileName, units);
    db::Table table;
    table.setDatabaseName(global.zqMainFilePath);
    table.setTableName(units.fileName);
    table.open();
    // OTHER is the only unit of another herd (HerdNumber + 1).
    const struct {
        const char *name;
        int herd;
        int type;
    } rows[] = {{"SOW1", HerdNumber, 54},
                {"BOAR2", HerdNumber, 53},
                {"NURS3", HerdNumber, 56},
                {"OTHER", HerdNumber + 1, 52}};
    for (const auto &row : rows) {
        table.append();
        table.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(row.herd);
        table.fieldByName(farmdata::UnitNameFields::UnitName)
            .setAsString(QString::fromLatin1(row.name));
        table.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(row.type);
        table.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(1);
        table.post();
    }
}

QString Farm::headerPath() const
{
    // With Unit "SOW1" this gives <farm folder>SOW1SH.DB, and eventPath gives SOW1SE.DB.
    return global.zqFarmFilePath + Unit + QStringLiteral("SH.DB");
}

QString Farm::eventPath() const
{
    return global.zqFarmFilePath + Unit + QStringLiteral("SE.DB");
}

hervold::HerdImportRequest Farm::request(const hervold::HerdFileFormat &format,
                                         const QString &oldFile) const
{
    hervold::HerdImportRequest request;
    // Only the format's address is kept, so the format must outlive the request.
    request.format = &format;
    request.oldFile = oldFile;
    request.farmFolder = global.zqFarmFilePath;
    request.unitName = Unit;
    return request;
}

} // namespace importfarm
