#pragma once

#include "db/errors.h"
#include "db/retry.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

// Another workstation's pig count screen holding "CheckPigInv.DB": a run that needs pig
// counts must stop with the table layer's busy error rather than count 0 pigs. The child is
// registered once for the folder's test program, in busypigcounts.cpp.
namespace costtest {

inline int holdPigCounts(const QStringList &args)
{
    db::Table t;
    t.setDatabaseName(args.value(0));
    t.setTableName(farmtables::File::CheckPigInv);
    t.setExclusive(true);
    t.open();
    testsupport::tellParent(QStringLiteral("ready"));
    testsupport::readFromParent();
    return 0;
}

// Runs `run` while the child holds the pig counts of the farm folder.
inline void expectBusyWhilePigCountsHeld(const QString &farmFolder,
                                         const std::function<void()> &run)
{
    testsupport::ChildProcess child(QStringLiteral("holdPigCounts"), {farmFolder});
    ASSERT_EQ(child.readLine(), QStringLiteral("ready"));
    try {
        run();
        ADD_FAILURE() << "the run went on without pig counts";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(db::isBusy(error)) << error.code();
    }
    child.writeLine(QStringLiteral("done"));
    EXPECT_EQ(child.waitForExit(), 0);
}

} // namespace costtest
