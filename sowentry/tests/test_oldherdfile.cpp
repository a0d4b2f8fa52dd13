// The readers of the older programs' herd files: the Thai letter map, texts and day
// numbers, event values by code, chains of records, and damaged files, each of which gives
// a message naming the record instead of a wrong read.

#include "sowentry/oldherdfile.h"

#include "oldherdfixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace hervold;
using oldfixture::Animal;
using oldfixture::Event;

namespace {

// Each pair gives an old-program byte and the Windows-874 byte ConvertOldThaiByte must return.
// Some bytes, such as 0, 65, 162, 230 and 255, map to themselves.
TEST(OldThaiText, MapsTheOldLettersByteByByte)
{
    const struct {
        int old;
        int cp874;
    } cases[] = {
        {0, 0},     {65, 65},   {162, 162}, {163, 164}, {164, 166}, {195, 197}, {196, 199},
        {203, 206}, {204, 208}, {205, 198}, {206, 210}, {207, 211}, {208, 224}, {212, 228},
        {213, 230}, {214, 207}, {215, 216}, {216, 217}, {217, 212}, {220, 215}, {221, 209},
        {222, 237}, {223, 231}, {229, 237}, {230, 230}, {255, 255},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertOldThaiByte(std::uint8_t(c.old)), c.cp874) << c.old;
    // ConvertOldThaiText applies the same byte map across a string, so four bytes in give four
    // bytes out.
    EXPECT_EQ(ConvertOldThaiText(QByteArray("\xC7\xD7\xA1\xC1", 4)),
              QByteArray("\xCA\xD8\xA1\xC3", 4));
}

TEST(OldThaiText, TextsLoseTheirPaddingAndAreReadAsThai)
{
    // "สุกร" in the old letters, padded with NUL bytes and blanks.
    const QByteArray pig("\0 \xC7\xD7\xA1\xC1 \0", 8);
    // oldText strips NUL and blank padding from both ends, and its second argument chooses whether
    // the letter map is applied before the bytes are read as Thai.
    EXPECT_EQ(oldText(pig, true), QStringLiteral("สุกร"));
    // A blank inside the text is kept.
    EXPECT_EQ(oldText(QByteArray("\0A 1\0\0\0\0", 8), false), QStringLiteral("A 1"));
    // A field of only NUL bytes gives an empty string.
    EXPECT_EQ(oldText(QByteArray(8, '\0'), true), QString());
    // Unconverted, the same bytes are other letters.
    EXPECT_NE(oldText(pig, false), QStringLiteral("สุกร"));
}

TEST(OldDays, DayOneIsTheFirstOfJanuary1961)
{
    // Day 0 stays 0, and any other day n gives 22281 + n. The test checks this up to 65535, the
    // largest day a 16-bit word holds.
    EXPECT_EQ(oldDayDate(0), 0.0);
    EXPECT_EQ(oldDayDate(1), 22282.0);
    EXPECT_EQ(oldDayDate(65535), 22281.0 + 65535);
}

// Each case builds an event from a code and raw values, then checks the text fields oldEventValues
// produces and the integer it reports as first. Weight words are tenths printed with two decimals:
// 155 gives 15.50 and 624 gives 62.40. The body weight -5 gives -0.50 but a first of 0. Code 13
// splits its text into two two-byte fields and the remaining three characters. OldDosFormat maps
// those bytes while PigChampFormat leaves them as they stand. Code 24, and codes 28 and above,
// yield no fields.
TEST(OldEventValues, FieldsFollowTheCode)
{
    const QByteArray place("\xD0\xD1\xC7\xC1"
                           "A12",
                           7); // bytes the map would change
    const struct {
        const char *name;
        Event event;
        const HerdFileFormat *format;
        QStringList fields;
        int first;
    } cases[] = {
        {"entry: converted text",
         Event::at(1, 0).text(QByteArray("\xC7\xD7\xA1\xC1", 4)),
         &OldDosFormat,
         {QStringLiteral("สุกร")},
         0},
        {"check: signed byte", Event::at(1, 2).bytes({0xFF}), &OldDosFormat, {"-1"}, -1},
        {"farrowing: weight in tenths",
         Event::at(1, 4).words({11, 1, 0, 155}),
         &OldDosFormat,
         {"11", "1", "0", "15.50"},
         11},
        {"fostering: negative count", Event::at(1, 5).words({-3}), &OldDosFormat, {"-3"}, -3},
        {"weaning", Event::at(1, 6).words({9, 624}), &OldDosFormat, {"9", "62.40"}, 9},
        {"culling: two bytes", Event::at(1, 8).bytes({200, 3}), &OldDosFormat, {"200", "3"}, 200},
        {"body weight", Event::at(1, 9).words({-5}), &OldDosFormat, {"-0.50"}, 0},
        {"piglet deaths", Event::at(1, 12).words({2}).bytes({7}, 2), &OldDosFormat, {"2", "7"}, 2},
        {"location converted",
         Event::at(1, 13).text(place),
         &OldDosFormat,
         {QString::fromUtf8("เแ"), QString::fromUtf8("สร"), QStringLiteral("A12")},
         0},
        {"location as it stands",
         Event::at(1, 13).text(place),
         &PigChampFormat,
         {QString::fromUtf8("ะั"), QString::fromUtf8("วม"), QStringLiteral("A12")},
         0},
        {"treatment",
         Event::at(1, 25).bytes({4}).text(QByteArray("\xD0"
                                                     "AB",
                                                     3),
                                          1),
         &OldDosFormat,
         {"4", QString::fromUtf8("เAB")},
         4},
        {"treatment, drug as it stands",
         Event::at(1, 25).bytes({4}).text("\xD0"
                                          "AB",
                                          1),
         &PigChampFormat,
         {"4", QString::fromUtf8("ะAB")},
         4},
        {"disease", Event::at(1, 26).bytes({31}), &OldDosFormat, {"31"}, 31},
        {"24 has none", Event::at(1, 24).bytes({1, 2, 3}), &OldDosFormat, {}, 0},
        {"28 and above have none", Event::at(1, 40).text("TEXT"), &OldDosFormat, {}, 0},
    };
    for (const auto &c : cases) {
        OldHerdEvent event;
        event.code = std::uint8_t(c.event.code);
        // The fixture's values are copied into the event's fixed array; the remaining entries keep
        // their defaults.
        std::copy(std::begin(c.event.values), std::end(c.event.values), event.values.begin());
        const OldEventValues values = oldEventValues(event, *c.format);
        QStringList fields;
        for (int i = 0; i < values.count; ++i)
            fields << values.fields[size_t(i)];
        EXPECT_EQ(fields, c.fields) << c.name;
        EXPECT_EQ(values.first, c.first) << c.name;
    }
}

// Reads every record of an image; the animals found or the first failure.
struct ReadOut {
    std::vector<std::unique_ptr<OldAnimal>> animals;
    QString error;
    // Kept apart from error, so that a file with no animals can still count as opened.
    bool opened = false;
};

// Opens the bytes through a QBuffer under the name HERD plus the format's extension, the name that
// damage messages quote. It then reads each record from FirstAnimalRecord on. Reads that return
// neither Animal nor Failed, such as free, deleted or continuation records, are skipped. The first
// Failed stops the loop and leaves its message in error.
ReadOut readAll(const QByteArray &bytes, const HerdFileFormat &format)
{
    ReadOut out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    OldHerdFile file(format);
    out.opened =
        file.open(&buffer, QStringLiteral("HERD") + QLatin1String(format.extension), &out.error);
    if (!out.opened)
        return out;
    for (qint64 r = FirstAnimalRecord; r < file.recordCount(); ++r) {
        auto animal = std::make_unique<OldAnimal>();
        const OldHerdFile::Read read = file.readAnimal(r, *animal, &out.error);
        if (read == OldHerdFile::Read::Failed)
            break;
        if (read == OldHerdFile::Read::Animal)
            out.animals.push_back(std::move(animal));
    }
    return out;
}

// Makes events of code 9, each carrying its own number, 1 to count, as its only word, so the order
// after reading can be checked by value.
std::vector<Event> numberedEvents(int count)
{
    std::vector<Event> events;
    for (int i = 1; i <= count; ++i)
        events.push_back(Event::at(100 + i, 9).words({i}));
    return events;
}

// Runs each test once for every format listed in the instantiation below.
class OldHerdFileTest : public testing::TestWithParam<const HerdFileFormat *> {
protected:
    const HerdFileFormat &format() const { return *GetParam(); }
};

// The deleted X9 and the free record must not come back, and the 'S' boar B7 is still read as an
// animal. The sow's chain is walked by its next numbers, so all 40 events arrive in order.
TEST_P(OldHerdFileTest, FollowsEachChainByNumberAndSkipsWhatIsNoAnimal)
{
    Animal sow{"A001"};
    sow.events = numberedEvents(40);
    sow.eventsPerRecord = 7; // head and five continuation records
    Animal deleted{"X9"};
    deleted.inUse = false;
    deleted.events = numberedEvents(3);
    Animal boar{"B7", 'S'};
    boar.events = {Event::at(50, 11)};
    oldfixture::Image image = oldfixture::build(format(), {sow, deleted, boar});
    image.addRecord(); // a free record

    const ReadOut out = readAll(image.bytes(), format());
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    ASSERT_EQ(out.animals.size(), 2u);
    const OldAnimal &first = *out.animals[0];
    // Record 3 is the first animal record: an image with no animals already holds three records.
    EXPECT_EQ(first.headRecord, 3);
    ASSERT_EQ(first.eventCount, 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(first.events[size_t(i)].values[0], i + 1); // in order across records
    EXPECT_EQ(oldText(out.animals[1]->earNumber, false), QStringLiteral("B7"));
}

// L1 has 22 events at one per record, but only 20 are read, because the chain stops after twenty
// records. O2's second record is given a different ear number, so its chain ends after the first
// record's 10 events. Neither case counts as an error.
TEST_P(OldHerdFileTest, AChainEndsAtAnotherAnimalsRecordAndAfterTwentyRecords)
{
    Animal longOne{"L1"};
    longOne.events = numberedEvents(22);
    longOne.eventsPerRecord = 1; // 22 records
    Animal other{"O2"};
    other.events = numberedEvents(20);
    other.eventsPerRecord = 10;
    oldfixture::Image image = oldfixture::build(format(), {longOne, other});
    // The second record of O2's chain now carries another ear number.
    image.setByte(image.chains[1][1], format().earNumber, 'Z');

    const ReadOut out = readAll(image.bytes(), format());
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    ASSERT_EQ(out.animals.size(), 2u);
    EXPECT_EQ(out.animals[0]->eventCount, 20);
    EXPECT_EQ(out.animals[1]->eventCount, 10);
}

// Each case damages a fresh copy of a good image. The read must then fail with a message
// containing the expected part, which names the record and, where it applies, the file HERD plus
// the extension.
TEST_P(OldHerdFileTest, DamagedFilesAreRefusedNamingTheRecord)
{
    Animal sow{"S12"};
    sow.events = numberedEvents(20);
    const oldfixture::Image good = oldfixture::build(format(), {sow});
    const qint64 head = good.chains[0][0];
    const qint64 link = good.chains[0][1];
    const struct {
        const char *name;
        std::function<QByteArray(oldfixture::Image)> damage;
        QString expected;
    } cases[] = {
        {"too many events",
         [&](oldfixture::Image image) {
             image.setEventCount(link, 17);
             return image.bytes();
         },
         OldFileText::TooManyEvents(QStringLiteral("ระเบียนที่ %1 (เบอร์หู S12) ของไฟล์ HERD%2")
                                        .arg(link)
                                        .arg(QLatin1String(format().extension)),
                                    17)},
        {"next outside the file",
         [&](oldfixture::Image image) {
             image.setNext(head, 9999);
             return image.bytes();
         },
         QStringLiteral("ระเบียนที่ %1 (เบอร์หู S12)").arg(head)},
        {"next to a file record",
         [&](oldfixture::Image image) {
             image.setNext(head, 1);
             return image.bytes();
         },
         QStringLiteral("ชี้ไปยังระเบียนถัดไปที่ 1 ซึ่งไม่มีในไฟล์")},
        {"a loop",
         [&](oldfixture::Image image) {
             image.setNext(link, head);
             return image.bytes();
         },
         QStringLiteral("ระเบียนที่ %1 (เบอร์หู S12) ของไฟล์ HERD%2 ชี้วนกลับไปยังระเบียนที่ %3")
             .arg(link)
             .arg(QLatin1String(format().extension))
             .arg(head)},
        {"a record pointing to itself",
         [&](oldfixture::Image image) {
             image.setNext(link, link);
             return image.bytes();
         },
         QStringLiteral("ชี้วนกลับไปยังระเบียนที่ %1").arg(link)},
        {"next to another animal's head",
         [&](oldfixture::Image image) {
             // The new record is a copy of the head and is linked to from the chain, so the chain
             // reaches what looks like another animal's first record.
             const qint64 second = image.addRecord();
             image.records[size_t(second)] = image.records[size_t(head)];
             image.setNext(second, 0);
             image.setNext(link, second);
             return image.bytes();
         },
         QStringLiteral("ซึ่งเป็นระเบียนแรกของสุกรอีกตัวหนึ่ง")},
        {"a truncated last record",
         [&](oldfixture::Image image) { return image.bytes().chopped(5); },
         QStringLiteral("ระเบียนที่ %1 ซึ่งเป็นระเบียนสุดท้ายไม่ครบ").arg(good.records.size() - 1)},
        {"a file of the other format",
         [&](oldfixture::Image image) { return image.bytes().append(3, '\0'); },
         QStringLiteral("ไม่ใช่ระเบียนละ %1 ไบต์").arg(format().recordSize)},
    };
    for (const auto &c : cases) {
        const ReadOut out = readAll(c.damage(good), format());
        EXPECT_TRUE(out.error.contains(c.expected)) << c.name << ": " << out.error.toStdString();
    }
}

TEST_P(OldHerdFileTest, AFileOfThreeRecordsHoldsNoAnimal)
{
    // Even with no animals, an image holds three records; these open cleanly and yield no animal.
    const oldfixture::Image image = oldfixture::build(format(), {});
    ASSERT_EQ(image.records.size(), 3u);
    const ReadOut out = readAll(image.bytes(), format());
    EXPECT_TRUE(out.opened);
    EXPECT_TRUE(out.error.isEmpty());
    EXPECT_TRUE(out.animals.empty());
    // An empty byte array opens as well.
    EXPECT_TRUE(readAll(QByteArray(), format()).opened);
}

INSTANTIATE_TEST_SUITE_P(Formats, OldHerdFileTest, testing::Values(&OldDosFormat, &PigChampFormat),
                         [](const auto &info) {
                             // Names the two instances Dos and PigChamp.
                             return std::string(info.param == &OldDosFormat ? "Dos" : "PigChamp");
                         });

// In the PigChamp format only a head record marked 'S' starts an animal, so boar P1, marked 'B',
// is skipped. The DOS format reads both.
TEST(OldHerdFileTest, OnlyAnSStartsAPigChampAnimal)
{
    Animal boar{"P1", 'B'};
    boar.events = {Event::at(10, 11)};
    Animal sow{"P2", 'S'};
    sow.events = {Event::at(10, 0)};
    const QByteArray bytes = oldfixture::build(PigChampFormat, {boar, sow}).bytes();
    const ReadOut out = readAll(bytes, PigChampFormat);
    ASSERT_EQ(out.animals.size(), 1u);
    EXPECT_EQ(oldText(out.animals[0]->earNumber, false), QStringLiteral("P2"));
    // The DOS program's head records carry 'S' or 'B'.
    const ReadOut dos = readAll(oldfixture::build(OldDosFormat, {boar, sow}).bytes(), OldDosFormat);
    EXPECT_EQ(dos.animals.size(), 2u);
}

} // namespace
