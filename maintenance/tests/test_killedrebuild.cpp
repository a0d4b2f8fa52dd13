// A folder rebuild killed part way: every table still opens, with its old indexes or its
// new ones, and every row is there.
#include "fixture.h"

#include "db/restructure.h"
#include "db/table.h"
#include "maintenance/jxfileutils.h"
#include "testsupport/pausevfs.h"
#include "testsupport/testsupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace maintenance;
using maintenancetest::indexLines;
using testsupport::TempFolder;

namespace {

const QStringList Tables{"T1.DB", "T2.DB", "T3.DB", "T4.DB"};
const db::IndexOptions RebuildKey = db::IndexOption::Primary | db::IndexOption::Unique;

// Once at the `stopAt`-th table, stops the run in that table's commit, with its journal on
// the disk, until the parent kills it.
class StoppingView : public MaintenanceView {
public:
    explicit StoppingView(int stopAt) : m_stopAt(stopAt) {}
    void UpdateWorking2(const QString &, const QString &, const QString &) override
    {
        if (++m_tables == m_stopAt)
            testsupport::pausevfs::stopAtDatabaseSync(1);
    }

private:
    int m_stopAt;
    int m_tables = 0;
};

QList<TableIndexDefRec> newIndexes()
{
    QList<TableIndexDefRec> records;
    for (const QString &name : Tables) {
        TableIndexDefRec r;
        MakeIndexDefRec(name,
                        {db::makeIndex({}, {"Code"}, RebuildKey),
                         db::makeIndex("NameInd", {"Name"}, db::IndexOption::CaseInsensitive),
                         db::makeIndex("BothInd", {"Name", "Qty"})},
                        r);
        records << r;
    }
    return records;
}

} // namespace

// args: folder, the table (counted from 1) in whose commit the run stops.
TELLORN_CHILD(rebuildFolder)
{
    testsupport::pausevfs::install();
    StoppingView view(args.value(1).toInt());
    ScopedMaintenanceView scope(view);
    RebuildFolderIndexes(args.value(0), newIndexes());
    testsupport::tellParent(QStringLiteral("done"));
    return 0;
}

TEST(KilledRebuild, EveryTableOpensWithItsOldOrNewIndexesAndAllItsRows)
{
    const QStringList oldSet{":Code:3", "OldInd:Qty:0"};
    const QStringList newSet{":Code:3", "NameInd:Name:8", "BothInd:Name;Qty:0"};
    for (int killAt : {1, 3}) {
        SCOPED_TRACE(killAt);
        TempFolder folder;
        QList<QVariantList> rows;
        for (int i = 0; i < 20000; ++i)
            rows << QVariantList{QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')),
                                 QStringLiteral("ชื่อ %1").arg((i * 7919) % 20000), i % 97};
        for (const QString &name : Tables)
            maintenancetest::makeTable(
                folder.file(name),
                {db::makeField("Code", db::FieldType::Alpha, 8),
                 db::makeField("Name", db::FieldType::Alpha, 20),
                 db::makeField("Qty", db::FieldType::Long)},
                {db::makeIndex({}, {"Code"}, RebuildKey), db::makeIndex("OldInd", {"Qty"})}, rows);
        const QStringList before = testsupport::tableRows(folder.file("T1.DB"));

        testsupport::ChildProcess child(QStringLiteral("rebuildFolder"),
                                        {folder.path(), QString::number(killAt)});
        // Killed while a table's change is under way: its journal is on the disk.
        ASSERT_EQ(child.readLine(), QStringLiteral("paused"));
        child.kill();
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*-journal")}, QDir::Files).size(),
                  1);

        int rebuilt = 0;
        for (const QString &name : Tables) {
            const QStringList indexes = indexLines(folder.file(name));
            EXPECT_TRUE(indexes == oldSet || indexes == newSet)
                << qPrintable(name) << " " << qPrintable(indexes.join(' '));
            rebuilt += indexes == newSet;
            EXPECT_EQ(testsupport::tableRows(folder.file(name)), before) << qPrintable(name);
        }
        EXPECT_LT(rebuilt, Tables.size()); // the kill came before the end
        // A second run finishes the job.
        EXPECT_TRUE(RebuildFolderIndexes(folder.path(), newIndexes()));
        for (const QString &name : Tables)
            EXPECT_EQ(indexLines(folder.file(name)), newSet) << qPrintable(name);
    }
}
