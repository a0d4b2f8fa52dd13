// Reports 401, 402 and 403 on a small hand-built farm, byte for byte. After a deliberate
// change of a writer, regenerate the reference files with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/groups_test_growreports
// and read the diff before committing.
#include "groups/growdata.h"
#include "groups/growreportwriter.h"
#include "groups/tests/growfarm.h"

#include "db/table.h"
#include "farmtables/farmtables.h"
#include "reporting/reportfile.h"
#include "reporting/textreport.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace groups;
using growtest::GrowFarm;

namespace {

// The reference files live in the golden folder under the source directory that the build
// supplies.
const QString Golden = QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/");

// Reads the report a test wrote. With the update variable set, it first overwrites the reference
// with those same bytes, so on that run the comparison passes by construction.
void compare(const QString &written, const QString &name)
{
    const QByteArray bytes = testsupport::readBytes(written);
    if (qEnvironmentVariableIsSet("TELLORN_UPDATE_GOLDEN"))
        testsupport::writeBytes(Golden + name, bytes);
    EXPECT_EQ(bytes, testsupport::readBytes(Golden + name)) << qPrintable(name);
}

// Two nursery and two finisher units: a nursery group of 12 weeks with creep and nursery
// feed, a finisher group of 10 weeks with grower, finisher and other feed, tests, dead and
// premarket pigs, an open finisher group, a nursery group of 300 days and seven short
// groups that make eleven for report 401.
struct ReportFarm : testing::Test {
    // The four unit numbers are looked up from the farm when the fixture is built.
    GrowFarm farm;
    int nur = farm.unit(stocktest::Nursery);
    int nur2 = farm.unit(growtest::Nursery2);
    int fin = farm.unit(stocktest::Finisher);
    int fin2 = farm.unit(growtest::Finisher2);
    // Opened in SetUp after the view files are copied; each test reads groups and performance rows
    // through it.
    std::unique_ptr<TGrowData> data;
    testsupport::TempFolder out;

    void SetUp() override
    {
        // Both dates are fixed at 45200, after the last record of every group.
        farm.ctx.today = 45200;
        farm.ctx.GroupReportLastDay = 45200;
        // The nursery group runs 84 days, from 45000 to 45083, and the finisher group 70 days; an
        // end of 0 leaves the second finisher group open.
        farm.addGroup(nur, 45000, 45083, 21, 4);
        farm.addGroup(fin, 45000, 45069, 0, 5);
        farm.addGroup(fin2, 45150, 0, 70.5, 1);
        // The 300-day group, 44700 to 44999, would need 43 seven-day periods, over the limit of
        // 30, but only 22 fourteen-day ones.
        farm.addGroup(nur2, 44700, 44999, 0, 1);
        // Seven short groups alternate between finisher and nursery, starting at 44000 and 60 days
        // apart. All begin before 44700, so pictureGroups leaves them out.
        for (int i = 0; i < 7; ++i)
            farm.addGroup(i % 2 ? nur : fin, 44000 + 60 * i, 44040 + 60 * i, 0, 1 + i / 2);

        farm.purchase(nur, 45000, farm.pig, 200, 1200, 300000);
        farm.withdraw(nur, 45001, farm.feed[1], 150, 4500);
        farm.withdraw(nur, 45030, farm.feed[2], 2500, 50000);
        farm.withdraw(nur, 45060, farm.feed[2], 3000, 60000);
        farm.giveBack(nur, 45062, farm.feed[2], 200, 4000);
        farm.death(nur, 45020, 4, 0, 30);
        farm.weigh(nur, 45040, 20, 61, 18.5);
        farm.move(nur, fin, 45083, 190, 0, 4750);

        // Finisher: 2 dead, 3 premarket and 95 sold on the close date account for all 100 pigs
        // bought.
        farm.purchase(fin, 45000, farm.pig, 100, 2500, 250000);
        farm.withdraw(fin, 45010, farm.feed[4], 4000, 60000);
        farm.withdraw(fin, 45040, farm.feed[5], 8000, 112000);
        farm.purchase(fin, 45050, farm.feed[6], 0, 500, 6000);
        farm.sale(fin, 45030, farm.dead, 2, 80, 0);
        farm.sale(fin, 45060, farm.premarket, 3, 240, 9000);
        farm.sale(fin, 45069, farm.pig, 95, 10450, 700000);
        farm.weigh(fin, 45055, 10, 0, 95);

        farm.send(nur2, fin2, 45150, farm.pig, 50, 1250, 100000);
        farm.withdraw(fin2, 45160, farm.feed[4], 1000, 15000);
        farm.death(fin2, 45170, 0, 1, 40);

        // The view files are copied into the private folder first, and both steps must succeed
        // before any test body runs.
        ASSERT_TRUE(CopyGrowViewFiles(farm.farmFolder(), farm.ctx.zqPrivateDir));
        data = std::make_unique<TGrowData>(farm.ctx);
        ASSERT_TRUE(data->OpenGrowData());
    }

    // Keeps performance rows beginning on or after 44700: the two closed main groups, the open one
    // and the 300-day group.
    QList<SelectedGroupRow> pictureGroups()
    {
        QList<SelectedGroupRow> rows;
        db::Table &t = data->PerformTB;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName(farmtables::fld::BeginDate).asFloat() >= 44700)
                rows << SelectedGroupOf(t);
        return rows;
    }

    QString versionLine() const { return reporting::ReportVersionLine(farm.ctx); }
};

} // namespace

TEST_F(ReportFarm, PerformanceOfElevenGroups)
{
    QList<PerformColumn> columns;
    db::Table &t = data->PerformTB;
    int row = 0;
    // The row number advances with the table, so the mode cycles true, estimated, tested across
    // the eleven groups.
    for (t.first(); !t.eof(); t.next(), ++row) {
        const SelectedGroupRow g = SelectedGroupOf(t);
        // The cursor is saved before the group data is opened and restored before PutPerformTB, so
        // the results go back to the row they were read from.
        const auto bookmark = t.bookmark();
        ASSERT_TRUE(
            data->OpenGrowGroupData(g.UnitNumber, g.GroupNo, g.BeginDate, g.EndDate, g.AgeIn))
            << farm.messages.shownTexts().join(QLatin1Char('|')).toStdString();
        GrowBuffer b;
        ASSERT_TRUE(data->GetGrowData(b, row % 3 == 2   ? Tested
                                         : row % 3 == 1 ? Estimated
                                                        : TrueMode));
        data->SummarizePerformance(b);
        t.gotoBookmark(bookmark);
        ASSERT_TRUE(data->PutPerformTB(b));
        columns << PerformColumnOf(t);
    }
    data->CloseGrowGroupData();
    ASSERT_EQ(columns.size(), 11);
    const QString text = out.file(QStringLiteral("r401.txt"));
    WritePerformReport(text, columns);
    WriteGrowLayout(out.file(QStringLiteral("r401.ini")), ReportId::Performance, versionLine(),
                    farm.ctx);
    compare(text, QStringLiteral("r401.txt"));
    compare(out.file(QStringLiteral("r401.ini")), QStringLiteral("r401.ini"));
    // Two pages: ten groups, then one.
    const reporting::ReportText read = reporting::ReadReportTextFile(text);
    EXPECT_EQ(reporting::CountTextPages(read.lines), 2);
}

TEST_F(ReportFarm, PicturesLongAndShort)
{
    const QList<SelectedGroupRow> groups = pictureGroups();
    ASSERT_EQ(groups.size(), 4);
    // The long picture uses 7-day periods and prints feed; the short one uses 14-day periods
    // without feed. Each writes a text file and a layout file named after its report id.
    for (const auto &[id, length, feed] : {std::tuple{ReportId::LongPicture, 7, true},
                                           std::tuple{ReportId::ShortPicture, 14, false}}) {
        SCOPED_TRACE(id);
        // A refused group still yields an entry, so all four selected groups come back.
        const QList<PictureEntry> pictures = CollectPictures(*data, groups, length, nullptr);
        ASSERT_EQ(pictures.size(), 4);
        const QString name = QStringLiteral("r%1").arg(id);
        WritePictureReport(out.file(name + QStringLiteral(".txt")), pictures, feed);
        WriteGrowLayout(out.file(name + QStringLiteral(".ini")), id, versionLine(), farm.ctx);
        compare(out.file(name + QStringLiteral(".txt")), name + QStringLiteral(".txt"));
        compare(out.file(name + QStringLiteral(".ini")), name + QStringLiteral(".ini"));
    }
    // The 300-day group is refused in 7-day periods only.
    const QList<PictureEntry> week = CollectPictures(*data, groups, 7, nullptr);
    int refused = 0;
    // A refused group carries its message in its entry; only the 300-day group's 43 periods exceed
    // the limit.
    for (const PictureEntry &e : week)
        refused += !e.message.isEmpty();
    EXPECT_EQ(refused, 1);
}

TEST(GrowReportFiles, UnwritableFileRaisesTheReportError)
{
    testsupport::TempFolder folder;
    // Neither folder under the temporary folder exists, so writing fails and is expected to throw
    // ReportFileError.
    const QString path = folder.file(QStringLiteral("missing/sub/r401.txt"));
    EXPECT_THROW(WritePerformReport(path, {PerformColumn{}}), reporting::ReportFileError);
}

// Report 401 of a group the records could not value, and of a row stored with negative
// days by an earlier computation: the counts are printed, results are not, and no figure
// is negative.
TEST(GrowReportFiles, AGroupWithoutResultsPrintsNoNegativeFigures)
{
    testsupport::TempFolder folder;
    PerformColumn unvalued;
    unvalued.UnitName = QStringLiteral("F1");
    unvalued.PerfType = UnvaluedPerfType;
    unvalued.PigsOut = 100;
    PerformColumn stored;
    stored.UnitName = QStringLiteral("F2");
    stored.PerfType = QStringLiteral("จริง");
    stored.PigsOut = 100;
    // These fields hold negative days and pigs; the report must still print no figure with a minus
    // sign.
    stored.AveDays = -0.9;
    stored.AvePigs = -1.4;
    const QString path = folder.file(QStringLiteral("r401.txt"));
    WritePerformReport(path, {unvalued, stored});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(UnvaluedPerfType));
    // A minus sign followed by a digit anywhere in the text fails the test.
    static const QRegularExpression negative(QStringLiteral("-\\d"));
    EXPECT_FALSE(negative.match(text).hasMatch()) << text.toStdString();
    // Lines are split on CR LF. The row with the first label must show 100 twice, once per column;
    // the second label's row must hold only its separators, with no figure in either column.
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral(" จำนวนหมูจับออก|")))
            EXPECT_EQ(line.count(QStringLiteral("100")), 2) << line.toStdString();
        if (line.startsWith(QStringLiteral(" % ตาย|")))
            EXPECT_EQ(line, QStringLiteral(" % ตาย|||")) << line.toStdString();
    }
}
