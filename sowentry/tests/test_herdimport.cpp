// The import of the older programs' herd files into a breeding unit: the animals as the
// entry screen and the sow walk find them afterwards, duplicate ear numbers, boars, the
// texts through the letter map, and the unit's tables left byte for byte as they were
// whenever an import fails.

#include "sowentry/herdimport.h"

#include "core/scriptedmessages.h"
#include "db/table.h"
#include "db/tableswap.h"
#include "farmdata/sowdata.h"
#include "importfarm.h"
#include "oldherdfixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace hervold;
using farmdata::PackedSow;
using farmdata::SowStatus;
using importfarm::Farm;
using oldfixture::Animal;
using oldfixture::Event;

namespace {

// Thai texts in the older program's letters.
const QByteArray OldPig("\xC7\xD7\xA1\xC1", 4);      // "สุกร"
const QByteArray OldFarm("\xBD\xCE\xC1\xE4\xBF", 5); // "ฟาร์ม"

// Adds a fixed offset to a day number. The imported event dates are compared against this value
// for the herd's own day numbers.
double day(int number)
{
    return 22281.0 + number;
}

// A sow over three records with two litters, a boar, a deleted animal, duplicate ear
// numbers and an animal without events.
std::vector<Animal> dosHerd()
{
    // The one sow here has 20 events. The entry's text is the origin, and later words and bytes
    // are the data the import must store.
    Animal sow("A001");
    sow.birthDay = 10;
    sow.lastChangeDay = 500;
    sow.breed = OldPig;
    sow.sire = "B01";
    sow.dam = "D55";
    sow.altId = "ALT9";
    // Seven events per record splits the 20 events into 7 + 7 + 6, i.e. three records.
    sow.eventsPerRecord = 7;
    // The file's own parities are all 0: the import numbers them by the farrowings.
    sow.events = {
        Event::at(100, 0).text(OldFarm),
        Event::at(200, 1).text("B01"),
        Event::at(205, 1).text("B02"),
        Event::at(226, 2).bytes({0}),
        Event::at(314, 4).words({10, 1, 0, 155}),
        Event::at(315, 13).text("P1S2H3"),
        Event::at(335, 6).words({9, 620}),
        Event::at(340, 1).text("B01"),
        Event::at(361, 2).bytes({0}),
        Event::at(454, 4).words({12, 0, 1, 180}),
        Event::at(460, 12).words({1}).bytes({3}, 2),
        Event::at(475, 9).words({1855}),
        Event::at(476, 25).bytes({1}).text("PEN", 1),
        Event::at(477, 26).bytes({4}),
        Event::at(480, 5).words({-2}),
        Event::at(481, 16).text(OldPig),
        Event::at(482, 22).text("G1"),
        Event::at(483, 6).words({10, 700}),
        Event::at(490, 1).text("B03"),
        Event::at(491, 30),
    };
    // 'B' marks the record kind as a boar. With two events, this boar brings the import's event
    // total to 20 + 2 + 4 + 1 = 27.
    Animal boar("B01", 'B');
    boar.events = {Event::at(50, 11).text(OldFarm), Event::at(60, 9).words({2505})};
    Animal deleted("X9");
    // An animal not in use is skipped entirely, so its event is not counted among the 27.
    deleted.inUse = false;
    deleted.events = {Event::at(10, 0)};
    std::vector<Animal> herd{sow, boar, deleted};
    // Four sows whose ear numbers differ only by case or a trailing space all collide with "D7".
    for (const char *ear : {"D7", "D7", "D7 ", "d7"}) {
        Animal twin(ear);
        twin.events = {Event::at(100, 0)};
        herd.push_back(twin);
    }
    // A boar with the same ear number does not clash with the sows and keeps "D7".
    Animal twinBoar("D7", 'B');
    twinBoar.events = {Event::at(100, 11)};
    herd.push_back(twinBoar);
    // An animal without events is still imported: status 0 and a last event of 0.
    herd.push_back(Animal("E0"));
    return herd;
}

// One row of the unit's header table, as read in SowRefInd order by headers().
struct Header {
    QString rectype;
    QString sowId;
    int status;
    bool operator==(const Header &) const = default;
};

// Lets gtest print a Header when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Header &h)
{
    return out << h.rectype.toStdString() << "/" << h.sowId.toStdString() << "/" << h.status;
}

class HerdImport : public testing::Test {
protected:
    // Writes the image into the farm folder under `name` plus the format's extension, and returns
    // the path for import().
    QString writeFile(const oldfixture::Image &image, const QString &name = QStringLiteral("HERD"))
    {
        const QString path = m_farm.file(name + QLatin1String(image.format->extension));
        image.write(path);
        return path;
    }

    HerdImportResult import(const HerdFileFormat &format, const QString &path)
    {
        return ImportHerdFile(m_farm.request(format, path));
    }

    // Reads the unit's header table through the SowRefInd index, so the order is the index's
    // order, not the order of insertion.
    std::vector<Header> headers()
    {
        db::Table table;
        table.setDatabaseName(m_farm.global.zqFarmFilePath);
        table.setTableName(importfarm::Unit + QStringLiteral("SH.DB"));
        table.setIndexName(QStringLiteral("SowRefInd"));
        table.open();
        std::vector<Header> out;
        for (table.first(); !table.eof(); table.next())
            out.push_back({table.fieldByName(farmdata::SowHeaderFields::Rectype).asString(),
                           table.fieldByName(farmdata::SowHeaderFields::SowID).asString(),
                           table.fieldByName(farmdata::SowHeaderFields::Status).asInteger()});
        return out;
    }

    // The stored texts of F1 to F4 of the event row `recNo`.
    QStringList eventFields(int recNo)
    {
        db::Table table;
        table.setDatabaseName(m_farm.global.zqFarmFilePath);
        table.setTableName(importfarm::Unit + QStringLiteral("SE.DB"));
        table.open();
        // The row must exist. If it does not, the failure is reported and the fields read are
        // whatever the table then holds.
        EXPECT_TRUE(table.locate(farmdata::SowEventFields::RecNo, {recNo}));
        QStringList fields;
        for (const QString &name : {farmdata::SowEventFields::F1, farmdata::SowEventFields::F2,
                                    farmdata::SowEventFields::F3, farmdata::SowEventFields::F4})
            fields << table.fieldByName(name).asString();
        return fields;
    }

    // The animal as the entry screen loads it.
    std::unique_ptr<PackedSow> load(const QString &id, bool boar = false)
    {
        // RecordKind must be set before TSowData is built from m_farm.sow, since it selects
        // between a boar and a sow.
        m_farm.sow.RecordKind = boar ? 1 : 0;
        farmdata::TSowData data(m_farm.global, m_farm.sow, m_farm.params);
        EXPECT_EQ(data.OpenSowFile(), 0);
        auto sow = std::make_unique<PackedSow>();
        EXPECT_EQ(data.LoadSow(id, false, *sow), 0) << id.toStdString();
        return sow;
    }

    Farm m_farm;
    core::ScriptedMessageScope m_messages;
};

TEST_F(HerdImport, DosAnimalsArriveAsTheStatusRuleGivesThem)
{
    const oldfixture::Image image = oldfixture::build(OldDosFormat, dosHerd());
    const HerdImportResult result = import(OldDosFormat, writeFile(image));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // 8 animals: the sow, the boar, the four colliding sows, the boar D7 and E0. The animal not in
    // use is left out.
    EXPECT_EQ(result.animals, 8);
    EXPECT_EQ(result.events, 27);

    // Duplicate ear numbers: a hyphen and a counter that runs over the whole import; the
    // boar of the same number keeps it.
    const std::vector<Header> expected{{"S", "A001", 2}, {"B", "B01", 10}, {"S", "D7", 1},
                                       {"S", "D7-0", 1}, {"S", "D7-1", 1}, {"S", "d7-2", 1},
                                       {"B", "D7", 10},  {"S", "E0", 0}};
    // The first colliding sow keeps "D7", and the others get D7-0, D7-1, d7-2: their own letters,
    // trimmed, plus a counter.
    EXPECT_EQ(headers(), expected);

    const auto sow = load(QStringLiteral("A001"));
    ASSERT_EQ(sow->eventCount(), 20);
    EXPECT_EQ(sow->Status, SowStatus::Served);
    EXPECT_EQ(sow->Lastevent, day(490));
    EXPECT_EQ(sow->FirstParity, 0);
    EXPECT_EQ(sow->LastParity, 2);
    EXPECT_EQ(sow->BirthDate, day(10));
    EXPECT_EQ(sow->LastEdit, day(500));
    EXPECT_EQ(sow->Breed.text(), QStringLiteral("สุกร"));
    EXPECT_EQ(sow->Origin.text(), QStringLiteral("ฟาร์ม"));
    EXPECT_EQ(sow->Sire.text(), QStringLiteral("B01"));
    EXPECT_EQ(sow->Dam.text(), QStringLiteral("D55"));
    EXPECT_EQ(sow->AltID.text(), QStringLiteral("ALT9"));
    // Parities rise at the events of code 4 (events 5 and 10): events 1 to 4 are in parity 0, 5 to
    // 9 in parity 1, and 10 to 20 in parity 2.
    const int parities[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(sow->event(k).Parity, parities[k - 1]) << k;
        EXPECT_EQ(sow->event(k).EventDate, day(dosHerd()[0].events[size_t(k - 1)].day)) << k;
    }
    EXPECT_EQ(sow->event(5).count(), 10);
    // The stored word 155 is read back in tenths as 15.5.
    EXPECT_EQ(sow->event(5).doubleAt(6), 15.5);

    // The stored texts: tenths with two decimals, location parts, converted names.
    EXPECT_EQ(eventFields(5), (QStringList{"10", "1", "0", "15.50"}));
    EXPECT_EQ(eventFields(6), (QStringList{"P1", "S2", "H3", ""}));
    EXPECT_EQ(eventFields(12), (QStringList{"185.50", "", "", ""}));
    EXPECT_EQ(eventFields(13), (QStringList{"1", "PEN", "", ""}));
    EXPECT_EQ(eventFields(15), (QStringList{"-2", "", "", ""}));
    EXPECT_EQ(eventFields(16), (QStringList{QStringLiteral("สุกร"), "", "", ""}));
    EXPECT_EQ(eventFields(20), (QStringList{"", "", "", ""}));

    const auto boar = load(QStringLiteral("B01"), true);
    EXPECT_EQ(boar->Status, SowStatus::Boar);
    EXPECT_EQ(boar->eventCount(), 2);
    const auto bare = load(QStringLiteral("E0"));
    EXPECT_EQ(bare->Lastevent, 0.0);
    // None of these steps may put up a message.
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(HerdImport, TheSowWalkFindsEveryImportedAnimal)
{
    import(OldDosFormat, writeFile(oldfixture::build(OldDosFormat, dosHerd())));
    // The walk needs the report level, unit name and unit reference set before TSowData opens the
    // report.
    m_farm.global.ReportLevel = 3;
    m_farm.global.UnitName = importfarm::Unit;
    m_farm.global.UnitRef = 1;
    farmdata::TSowData data(m_farm.global, m_farm.sow, m_farm.params);
    auto out = std::make_unique<farmdata::SowWalkOutput>();
    QStringList walked;
    int events = 0;
    // The walk ends when Found turns false. The 8 animals and 27 events must match what the import
    // reported.
    for (data.OpenSowReport(*out); out->Found; data.NextSowRecord(*out)) {
        walked << out->SowID;
        events += out->Sow.eventCount();
    }
    data.CloseSowReport();
    EXPECT_EQ(walked.size(), 8);
    EXPECT_TRUE(walked.contains(QStringLiteral("A001")));
    EXPECT_EQ(events, 27);
}

TEST_F(HerdImport, PigChampBoarsAreKnownByTheirFirstEvent)
{
    // Both PB animals are plain records whose first event has code 11, and they must come out as
    // boars: PB1 with status 9 after a code-14 event, PB2 with status 11 after a code-8 event.
    Animal removedBoar("PB1");
    removedBoar.events = {Event::at(10, 11), Event::at(200, 14).text("SOLD")};
    Animal culledBoar("PB2");
    culledBoar.events = {Event::at(10, 11), Event::at(300, 8).bytes({1, 2})};
    Animal boarRecord("PX", 'B'); // only 'S' starts a PigCHAMP animal
    boarRecord.events = {Event::at(10, 11)};
    Animal sow("PS1");
    sow.breed = OldPig;
    sow.events = {Event::at(10, 0).text(OldFarm),
                  Event::at(20, 13).text(QByteArray("\xD0\xD1"
                                                    "S2H3",
                                                    6)),
                  Event::at(30, 25).bytes({2}).text(QByteArray("\xD0"
                                                               "X",
                                                               2),
                                                    1)};
    // PX, a 'B' record, does not appear, so only three headers remain.
    const HerdImportResult result = import(
        PigChampFormat,
        writeFile(oldfixture::build(PigChampFormat, {removedBoar, culledBoar, boarRecord, sow})));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const std::vector<Header> expected{{"B", "PB1", 9}, {"B", "PB2", 11}, {"S", "PS1", 1}};
    EXPECT_EQ(headers(), expected);
    // Location and drug texts as they stand; the other texts through the letter map.
    EXPECT_EQ(eventFields(6), (QStringList{QStringLiteral("ะั"), "S2", "H3", ""}));
    EXPECT_EQ(eventFields(7), (QStringList{"2", QStringLiteral("ะX"), "", ""}));
    EXPECT_EQ(load(QStringLiteral("PS1"))->Origin.text(), QStringLiteral("ฟาร์ม"));
    EXPECT_EQ(load(QStringLiteral("PS1"))->Breed.text(), QStringLiteral("สุกร"));
}

TEST_F(HerdImport, AFileOfThreeRecordsLeavesAnEmptyUnit)
{
    import(OldDosFormat, writeFile(oldfixture::build(OldDosFormat, dosHerd())));
    ASSERT_EQ(headers().size(), 8u);
    // An image of only three records carries no animals, so importing it replaces the 8 earlier
    // animals with none.
    const HerdImportResult result = import(
        OldDosFormat, writeFile(oldfixture::build(OldDosFormat, {}), QStringLiteral("EMPTY")));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(result.animals, 0);
    EXPECT_TRUE(headers().empty());
    QString error;
    EXPECT_EQ(UnitAnimalCount(m_farm.global.zqFarmFilePath, importfarm::Unit, &error), 0);
}

TEST_F(HerdImport, AFailureAnywhereLeavesTheUnitByteForByte)
{
    import(OldDosFormat,
           writeFile(oldfixture::build(OldDosFormat, dosHerd()), QStringLiteral("FIRST")));
    // The tables from the first, good import are the bytes every failed import below must leave
    // untouched.
    const QByteArray header = testsupport::readBytes(m_farm.headerPath());
    const QByteArray events = testsupport::readBytes(m_farm.eventPath());
    ASSERT_FALSE(header.isEmpty());

    // A herd whose damage lies in its middle: good animals come before it.
    std::vector<Animal> herd;
    // Six sows with 20 events each, so each animal spans a chain of several records, and N0 to N2
    // are read before the damage.
    for (int i = 0; i < 6; ++i) {
        Animal sow(QByteArray("N") + QByteArray::number(i));
        for (int d = 0; d < 20; ++d)
            sow.events.push_back(Event::at(100 + d, 9).words({d}));
        herd.push_back(sow);
    }
    const oldfixture::Image good = oldfixture::build(OldDosFormat, herd);
    // The first record of N3's chain, the place where the damage is put.
    const qint64 middle = good.chains[3][0];
    const struct {
        const char *name;
        std::function<void(oldfixture::Image &)> damage;
        QString expected;
    } cases[] = {
        {"event count", [&](oldfixture::Image &i) { i.setEventCount(middle, 40); },
         QStringLiteral("ระเบียนที่ %1 (เบอร์หู N3)").arg(middle)},
        {"loop", [&](oldfixture::Image &i) { i.setNext(i.chains[3][1], middle); },
         QStringLiteral("ชี้วนกลับไปยังระเบียนที่ %1").arg(middle)},
        {"outside", [&](oldfixture::Image &i) { i.setNext(middle, 70000); },
         QStringLiteral("ชี้ไปยังระเบียนถัดไปที่ 70000")},
        {"truncated", [&](oldfixture::Image &i) { i.records.back().chop(1); },
         QStringLiteral("ซึ่งเป็นระเบียนสุดท้ายไม่ครบ")},
        {"table cannot be written",
         [&](oldfixture::Image &) {
             // Puts a directory in the way under the event table's ".imp" path, so writing the new
             // table fails.
             QDir().mkpath(m_farm.eventPath() + QStringLiteral(".imp/blocked"));
         },
         QStringLiteral("ข้อมูลเดิมของยูนิตยังอยู่ครบครับ")},
    };
    for (const auto &c : cases) {
        oldfixture::Image image = good;
        c.damage(image);
        const HerdImportResult result =
            import(OldDosFormat, writeFile(image, QStringLiteral("BAD")));
        EXPECT_TRUE(result.error.contains(c.expected))
            << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(testsupport::readBytes(m_farm.headerPath()), header) << c.name;
        EXPECT_EQ(testsupport::readBytes(m_farm.eventPath()), events) << c.name;
        // Removes the blocking directory so the next case starts clean. The checks that follow
        // require that no ".imp" file and no replacement marker are left in the farm folder.
        QDir(m_farm.eventPath() + QStringLiteral(".imp")).removeRecursively();
        const QStringList left = QDir(m_farm.global.zqFarmFilePath).entryList(QDir::Files);
        EXPECT_EQ(left.filter(QStringLiteral(".imp")), QStringList()) << c.name;
        EXPECT_FALSE(left.contains(db::TableSetReplacement::markerName())) << c.name;
    }
    // After all five failures, the unit still holds the 8 animals of the first import.
    EXPECT_EQ(headers().size(), 8u);
}

TEST_F(HerdImport, AUnitInUseIsNotTouched)
{
    import(OldDosFormat, writeFile(oldfixture::build(OldDosFormat, dosHerd())));
    const QByteArray header = testsupport::readBytes(m_farm.headerPath());
    db::Table inUse;
    inUse.setDatabaseName(m_farm.global.zqFarmFilePath);
    inUse.setTableName(importfarm::Unit + QStringLiteral("SE.DB"));
    // Holding the event table open makes the unit busy. The import must refuse and name that
    // table.
    inUse.open();
    const HerdImportResult result = import(
        OldDosFormat, writeFile(oldfixture::build(OldDosFormat, {}), QStringLiteral("EMPTY")));
    EXPECT_EQ(result.error, ImportText::UnitBusy(importfarm::Unit, QStringLiteral("SOW1SE.DB")));
    EXPECT_EQ(testsupport::readBytes(m_farm.headerPath()), header);
    // The open table still sees all 27 events of the first import.
    EXPECT_EQ(inUse.recordCount(), 27);
}

TEST_F(HerdImport, TheQuestionCountsTheUnitsAnimals)
{
    QString error;
    EXPECT_EQ(UnitAnimalCount(m_farm.global.zqFarmFilePath, importfarm::Unit, &error), 0);
    import(OldDosFormat, writeFile(oldfixture::build(OldDosFormat, dosHerd())));
    // Counts the animals in the header table, 8 after the import of dosHerd.
    EXPECT_EQ(UnitAnimalCount(m_farm.global.zqFarmFilePath, importfarm::Unit, &error), 8);
    db::Table held;
    held.setDatabaseName(m_farm.global.zqFarmFilePath);
    held.setTableName(importfarm::Unit + QStringLiteral("SH.DB"));
    held.setExclusive(true);
    held.open();
    // An exclusive hold on the header table makes the count -1 and fills `error` with the busy
    // text naming that table.
    EXPECT_EQ(UnitAnimalCount(m_farm.global.zqFarmFilePath, importfarm::Unit, &error), -1);
    EXPECT_EQ(error, ImportText::UnitBusy(importfarm::Unit, QStringLiteral("SOW1SH.DB")));
}

TEST_F(HerdImport, AMissingFileIsNamed)
{
    const QString missing = m_farm.file(QStringLiteral("NONE.Rec"));
    // The error names the missing file with the platform's native separators.
    EXPECT_EQ(import(OldDosFormat, missing).error,
              ImportText::FileMissing(QDir::toNativeSeparators(missing)));
    // A path typed without its extension, found whatever the letter case.
    writeFile(oldfixture::build(OldDosFormat, {}), QStringLiteral("herd"));
    // The fixture wrote "herd.Rec". Renaming it to "herd.REC" tests that the extension is matched
    // whatever its case.
    QFile::rename(m_farm.file(QStringLiteral("herd.Rec")), m_farm.file(QStringLiteral("herd.REC")));
    EXPECT_EQ(oldFilePath(m_farm.file(QStringLiteral("herd")), OldDosFormat),
              m_farm.file(QStringLiteral("herd.REC")));
}

} // namespace
