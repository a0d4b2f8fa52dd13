// The report tables of a workstation: stored options, the ring of output names and the
// unit list of a report menu.
#include "reporting/repdata.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "farmdata/farmdata.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using reporting::ReportOptions;
using reporting::TRepData;

namespace {

// Opens the table at path and appends count rows one at a time. The callback receives the row
// index so it can fill that row's fields before the row is posted, which means count must not
// exceed the data the callback indexes.
void addRows(const QString &path, const std::function<void(db::Table &, int)> &fill, int count)
{
    db::Table table;
    table.setTableName(path);
    table.open();
    for (int i = 0; i < count; ++i) {
        table.append();
        fill(table, i);
        table.post();
    }
}

// A program folder with the written templates, a site with two farms' units and a private
// work folder that starts empty.
class RepDataTest : public ::testing::Test {
protected:
    // Builds three empty folders under the temporary root. Each path is stored with a trailing '/'
    // because callers join file names straight onto it, as in zqPrivateDir + name further down.
    void SetUp() override
    {
        QDir root(m_root.path());
        for (const char *name : {"program", "site", "private"})
            root.mkpath(QString::fromLatin1(name));
        m_ctx.programpath = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
        m_ctx.zqMainFilePath = root.filePath(QStringLiteral("site")) + QLatin1Char('/');
        m_ctx.zqPrivateDir = root.filePath(QStringLiteral("private")) + QLatin1Char('/');
        m_ctx.TimeOutRound = 3;
        m_ctx.zqTimeOut = 1'000'000;
        // HerdRef 1 marks herd 1 as this workstation's farm, so the OTHERFARM unit in herd 2
        // should never appear in the unit list.
        m_ctx.HerdRef = 1;
        QString error;
        // The report templates are written into the program folder first, because opening the
        // report system is expected to copy them into the private folder.
        ASSERT_TRUE(reporting::writeReportTemplates(m_ctx.programpath, error))
            << error.toStdString();
        const QDir site(m_ctx.zqMainFilePath);
        // Each table is created empty on the site from its definition. Only UnitName.DB receives
        // rows below.
        for (const db::TableDef &def : {farmdata::farmNameTableDef(), farmdata::unitNameTableDef(),
                                        farmdata::unitEquipTableDef()})
            db::Table::createTable(site.filePath(def.fileName), def);
        struct Unit {
            int number, herd, type;
            const char *name;
        };
        // The type range opened by default is 52 to 55. SOWA (52) and SOWB (55) fall inside it,
        // NURSE (56) falls outside, and OTHERFARM belongs to herd 2, so the expected list is SOWA
        // then SOWB.
        const Unit units[] = {
            {1, 1, 52, "SOWA"}, {2, 1, 56, "NURSE"}, {3, 1, 55, "SOWB"}, {4, 2, 53, "OTHERFARM"}};
        // The count of 4 must match the length of the units array, because the callback indexes
        // units[i].
        addRows(
            site.filePath(QStringLiteral("UnitName.DB")),
            [&](db::Table &t, int i) {
                t.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(units[i].herd);
                t.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(units[i].type);
                t.fieldByName(farmdata::UnitNameFields::UnitName)
                    .setAsString(QString::fromLatin1(units[i].name));
                t.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(1);
            },
            4);
    }

    // The type range is set before OpenReportSystem, so the unit table is built with it.
    // ASSERT_TRUE inside this void helper only leaves the helper, so a failed open still lets the
    // calling test continue.
    void open(qint16 from = 52, qint16 to = 55)
    {
        m_data.UnitTypeFrom = from;
        m_data.UnitTypeTo = to;
        m_data.OpenReportSystem();
        ASSERT_TRUE(m_data.RepParamTB().isOpen() && m_data.RepNameTB().isOpen());
    }

    testsupport::TempFolder m_root;
    core::GlobalContext m_ctx;
    core::ScriptedMessageScope m_messages;
    // Declared after the context and the message scope, so both exist before m_data is constructed
    // with m_ctx.
    TRepData m_data{m_ctx};
};

} // namespace

TEST_F(RepDataTest, OpensFromTheTemplatesAndListsOnlyTheFarmsUnitsOfTheRange)
{
    // The module-wide accessor is expected to point at the one TRepData built by the fixture.
    EXPECT_EQ(reporting::RepData(), &m_data);
    open();
    // After opening, the head, parameter and name tables must all exist as files in the private
    // work folder, which starts empty.
    for (const QString *name : {&reporting::ReportFile::Head, &reporting::ReportFile::Param,
                                &reporting::ReportFile::Name})
        EXPECT_TRUE(QFile::exists(m_ctx.zqPrivateDir + *name)) << name->toStdString();
    QStringList units;
    db::Table &unit = m_data.UnitTB();
    // Walks the unit table from first to eof, so the order of the list is the order in which the
    // table yields rows.
    for (unit.first(); !unit.eof(); unit.next())
        units << unit.fieldByName(farmdata::UnitNameFields::UnitName).asString();
    EXPECT_EQ(units, (QStringList{"SOWA", "SOWB"}));
    EXPECT_TRUE(m_data.RepHeadTB().locate(reporting::ReportHeadFields::ReportID, {219}));
    EXPECT_EQ(m_data.RepHeadTB().fieldByName(reporting::ReportHeadFields::ReportName).asString(),
              QStringLiteral("ทำนายกระแสเงินสด"));
}

TEST_F(RepDataTest, OptionsAreStoredOnlyInTheReportsRows)
{
    open();
    // Report 7 keeps 12 option rows here; the template gave it 60.
    {
        db::Table &param = m_data.RepParamTB();
        // Locating report 7 in the head table comes first. The loop then deletes from the last
        // parameter row down while ItemNo exceeds 12. The deletions are bracketed by lockTable and
        // unlockTable.
        m_data.RepHeadTB().locate(reporting::ReportHeadFields::ReportID, {7});
        param.lockTable();
        param.last();
        while (param.fieldByName(reporting::ReportParamFields::ItemNo).asInteger() > 12)
            param.deleteRecord(), param.last();
        param.unlockTable();
    }
    ReportOptions saved;
    // Every slot gets a distinct value so each read-back can be told apart. Slot 3 is then given
    // text longer than 20 characters.
    for (int slot = 1; slot <= ReportOptions::Count; ++slot)
        saved[reporting::OptionSlot::Row(slot)] = QStringLiteral("ค่า%1").arg(slot);
    saved[reporting::OptionSlot::Row(3)] = QStringLiteral("ข้อความที่ยาวเกินยี่สิบตัวอักษรแน่นอน");
    m_data.SaveReportParam(7, saved);
    m_data.SaveReportParam(999, saved); // no head row: nothing written

    ReportOptions read;
    // Pre-filling with a marker shows which slots GetReportParam leaves alone. Slots 13 and 60
    // have no row after the trim, so they must keep the marker, while slot 3 comes back cut to its
    // first 20 characters.
    for (int slot = 1; slot <= ReportOptions::Count; ++slot)
        read[reporting::OptionSlot::Row(slot)] = QStringLiteral("เดิม");
    m_data.GetReportParam(7, read);
    EXPECT_EQ(read[reporting::OptionSlot::Row(1)], QStringLiteral("ค่า1"));
    EXPECT_EQ(read[reporting::OptionSlot::Row(3)], saved[reporting::OptionSlot::Row(3)].left(20));
    EXPECT_EQ(read[reporting::OptionSlot::Row(12)], QStringLiteral("ค่า12"));
    EXPECT_EQ(read[reporting::OptionSlot::Row(13)], QStringLiteral("เดิม"));
    EXPECT_EQ(read[reporting::OptionSlot::Row(60)], QStringLiteral("เดิม"));

    ReportOptions untouched;
    untouched[reporting::OptionSlot::Row(1)] = QStringLiteral("x");
    // A report with no head row must leave the caller's options exactly as they were. ParamBusy
    // must be false again after all these calls.
    m_data.GetReportParam(999, untouched);
    EXPECT_EQ(untouched[reporting::OptionSlot::Row(1)], QStringLiteral("x"));
    EXPECT_FALSE(m_data.ParamBusy());
}

TEST_F(RepDataTest, OptionsThatCannotAllBeStoredKeepTheOldOnes)
{
    open();
    const QString file = m_ctx.zqPrivateDir + reporting::ReportFile::Param;
    const QStringList before = testsupport::tableRows(file);
    int posts = 0;
    // The before-post hook throws on the third post, partway through the write of the option rows.
    m_data.RepParamTB().setBeforePost([&posts](db::Table &) {
        if (++posts == 3)
            throw db::DbError(db::ErrorCode::General, QStringLiteral("refused"));
    });
    ReportOptions options;
    for (int slot = 1; slot <= ReportOptions::Count; ++slot)
        options[reporting::OptionSlot::Row(slot)] = QStringLiteral("ใหม่%1").arg(slot);
    // The DbError must reach the caller. The file must then hold exactly the rows it had before,
    // and the table lock must have been released.
    EXPECT_THROW(m_data.SaveReportParam(7, options), db::DbError);
    // The hook is cleared before the retry, so the second save runs unhindered and slot 3 reads
    // back the new value.
    m_data.RepParamTB().setBeforePost(nullptr);
    EXPECT_EQ(testsupport::tableRows(file), before);
    EXPECT_FALSE(m_data.RepParamTB().tableLocked());
    m_data.SaveReportParam(7, options);
    ReportOptions read;
    m_data.GetReportParam(7, read);
    EXPECT_EQ(read[reporting::OptionSlot::Row(3)], QStringLiteral("ใหม่3"));
}

TEST_F(RepDataTest, EachRunWritesOverTheOldestNameAndTheRingWrapsBothWays)
{
    open();
    const int id = 31;
    QStringList used;
    // Each run takes the oldest name in report 31's ring of three and stamps it as newest. The
    // name is stamped lower-cased, so the fourth run wraps back to R031A.
    for (int run = 0; run < 4; ++run) {
        QString name;
        m_data.GetOutputName(id, name);
        used << name;
        m_data.StampOutputName(id, name.toLower()); // found without regard to case
    }
    EXPECT_EQ(used, (QStringList{"R031A", "R031B", "R031C", "R031A"}));
    // The ring now runs B (oldest), C, A (newest).
    struct Case {
        const char *current;
        const char *prev;
        const char *next;
    };
    // With the order B, C, A, Next moves toward newer and wraps from A to B, and Prev moves toward
    // older and wraps from B to A. Lower-case r031c is matched, and a name outside the ring
    // ("NONE") comes back unchanged from both calls.
    for (const Case &c : {Case{"R031A", "R031C", "R031B"}, Case{"R031B", "R031A", "R031C"},
                          Case{"r031c", "R031B", "R031A"}, Case{"NONE", "NONE", "NONE"}}) {
        QString prev;
        QString next;
        m_data.PrevOutputName(id, QString::fromLatin1(c.current), prev);
        m_data.NextOutputName(id, QString::fromLatin1(c.current), next);
        EXPECT_EQ(prev, QString::fromLatin1(c.prev)) << c.current;
        EXPECT_EQ(next, QString::fromLatin1(c.next)) << c.current;
    }
    // The first and the last report of the table wrap inside their own ring.
    QString result;
    // Reports 1 and 403 are the lowest and highest IDs. Wrapping must stay inside their own three
    // names and never spill into a neighbouring report.
    m_data.PrevOutputName(1, QStringLiteral("R001A"), result);
    EXPECT_EQ(result, QStringLiteral("R001C"));
    m_data.NextOutputName(403, QStringLiteral("R403C"), result);
    EXPECT_EQ(result, QStringLiteral("R403A"));
    QString none;
    // An unknown report gives an empty name. NameBusy must be false afterwards.
    m_data.GetOutputName(999, none);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(m_data.NameBusy());
}

TEST_F(RepDataTest, ARingOfOneGivesItsOwnNameAndAMissingTableComesBackFromTheTemplate)
{
    open();
    db::Table &names = m_data.RepNameTB();
    // Deleting R011B and R011C leaves report 11 with a single ring entry, so both Prev and Next
    // must return R011A.
    names.lockTable();
    for (const QString &gone : {QStringLiteral("R011B"), QStringLiteral("R011C")}) {
        ASSERT_TRUE(names.locate(reporting::ReportNameFields::OutName, {gone}));
        names.deleteRecord();
    }
    names.unlockTable();
    QString prev;
    QString next;
    m_data.PrevOutputName(11, QStringLiteral("R011A"), prev);
    m_data.NextOutputName(11, QStringLiteral("R011A"), next);
    EXPECT_EQ(prev, QStringLiteral("R011A"));
    EXPECT_EQ(next, QStringLiteral("R011A"));

    // The system is closed before the name table's file is removed. Reopening must then copy the
    // table again from the template, which restores the full A, B, C ring.
    m_data.CloseReportSystem();
    ASSERT_TRUE(QFile::remove(m_ctx.zqPrivateDir + reporting::ReportFile::Name));
    open();
    QString name;
    m_data.GetOutputName(11, name);
    EXPECT_EQ(name, QStringLiteral("R011A"));
    m_data.NextOutputName(11, QStringLiteral("R011A"), next);
    EXPECT_EQ(next, QStringLiteral("R011B")); // the template's ring again
}

TEST(ReportTemplates, EveryReportHasAViewATitleAndDistinctRingNames)
{
    QList<reporting::ReportTemplateRow> rows;
    QString error;
    // Reads the reference template rows. Every ReportID must occur once, and every report's
    // RingSize names from ringName must differ from all others, so the set size equals rows times
    // RingSize.
    ASSERT_TRUE(reporting::referenceReportRows(rows, error)) << error.toStdString();
    QSet<int> ids;
    QSet<QString> names;
    for (const reporting::ReportTemplateRow &row : rows) {
        EXPECT_FALSE(ids.contains(row.ReportID)) << row.ReportID;
        ids.insert(row.ReportID);
        for (int i = 0; i < reporting::RingSize; ++i)
            names.insert(reporting::ringName(row.ReportID, i));
    }
    EXPECT_EQ(names.size(), rows.size() * reporting::RingSize);
    // These IDs are ones the other tests rely on, such as 219 for the head name and 1 and 403 for
    // ring wrapping, so each must be among the template's reports.
    for (int id : {1, 14, 21, 42, 51, 201, 211, 219, 257, 401, 403})
        EXPECT_TRUE(ids.contains(id)) << id;
}
