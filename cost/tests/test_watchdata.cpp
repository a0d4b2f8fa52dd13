/*
 * Tests the watch-set store of TWatchData on a fixture farm. Opening must create the watch files
 * and a product table that holds no product of classes 616 to 625. A save under a name must
 * replace that name's whole earlier list, and names must match without regard to case. An unknown
 * name must leave the caller's list untouched. The helpers build numbered lists and count rows in
 * the head and body files, so each test can check the stored rows directly. The last test starts
 * two child processes through the watchsaver entry; they save different lists under one name while
 * the parent keeps reading.
 */
#include "cost/watchdata.h"

#include "core/scriptedmessages.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using cost::IngredList;
using cost::TWatchData;

namespace {

// Builds `count` items named by the prefix plus a two-digit number from 01, with codes from 100
// up; for example listOf("A", 2) gives A01/100 and A02/101, and a count of 0 gives an empty list.
IngredList listOf(const QString &prefix, int count)
{
    IngredList list;
    for (int i = 0; i < count; ++i)
        list.append({prefix + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), 100 + i,
                     QString()}); // in name order, as a set gives them back
    return list;
}

// Joins the first `count` items as name/code with commas, such as "A01/100,A02/101", so two lists
// compare as one string, order included, and items past the count are ignored.
std::string names(const IngredList &list)
{
    QStringList out;
    for (int i = 0; i < list.count; ++i)
        out << list.items[i].ProdName + QLatin1Char('/') + QString::number(list.items[i].ProdCode);
    return out.join(QLatin1Char(',')).toStdString();
}

// After any number of saves under one name, the tests expect exactly one row here.
int headRows(const stocktest::StockFarm &farm)
{
    return testsupport::tableRows(QDir(farm.farmFolder()).filePath(cost::WatchFile::Head)).size();
}

// The tests expect this to equal the items of all sets together; for example, sets of 1 and 3
// items give 4.
int bodyRows(const stocktest::StockFarm &farm)
{
    return testsupport::tableRows(QDir(farm.farmFolder()).filePath(cost::WatchFile::Body)).size();
}

} // namespace

TEST(WatchData, OpeningCopiesTheTemplatesAndLeavesPigsAndSemenOut)
{
    stocktest::StockFarm farm;
    const QString farmFolder = farm.farmFolder();
    const int feed = stocktest::appendRow(
        farmFolder, farmtables::File::Product,
        {{farmtables::fld::ProdName, QStringLiteral("FEED")}, {farmtables::fld::ProdClass, 615}});
    stocktest::appendRow(
        farmFolder, farmtables::File::Product,
        {{farmtables::fld::ProdName, QStringLiteral("PIGLET")}, {farmtables::fld::ProdClass, 620}});
    stocktest::appendRow(
        farmFolder, farmtables::File::Product,
        {{farmtables::fld::ProdName, QStringLiteral("SEMEN")}, {farmtables::fld::ProdClass, 616}});
    // The files do not exist yet, so the open itself must create them.
    ASSERT_FALSE(QFile::exists(QDir(farmFolder).filePath(cost::WatchFile::Head)));

    TWatchData data(farm.ctx);
    data.OpenWatchFiles();
    ASSERT_TRUE(data.WatchFilesOpen());
    EXPECT_TRUE(QFile::exists(QDir(farmFolder).filePath(cost::WatchFile::Body)));
    QList<int> codes;
    db::Table &products = data.ProductTB();
    // The isEmpty check keeps an empty table from entering the loop.
    for (products.first(); !products.isEmpty() && !products.eof(); products.next())
        codes << products.fieldByName(farmtables::fld::ProdCode).asInteger();
    EXPECT_TRUE(codes.contains(feed));
    for (int code : codes) {
        const int cls =
            products.lookup(farmtables::fld::ProdCode, {code}, farmtables::fld::ProdClass).toInt();
        // FEED (615) must be present while PIGLET (620) and SEMEN (616) must not, since no code
        // may fall in 616 to 625.
        EXPECT_TRUE(cls < 616 || cls > 625) << code;
    }
    // Opening must show no message to the user.
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
}

// A set saved over another ends with exactly the new list, whatever the sizes.
TEST(WatchData, ASaveLeavesExactlyTheListedProducts)
{
    struct Case {
        int before;
        int after;
    };
    // The cases cover a shorter list, a longer one, an empty one, and a save with no earlier rows;
    // {4, 0} must end with one head row and no body rows.
    const Case cases[] = {{5, 3}, {3, 5}, {4, 0}, {0, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 over %2").arg(c.after).arg(c.before).toStdString());
        stocktest::StockFarm farm;
        TWatchData data(farm.ctx);
        data.OpenWatchFiles();
        ASSERT_TRUE(
            data.PutWatchSet(QStringLiteral("Feeds"), listOf(QStringLiteral("OLD"), c.before)));
        ASSERT_TRUE(
            data.PutWatchSet(QStringLiteral("FEEDS"), listOf(QStringLiteral("NEW"), c.after)));

        // The list starts with two junk items, so the check shows that the read replaces the list
        // rather than adding to it, even when the stored set is empty.
        IngredList read = listOf(QStringLiteral("JUNK"), 2);
        // The lower-case name finds the set saved as "Feeds" and then "FEEDS".
        ASSERT_TRUE(data.GetWatchSet(QStringLiteral("feeds"), read));
        EXPECT_EQ(names(read), names(listOf(QStringLiteral("NEW"), c.after)));
        EXPECT_EQ(headRows(farm), 1);
        EXPECT_EQ(bodyRows(farm), c.after);
        // The name keeps the spelling of its first save.
        EXPECT_EQ(data.SetNames(), QStringList{QStringLiteral("Feeds")});
    }
}

TEST(WatchData, SetsAreKeptApartAndAnUnknownNameLeavesTheListAlone)
{
    stocktest::StockFarm farm;
    TWatchData data(farm.ctx);
    data.OpenWatchFiles();
    ASSERT_TRUE(data.PutWatchSet(QStringLiteral("A"), listOf(QStringLiteral("A"), 2)));
    ASSERT_TRUE(data.PutWatchSet(QStringLiteral("B"), listOf(QStringLiteral("B"), 3)));
    // Saving A again with one item must leave B's three rows alone: 1 + 3 = 4 body rows at the
    // end.
    ASSERT_TRUE(data.PutWatchSet(QStringLiteral("A"), listOf(QStringLiteral("C"), 1)));

    IngredList read;
    ASSERT_TRUE(data.GetWatchSet(QStringLiteral("b"), read));
    EXPECT_EQ(names(read), names(listOf(QStringLiteral("B"), 3)));

    IngredList kept = listOf(QStringLiteral("KEEP"), 4);
    // Neither a name with no set nor an empty name may touch kept's items or count.
    EXPECT_FALSE(data.GetWatchSet(QStringLiteral("NOSUCH"), kept));
    EXPECT_FALSE(data.GetWatchSet(QString(), kept));
    EXPECT_EQ(names(kept), names(listOf(QStringLiteral("KEEP"), 4)));
    EXPECT_EQ(kept.count, 4);
    EXPECT_EQ(bodyRows(farm), 4);
}

// Saves its list under one set name `count` times.
TELLORN_CHILD(watchsaver)
{
    // Catches messages the child would show, so they can be sent to the parent instead.
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stocktest::childContext(args, 46000, 20000);
    TWatchData data(ctx);
    data.OpenWatchFiles();
    if (!data.WatchFilesOpen())
        return 1;
    // Arguments 5, 6 and 7 are the prefix, the item count and the number of saves, added by the
    // parent after the context arguments.
    const IngredList list = listOf(args.value(5), args.value(6).toInt());
    // Reports ready and then blocks until the parent writes, so both children start saving at
    // nearly the same moment.
    testsupport::tellParent(QStringLiteral("ready"));
    testsupport::readFromParent();
    int saved = 0;
    for (int i = 0; i < args.value(7).toInt(); ++i)
        saved += data.PutWatchSet(QStringLiteral("MIX"), list) ? 1 : 0;
    // Any shown message follows the count, so it makes the parent's comparison fail.
    testsupport::tellParent(
        QStringLiteral("saved %1 %2").arg(saved).arg(messages.shownTexts().join(QLatin1Char('|'))));
    return 0;
}

// Two workstations save different lists under one name at once; a reader meanwhile and
// the set at the end always hold one whole list.
TEST(WatchData, TwoWorkstationsSavingOneSetNeverMixTheirLists)
{
    stocktest::StockFarm farm;
    TWatchData data(farm.ctx);
    data.OpenWatchFiles();
    // Two hundred saves per child give the saves and reads many chances to overlap.
    const int saves = 200;
    const std::string a = names(listOf(QStringLiteral("A"), 5));
    const std::string b = names(listOf(QStringLiteral("B"), 3));
    QStringList args = stocktest::contextArgs(farm);
    testsupport::ChildProcess first(QStringLiteral("watchsaver"),
                                    args + QStringList{"A", "5", QString::number(saves)});
    testsupport::ChildProcess second(QStringLiteral("watchsaver"),
                                     args + QStringList{"B", "3", QString::number(saves)});
    // Both children must have opened their files before either is told to go.
    ASSERT_EQ(first.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(second.readLine(), QStringLiteral("ready"));
    first.writeLine(QStringLiteral("go"));
    second.writeLine(QStringLiteral("go"));

    // Reads while the children save, until both have ended; a read holds both files, so
    // it waits on the children a moment between reads to leave them room.
    auto still = [](testsupport::ChildProcess &child) { return child.waitForExit(20) == -1; };
    // A bitwise | makes both children wait on every round; with ||, a running first child would
    // skip the second's wait.
    while ((still(first) | still(second))) {
        IngredList read;
        // A failed read, such as one before any save, is allowed; a successful one must be exactly
        // list A or list B.
        if (data.GetWatchSet(QStringLiteral("mix"), read)) {
            const std::string got = names(read);
            ASSERT_TRUE(got == a || got == b) << got;
        }
    }
    EXPECT_EQ(first.readLine().toStdString(), QStringLiteral("saved %1").arg(saves).toStdString());
    EXPECT_EQ(second.readLine().toStdString(), QStringLiteral("saved %1").arg(saves).toStdString());
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_EQ(second.waitForExit(), 0);

    IngredList read;
    ASSERT_TRUE(data.GetWatchSet(QStringLiteral("Mix"), read));
    const std::string got = names(read);
    EXPECT_TRUE(got == a || got == b) << got;
    // One head row, and body rows equal to the final list, show that the other child's saves left
    // no rows behind.
    EXPECT_EQ(headRows(farm), 1);
    EXPECT_EQ(bodyRows(farm), read.count);
}
