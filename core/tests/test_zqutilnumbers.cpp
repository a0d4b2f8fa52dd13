/*
 * These are table-driven tests for the ZqUtil helpers that check typed text, convert numbers, look
 * up codes and complete combo entries. Each case opens its own ScriptedMessageScope, and the
 * assertions read its shown(), beeps() and events(), so no message from one case can leak into the
 * next. Every validator takes the typed QString by reference and rewrites it in place. The tests
 * therefore check both the rewritten text and the numeric out-parameter. Folder, file and table
 * checks build their fixtures inside testsupport::TempFolder, and combo checks use RecordingCombo
 * to count drop-downs.
 */
#include "core/scriptedmessages.h"
#include "core/forms/zqutilcombo.h"
#include "core/zqutilnumbers.h"
#include "db/schema.h"
#include "db/table.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using core::Beep;
using core::MessageKind;
using core::ScriptedMessageScope;

namespace {

// The float validators' out-of-range warning for the 0 to 1000000 range used below, compared
// character for character, so its wording must match the code under test exactly.
const QString kFloatRange = QStringLiteral("ระวัง! ค่าจะค้องอยู่ระหว่าง 0.00 ถึง 1000000.00 เท่านั้น");
// The integer validators' warning for the 0 to 365 range, shared by ValidateIntText and
// ValidateSmallIntText.
const QString kIntRange = QStringLiteral("ระวัง! ค่าต้องอยู่ระหว่าง 0 ถึง 365 เท่านั้น");

// The one box a check showed, with the default beep before it (the range checks' sound).
void expectRangeWarning(const ScriptedMessageScope &messages, const QString &text)
{
    // ASSERT rather than EXPECT ends the helper before shown()[0] is read when no box, or more
    // than one, appeared.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages.shown()[0].text, text);
    // The whole beep list is compared, so an extra beep fails the check as surely as a missing
    // one.
    EXPECT_EQ(messages.beeps(), std::vector<Beep>{Beep::Default});
}

// The range warning where the case expects one; otherwise no box and no beep at all.
void expectRangeOutcome(const ScriptedMessageScope &messages, bool warned, const QString &text,
                        const char *typed)
{
    // events() covers boxes and beeps together, so a silent case fails on either kind of output.
    if (warned)
        expectRangeWarning(messages, text);
    else
        EXPECT_TRUE(messages.events().empty()) << typed;
}

} // namespace

TEST(ZqUtilNumbers, ValidateFloatText)
{
    // valueBefore is a value the validator would not produce itself, so a case can show whether
    // value was left alone, as the empty entry with permitEmpty does (it stays 9).
    struct Case {
        const char *typed;
        int decimals;
        bool permitEmpty;
        double valueBefore;
        const char *text;
        double value;
        bool warned;
    };
    // range 0 to 1,000,000, default 1
    const Case cases[] = {
        {".5", 2, false, 9, "0.50", 0.5, false},
        {"2000000", 2, false, 9, "1.00", 1, true},
        {"", 2, false, 9, "1.00", 1, false},
        {"", 2, true, 9, "", 9, false},
        {"2.4", 0, false, 9, "2", 2, false}, // the value follows the shown text
        {"12.345", 2, false, 9, "12.35", 12.35, false},
        {"1000000", 2, false, 9, "1000000.00", 1000000, false},
        {"-0.5", 2, false, 9, "1.00", 1, true},
        {"abc", 2, false, 9, "1.00", 1, true},
        {"1,000", 2, false, 9, "1.00", 1, true}, // no thousands separators in entry
        {" 7 ", 1, false, 9, "7.0", 7, false},
    };
    for (const Case &c : cases) {
        ScriptedMessageScope messages;
        QString text = QString::fromUtf8(c.typed);
        double value = c.valueBefore;
        // Argument order is text, decimals, value, minimum 0, maximum 1000000, default 1,
        // permitEmpty. An out-of-range or unreadable entry resets both text and value to the
        // default.
        ZqUtil::ValidateFloatText(text, c.decimals, value, 0, 1000000, 1, c.permitEmpty);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.typed;
        EXPECT_DOUBLE_EQ(value, c.value) << c.typed;
        expectRangeOutcome(messages, c.warned, kFloatRange, c.typed);
    }
    // The second entry point is the same check.
    ScriptedMessageScope messages;
    // 5000000 is above the maximum, so the expected outcome is the default text "1.00" plus the
    // usual warning.
    QString text = QStringLiteral("5000000");
    double value = 0;
    ZqUtil::ValidateFloatText2(text, 2, value, 0, 1000000, 1, false);
    EXPECT_EQ(text, QStringLiteral("1.00"));
    expectRangeWarning(messages, kFloatRange);
}

TEST(ZqUtilNumbers, ValidateIntText)
{
    // The value before each call is always 5, so the empty entry with permitEmpty true proves the
    // value is untouched.
    struct Case {
        const char *typed;
        bool permitEmpty;
        const char *text;
        int value;
        bool warned;
    };
    // range 0 to 365, default 30, value before 5
    const Case cases[] = {
        {"12", false, "12", 12, false}, {"365", false, "365", 365, false},
        {"366", false, "30", 30, true}, {"-1", false, "30", 30, true},
        {"12a", false, "30", 30, true}, {"1.5", false, "30", 30, true},
        {"", false, "30", 30, false},   {"", true, "", 5, false},
        {"+7", false, "7", 7, false},   {"99999999999", false, "30", 30, true},
    };
    // Note the "99999999999" row: a number too large for int is rejected with the warning and is
    // not wrapped. "+7" is accepted and its text is normalised to "7".
    for (const Case &c : cases) {
        ScriptedMessageScope messages;
        QString text = QString::fromUtf8(c.typed);
        int value = 5;
        // Unlike the float validator, the order here is text, minimum, maximum, value, default,
        // permitEmpty.
        ZqUtil::ValidateIntText(text, 0, 365, value, 30, c.permitEmpty);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.typed;
        EXPECT_EQ(value, c.value) << c.typed;
        expectRangeOutcome(messages, c.warned, kIntRange, c.typed);
    }
}

// This variant writes a qint16. 65536 and 65537 would become 0 and 1 if narrowed to 16 bits before
// the range check, so the test proves the full number is compared. -32768 fits a qint16 but is
// below 0.
TEST(ZqUtilNumbers, ValidateSmallIntTextComparesTheWholeNumber)
{
    struct Case {
        const char *typed;
        const char *text;
        qint16 value;
        bool warned;
    };
    const Case cases[] = {
        {"65536", "30", 30, true}, // not wrapped to 0
        {"65537", "30", 30, true}, // not wrapped to 1
        {"100", "100", 100, false},
        {"-32768", "30", 30, true},
    };
    for (const Case &c : cases) {
        ScriptedMessageScope messages;
        QString text = QString::fromUtf8(c.typed);
        qint16 value = 5;
        ZqUtil::ValidateSmallIntText(text, 0, 365, value, 30, false);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.typed;
        EXPECT_EQ(value, c.value) << c.typed;
        // Only warned rows are checked for the box. The "100" row checks just its text and value.
        if (c.warned)
            expectRangeWarning(messages, kIntRange);
    }
}

TEST(ZqUtilNumbers, ValidateFloatTextMul)
{
    // A "*" at either end of the entry multiplies the number by factor before the range check.
    struct Case {
        const char *typed;
        double factor;
        const char *text;
        double value;
        bool warned;
    };
    // two decimals, range 0 to 1,000,000, default 1
    const Case cases[] = {
        {"50*", 12, "600.00", 600, false},
        {"*50", 12, "600.00", 600, false},
        {".5*", 12, "6.00", 6, false},
        {"2.5*", 0.333, "0.83", 0.8325, false}, // the product itself is the value
        {"*", 12, "1.00", 1, true},
        {"x*", 12, "1.00", 1, true},
        {"100000*", 12, "1.00", 1, true}, // product out of range
        {"50", 12, "50.00", 50, false},   // without "*" the factor plays no part
    };
    for (const Case &c : cases) {
        ScriptedMessageScope messages;
        QString text = QString::fromUtf8(c.typed);
        double value = 9;
        // Argument order is text, decimals, value, minimum, maximum, factor, default 1,
        // permitEmpty false. The starting value 9 never survives because every case writes a
        // value.
        ZqUtil::ValidateFloatTextMul(text, 2, value, 0, 1000000, c.factor, 1, false);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.typed;
        EXPECT_DOUBLE_EQ(value, c.value) << c.typed;
        expectRangeOutcome(messages, c.warned, kFloatRange, c.typed);
    }
}

TEST(ZqUtilNumbers, ValidatePriceText)
{
    // Two scales, two pig-price records and two product records are combined per case. The names
    // heads/kilos and perLine/perStd follow the case descriptions below.
    const core::TScaleRec heads{9};
    const core::TScaleRec kilos{1};
    const core::TPigPriceRec pigPrice{100};
    const core::TPigPriceRec noPigPrice{0};
    const core::TProductRec perLine{false};
    const core::TProductRec perStd{true};
    struct Case {
        const char *name;
        const char *typed;
        core::TScaleRec scale;
        core::TPigPriceRec pig;
        core::TProductRec product;
        const char *text;
        double price;
    };
    // 10 pigs (Amount) of 1,050 kg (StdAmount), default price 5
    const Case cases[] = {
        {"pig price rule", "2500,40", heads, pigPrice, perLine, "27000.00", 27000},
        {"pig price without weight part", "2500,", heads, pigPrice, perLine, "25000.00", 25000},
        {"head count without comma", "20*", heads, pigPrice, perLine, "200.00", 200},
        {"per line unit", "20*", kilos, noPigPrice, perLine, "200.00", 200},
        {"per standard unit", "20*", kilos, noPigPrice, perStd, "21000.00", 21000},
        {"plain price", "123.456", kilos, noPigPrice, perLine, "123.46", 123.46},
    };
    for (const Case &c : cases) {
        ScriptedMessageScope messages;
        QString text = QString::fromUtf8(c.typed);
        double price = 0;
        // Arguments after price are 1050 and 10 as in the comment above, then the pig, scale and
        // product records, permitEmpty false, default 5, and two bounds.
        ZqUtil::ValidatePriceText(text, 2, price, 1050, 10, c.pig, c.scale, c.product, false, 5,
                                  100000000, -100000000);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.name;
        EXPECT_DOUBLE_EQ(price, c.price) << c.name;
        // Every accepted price here must produce neither a box nor a beep.
        EXPECT_TRUE(messages.events().empty()) << c.name;
    }

    // A pig price typed for a kind of pig that has no recorded price.
    ScriptedMessageScope messages;
    QString text = QStringLiteral("2500,40");
    double price = 0;
    // The same pig-price entry with a zero pig price is refused. Text and price fall back to the
    // default 5.
    ZqUtil::ValidatePriceText(text, 2, price, 1050, 10, noPigPrice, heads, perLine, false, 5,
                              100000000, 0);
    EXPECT_EQ(text, QStringLiteral("5.00"));
    EXPECT_DOUBLE_EQ(price, 5);
    ASSERT_EQ(messages.shown().size(), 1u);
    // This refusal is an Error box with the error beep, unlike the range checks' Warning with the
    // default beep.
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("ท่านไม่เคยบันทึกข้อมูลราคาสุกรประเภทนี้เลยครับ!!!"));
    EXPECT_EQ(messages.beeps(), std::vector<Beep>{Beep::Error});
}

TEST(ZqUtilNumbers, CheckDirectoryText)
{
    testsupport::TempFolder temp;
    const QString existing = temp.subfolder(QStringLiteral("farm1"));
    const QString sep = QDir::separator();
    {
        ScriptedMessageScope messages;
        QString text = existing;
        ZqUtil::CheckDirectoryText(text, QStringLiteral("DEF"), false);
        // An existing folder is accepted and gets a trailing separator appended.
        EXPECT_EQ(text, existing + sep);
        EXPECT_TRUE(messages.events().empty());
    }
    {
        ScriptedMessageScope messages;
        // When the separator is already there it is not doubled.
        QString text = existing + sep;
        ZqUtil::CheckDirectoryText(text, QStringLiteral("DEF"), false);
        EXPECT_EQ(text, existing + sep);
    }
    {
        ScriptedMessageScope messages;
        const QString missing = temp.file(QStringLiteral("nowhere"));
        QString text = missing;
        ZqUtil::CheckDirectoryText(text, QStringLiteral("DEF"), false);
        EXPECT_EQ(text, QStringLiteral("DEF"));
        // The warning quotes the path with the separator already added. It comes with the default
        // beep, because expectRangeWarning checks that too.
        expectRangeWarning(messages, QStringLiteral("ไม่พบไดเรคเทอรี่ชื่อ ") + missing + sep);
    }
    // An empty entry becomes the default "DEF" unless permitEmpty keeps it empty. Messages are not
    // checked here.
    for (bool permitEmpty : {false, true}) {
        ScriptedMessageScope messages;
        QString text;
        ZqUtil::CheckDirectoryText(text, QStringLiteral("DEF"), permitEmpty);
        EXPECT_EQ(text, permitEmpty ? QString() : QStringLiteral("DEF"));
    }
}

TEST(ZqUtilNumbers, CheckDataFileText)
{
    testsupport::TempFolder temp;
    for (const char *name : {"SOW1.DAT", "sow2.dat", "herd.rec"}) {
        // Opening for writing creates each fixture file empty. The QFile closes when it goes out
        // of scope at the end of each iteration.
        QFile f(temp.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The folder is passed with its trailing separator already on.
    const QString folder = temp.path() + QDir::separator();
    struct Case {
        const char *typed;
        bool found;
    };
    // Traced: "SOW1" plus the DAT extension finds SOW1.DAT, and "SOW2" finds sow2.dat regardless
    // of letter case. "herd" becomes herd.DAT, which does not exist, even though herd.rec does.
    const Case cases[] = {
        {"SOW1", true},     // extension added, text left as typed
        {"SOW2", true},     // found without regard to letter case
        {"herd.rec", true}, // a name with a "." keeps its own extension
        {"herd", false},    {"SOW3", false},
    };
    for (const Case &c : cases) {
        ScriptedMessageScope messages;
        QString text = QString::fromLatin1(c.typed);
        ZqUtil::CheckDataFileText(text, folder, QStringLiteral("DAT"), QStringLiteral("DEF"),
                                  false);
        if (c.found) {
            EXPECT_EQ(text, QLatin1String(c.typed));
            EXPECT_TRUE(messages.events().empty()) << c.typed;
        } else {
            EXPECT_EQ(text, QStringLiteral("DEF"));
            ASSERT_EQ(messages.shown().size(), 1u) << c.typed;
            EXPECT_EQ(messages.shown()[0].kind, MessageKind::Warning);
            EXPECT_EQ(messages.shown()[0].text,
                      QStringLiteral("ไม่พบไฟล์ข้อมูลKorvanaชื่อ ") + QLatin1String(c.typed));
            // A missing data file warns without any beep, unlike the directory check.
            EXPECT_TRUE(messages.beeps().empty()) << "this warning has no beep";
        }
    }
    ScriptedMessageScope messages;
    QString text;
    // An empty entry with permitEmpty false takes the default, as in the directory check.
    ZqUtil::CheckDataFileText(text, folder, QStringLiteral("DAT"), QStringLiteral("DEF"), false);
    EXPECT_EQ(text, QStringLiteral("DEF"));
}

TEST(ZqUtilNumbers, ConversionsNeverRaise)
{
    struct Case {
        const char *text;
        double real;
        int integer;
    };
    // Both converters accept only a whole number after trimming spaces, and return 0 for anything
    // else. The integer form also refuses decimals and exponents. "2147483648", one past the int
    // maximum, still reads as a double but gives 0 as an int, as do infinities, "nan", hex and the
    // overflowing "1e999".
    const Case cases[] = {
        {"12", 12, 12},
        {"-3", -3, -3},
        {"+4", 4, 4},
        {" 5 ", 5, 5},
        {"2.5", 2.5, 0},
        {".5", 0.5, 0},
        {"5.", 5, 0},
        {"1e3", 1000, 0},
        {"", 0, 0},
        {"abc", 0, 0},
        {"12a", 0, 0},
        {"1,000", 0, 0},
        {"inf", 0, 0},
        {"nan", 0, 0},
        {"0x10", 0, 0},
        {"1e999", 0, 0},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483648.0, 0},
        {"-", 0, 0},
        {".", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(ZqUtil::StrToFloatDef0(QLatin1String(c.text)), c.real) << c.text;
        EXPECT_EQ(ZqUtil::StrToIntDef0(QLatin1String(c.text)), c.integer) << c.text;
    }
    EXPECT_EQ(ZqUtil::StrToIntDef0(QStringLiteral("๑๒")), 0); // Thai digits are not read

    QString text;
    // FloatToStr2 writes two decimals with no thousands separator. IntToStrL takes the value first
    // and the output string second.
    ZqUtil::FloatToStr2(text, 1234.5);
    EXPECT_EQ(text, QStringLiteral("1234.50"));
    ZqUtil::IntToStrL(-42, text);
    EXPECT_EQ(text, QStringLiteral("-42"));
}

TEST(ZqUtilNumbers, ArithmeticAndCodes)
{
    struct Division {
        double n, d, expected;
    };
    // SafeDivide returns 0 for a zero divisor and also for the negative divisor -2, while a
    // negative numerator divides normally (-6/3 is -2).
    for (const Division &c :
         {Division{1, 2, 0.5}, Division{1, 0, 0}, Division{1, -2, 0}, Division{-6, 3, -2}})
        EXPECT_DOUBLE_EQ(ZqUtil::SafeDivide(c.n, c.d), c.expected) << c.n << "/" << c.d;

    struct Period {
        int unit, count, expected;
    };
    // Traced with a count of 3: unit 1 gives 3, unit 2 gives 90, unit 3 gives 1095 and unit 4
    // gives 21. Units 5 and 0 give the fallback 99.
    for (const Period &c : {Period{1, 3, 3}, Period{2, 3, 90}, Period{3, 3, 1095}, Period{4, 3, 21},
                            Period{5, 3, 99}, Period{0, 3, 99}})
        EXPECT_EQ(ZqUtil::PeriodToDays(c.unit, c.count, 99), c.expected) << c.unit;

    struct UnitName {
        qint16 code;
        const char *name;
    };
    // Codes 51 to 60 each write a name, and 54 and 55 write the same one. Codes 50 and 61 leave
    // the text as it was.
    const UnitName names[] = {
        {51, "สำนักงาน"}, {52, "แม่พันธุ์"},    {53, "พ่อพันธุ์"},     {54, "พ่อแม่พันธุ์"},
        {55, "พ่อแม่พันธุ์"}, {56, "อนุบาล"},    {57, "สุกรขุน"},     {58, "สาวทดแทน"},
        {59, "โรงขาย"},  {60, "โรงอาหาร"}, {50, "unchanged"}, {61, "unchanged"},
    };
    for (const UnitName &c : names) {
        QString text = QStringLiteral("unchanged");
        ZqUtil::UnitTypeName(c.code, text);
        EXPECT_EQ(text, QString::fromUtf8(c.name)) << c.code;
    }

    for (int code : {615, 616, 617, 625, 626}) {
        // Both bounds are inclusive, and 615, 616, 617, 625 and 626 sit on either side of each
        // edge.
        EXPECT_EQ(ZqUtil::InCodeRange616To625(code), code >= 616 && code <= 625) << code;
        EXPECT_EQ(ZqUtil::InCodeRange617To625(code), code >= 617 && code <= 625) << code;
    }
    EXPECT_EQ(ZqUtil::MinInt(3, -4), -4);
    EXPECT_EQ(ZqUtil::MaxInt2(3, -4), 3);
    const unsigned char byte = 0xF0;
    // The byte is read as unsigned, so 0xF0 gives 240, not -16.
    EXPECT_EQ(ZqUtil::ByteToInt(&byte), 240);
}

namespace {

// A combo that records its drop-downs instead of opening a popup window.
class RecordingCombo : public QComboBox {
public:
    // Counts showPopup calls. The override does not call the base class, so no popup window ever
    // opens during a test.
    int popups = 0;
    void showPopup() override { ++popups; }
};

} // namespace

TEST(ZqUtilNumbers, ComboIncrementalSelect)
{
    struct Case {
        const char *typed;
        const char *text;
        int index; // selected afterwards (the list starts on item 2)
        bool dropped;
    };
    // Expectations: an exact item is left as typed without changing the selection. A prefix shared
    // by two items drops the list. A prefix no item begins with selects item 0 and drops the list.
    const Case cases[] = {
        {"ข", "ข", 2, false},   // an item: left as is, nothing selected
        {"กค", "กค", 2, false}, // an item too
        {"ก", "ก", 2, true},    // shared by กข and กค: the list drops down
        {"กข", "กข", 2, false},
        {"ค", "ค", 0, true}, // nothing begins with it: first item, list down
    };
    for (const Case &c : cases) {
        RecordingCombo combo;
        combo.addItems({QStringLiteral("กข"), QStringLiteral("กค"), QStringLiteral("ข")});
        combo.setCurrentIndex(2);
        QString text = QString::fromUtf8(c.typed);
        ZqUtil::ComboIncrementalSelect(&combo, text);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.typed;
        EXPECT_EQ(combo.currentIndex(), c.index) << c.typed;
        EXPECT_EQ(combo.popups > 0, c.dropped) << c.typed;
    }

    // A unique prefix completes to its item; an exact match takes the list's spelling.
    RecordingCombo combo;
    combo.addItems({QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("Cherry")});
    QString text = QStringLiteral("ba");
    // "ba" is a unique case-insensitive prefix of Banana. The text completes to it, index 1 is
    // selected and no popup is counted.
    ZqUtil::ComboIncrementalSelect(&combo, text);
    EXPECT_EQ(text, QStringLiteral("Banana"));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.popups, 0);
    text = QStringLiteral("cherry");
    // An exact match differing only in case is rewritten to the list's own spelling.
    ZqUtil::ComboIncrementalSelect(&combo, text);
    EXPECT_EQ(text, QStringLiteral("Cherry"));
}

namespace {

// The list table's file and its one field.
const QString NamesFile = QStringLiteral("Names.DB");
const QString NameField = QStringLiteral("Name");

// A one-field table of names in key order, as a lookup combo's list table.
void createNames(const QString &folder, const QStringList &names)
{
    // One Alpha field of size 20 that is also the single key field, so rows read in Name order
    // whatever the insert order.
    db::TableDef def;
    def.fileName = NamesFile;
    db::FieldDef field;
    field.name = NameField;
    field.type = db::FieldType::Alpha;
    field.size = 20;
    def.fields = {field};
    def.keyFieldCount = 1;
    db::Table::createTable(QDir(folder).filePath(def.fileName), def);
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(def.fileName);
    table.open();
    for (const QString &name : names) {
        // Each name is appended and posted as its own row.
        table.append();
        table.fieldByName(NameField).setAsString(name);
        table.post();
    }
}

} // namespace

TEST(ZqUtilNumbers, MatchLookupCombo)
{
    testsupport::TempFolder temp;
    createNames(temp.path(), {QStringLiteral("กข"), QStringLiteral("กค"), QStringLiteral("ข")});
    struct Case {
        const char *typed;
        const char *text; // the combo's text afterwards
        bool dropped;
        const char *row; // the table's row afterwards (nullptr: not checked)
    };
    // The row column records where the table's cursor is left. For "กค" typed in full the cursor
    // is on the following row "ข", while for "ข", the last row, it stays put.
    const Case cases[] = {
        {"ก", "กข", true, "กค"},  // กค shares the prefix: the user chooses
        {"กค", "กค", false, "ข"}, // typed in full
        {"ข", "ข", false, "ข"},   // the last row: the table stays on it
        {"กข", "กข", false, "กค"},
        {"ค", "ข", true, "ข"}, // nothing begins with it: the nearest row, list down
    };
    // Each case opens its own Table and combo, so one case's cursor position or popup count cannot
    // carry into the next.
    const auto check = [](const QString &folder, const Case &c) {
        db::Table table;
        table.setDatabaseName(folder);
        table.setTableName(NamesFile);
        table.open();
        RecordingCombo combo;
        combo.setEditable(true);
        combo.setEditText(QString::fromUtf8(c.typed));
        ZqUtil::MatchLookupCombo(&combo, table, NameField);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.text)) << c.typed;
        EXPECT_EQ(combo.popups > 0, c.dropped) << c.typed;
        if (c.row) {
            EXPECT_EQ(table.fieldByName(NameField).asString(), QString::fromUtf8(c.row)) << c.typed;
        }
    };
    for (const Case &c : cases)
        check(temp.path(), c);

    // A typed start that ends in a vowel written before its consonant: the names it begins
    // do not lie together in the index order.
    testsupport::TempFolder thai;
    // Inserted in this order, these names are reordered by the key. The expected results depend on
    // that index order rather than the spelling order.
    createNames(thai.path(), {QStringLiteral("ค่าแก๊ส"), QStringLiteral("ค่าน้ำ"),
                              QStringLiteral("ค่าแรง"), QStringLiteral("ค่าไฟ")});
    const Case leading[] = {
        {"ค่าไ", "ค่าไฟ", false, nullptr},
        {"ค่าแ", "ค่าแก๊ส", true, nullptr}, // two names begin so: the user chooses
        {"ค่าแร", "ค่าแรง", false, nullptr},
        {"ค่าโ", "ค่าแก๊ส", true, nullptr}, // none begins so: the first of "ค่า", list down
    };
    for (const Case &c : leading)
        check(thai.path(), c);

    // An empty table completes nothing.
    testsupport::TempFolder empty;
    // A table with no rows gives nothing to complete: the typed text stays and no popup is
    // counted.
    createNames(empty.path(), {});
    db::Table table;
    table.setDatabaseName(empty.path());
    table.setTableName(NamesFile);
    table.open();
    RecordingCombo combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("ก"));
    ZqUtil::MatchLookupCombo(&combo, table, NameField);
    EXPECT_EQ(combo.currentText(), QStringLiteral("ก"));
    EXPECT_EQ(combo.popups, 0);
}
