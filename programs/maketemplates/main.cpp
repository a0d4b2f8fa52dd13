// Writes the program folder's tables at every build: the empty template of every table the
// data libraries register, the tables that ship with rows (code book, event titles, backup slots,
// report tables, units of measure and pig products) and the empty network control file that
// start-up looks for, and the index definition file "FarmData.def" made from those templates.
// Rewriting them each time keeps the folder in step with the definitions in
// code.
#include "core/global.h"
#include "db/errors.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "maintenance/jxfileutils.h"
#include "reporting/repdata.h"
#include "stock/referencetables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "maketemplates: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: maketemplates <program folder>\n");
        return 2;
    }
    const QString folderPath = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folderPath))
        return fail(QStringLiteral("cannot create %1").arg(folderPath));
    const QDir folder(folderPath);

    try {
        for (const db::TableDef &def : db::SchemaRegistry::templates())
            db::Table::createTable(folder.filePath(def.fileName), def);
    } catch (const db::DbError &e) {
        return fail(e.message());
    }

    QString error;
    if (!farmdata::writeReferenceTables(folderPath, error) ||
        !reporting::writeReportTemplates(folderPath, error) ||
        !stock::writeStockReferenceTables(folderPath, error))
        return fail(error);

    // After the templates: the definitions are read from them.
    if (!maintenance::BuildFarmDataDef(folderPath))
        return fail(QStringLiteral("cannot write %1").arg(maintenance::FarmDataDefName));

    QFile control(folder.filePath(core::Global::NetControlFileName));
    if (!control.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1").arg(control.fileName()));
    control.close();
    return 0;
}
