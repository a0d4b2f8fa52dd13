/*
 * Tests the component that saves and loads a text report's layout as an INI file: header and
 * footer row counts, five line slots per header or footer section, default alignment, column count
 * and format, character count and paper orientation. Each test sets values, calls WriteIni or
 * ReadIni on a file in a fresh temporary folder, and checks the bytes directly, through
 * core::IniFile, or through a second component reading the same path. Later tests cover
 * ParseColFormat, ReadColumnLayout, ViewOrientation and the TRepBands flag set.
 */
#include "reporting/reportlayout.h"

#include "core/inifile.h"

#include "testsupport/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace reporting;
using testsupport::TempFolder;

namespace {

// Reads keys 1 to 5 of a section, the five line slots every header and footer section gets. An
// absent key returns the marker text, so a missing key can be told apart from one written with an
// empty value.
QStringList keysOf(const core::IniFile &ini, const QString &section)
{
    QStringList values;
    for (int n = 1; n <= 5; ++n)
        values.append(ini.ReadString(section, QString::number(n), QStringLiteral("<missing>")));
    return values;
}

} // namespace

TEST(TRepIniFile, DefaultsOfANewComponent)
{
    const TRepIniFile layout;
    EXPECT_TRUE(layout.IniFileName().isEmpty());
    EXPECT_EQ(layout.HeaderRows(), 0);
    EXPECT_EQ(layout.FooterRows(), 0);
    // The default sign is '>', which ParseColFormat turns into right alignment.
    EXPECT_EQ(layout.DefAlignment(), QLatin1Char('>'));
    EXPECT_EQ(layout.ColCount(), 0);
    EXPECT_TRUE(layout.ColFormat().isEmpty());
    EXPECT_EQ(layout.CharCount(), 0);
    EXPECT_EQ(layout.PaperOrientation(), TJxOrientation::jxPortrait);
    EXPECT_TRUE(layout.LeftHeader().isEmpty());
}

// Pins the whole file byte for byte: CRLF line ends, the Report keys in this order, orientation as
// an upper-case word, four sections of exactly five numbered keys, and Thai text stored as UTF-8.
TEST(TRepIniFile, WritesTheFixedBytesOfATextReportLayout)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Rep1.ini"));
    TRepIniFile layout;
    layout.SetIniFileName(path);
    layout.SetHeaderRows(2);
    layout.SetLeftHeader({QStringLiteral("ฟาร์ม ก"), QStringLiteral("หน่วย 1")});
    layout.SetCenterHeader({QStringLiteral("รายงานแม่สุกร")});
    layout.SetCharCount(80);
    layout.WriteIni();

    // FooterRows and ColCount are written as 0 and ColFormat as empty even though they were never
    // set.
    QByteArray expected = "[Report]\r\n"
                          "HeaderRows=2\r\n"
                          "FooterRows=0\r\n"
                          "DefAlignment=>\r\n"
                          "ColCount=0\r\n"
                          "ColFormat=\r\n"
                          "CharCount=80\r\n"
                          "Orientation=PORTRAIT\r\n";
    // Appends one section with keys 1 to 5, each taking the matching row while rows remain and an
    // empty value after that.
    const auto section = [&](const char *name, const QStringList &rows) {
        // A new section is set off by a blank line, as the Windows profile functions do.
        expected += QByteArray("\r\n[") + name + "]\r\n";
        for (int n = 1; n <= 5; ++n)
            expected += QByteArray::number(n) + '=' +
                        (n <= rows.size() ? rows.at(n - 1).toUtf8() : QByteArray()) + "\r\n";
    };
    section("LeftHeader", {QStringLiteral("ฟาร์ม ก"), QStringLiteral("หน่วย 1")});
    section("CenterHeader", {QStringLiteral("รายงานแม่สุกร")});
    // Never set, yet these sections still get five empty keys each.
    section("RightHeader", {});
    section("Footer", {});
    // Compared as std::string so a failure prints both byte sequences.
    EXPECT_EQ(testsupport::readBytes(path).toStdString(), expected.toStdString());
}

// Rows past the count are dropped when writing and padded or cut when reading, so every list read
// back has exactly HeaderRows or FooterRows entries.
TEST(TRepIniFile, RowsBeyondTheRowCountAreWrittenEmptyAndReadBackCut)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Rep1.ini"));
    TRepIniFile layout;
    layout.SetIniFileName(path);
    layout.SetHeaderRows(2);
    layout.SetLeftHeader({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    layout.SetRightHeader({QStringLiteral("r")});
    layout.SetFooterRows(1);
    layout.SetFooter({QStringLiteral("f1"), QStringLiteral("f2")});
    layout.WriteIni();

    const core::IniFile ini(path);
    // Key 3 is empty although "c" was set, because HeaderRows is 2. The marker never appears, so
    // all five keys exist.
    EXPECT_EQ(keysOf(ini, QStringLiteral("LeftHeader")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), {}, {}, {}}));
    EXPECT_EQ(keysOf(ini, QStringLiteral("RightHeader")),
              (QStringList{QStringLiteral("r"), {}, {}, {}, {}}));
    EXPECT_EQ(keysOf(ini, QStringLiteral("Footer")),
              (QStringList{QStringLiteral("f1"), {}, {}, {}, {}}));

    TRepIniFile back;
    back.SetIniFileName(path);
    // A stale list set before ReadIni must be replaced, not merged.
    back.SetLeftHeader({QStringLiteral("stale")});
    back.ReadIni();
    EXPECT_EQ(back.LeftHeader(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // CenterHeader was never set but comes back as two empty rows to match HeaderRows, and
    // RightHeader gets one empty row after "r".
    EXPECT_EQ(back.CenterHeader(), (QStringList{QString(), QString()}));
    EXPECT_EQ(back.RightHeader(), (QStringList{QStringLiteral("r"), QString()}));
    EXPECT_EQ(back.Footer(), QStringList{QStringLiteral("f1")});
}

// Writing updates the Report section in place. Other sections and unknown keys survive, and an
// existing key is overwritten rather than added a second time.
TEST(TRepIniFile, AColumnLayoutRoundTripsAndKeepsTheChartFonts)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Rep2.ini"));
    testsupport::writeBytes(path, "[FontGraph]\r\nTitleSize=24\r\n[Report]\r\nColCount=9\r\n"
                                  "Extra=kept\r\n");
    TRepIniFile layout;
    layout.SetIniFileName(path);
    layout.SetHeaderRows(5);
    layout.SetLeftHeader({"1", "2", "3", "4", "5"});
    layout.SetFooterRows(3);
    // The empty middle row must round-trip without shifting "z".
    layout.SetFooter({QStringLiteral("หมายเหตุ"), "", "z"});
    layout.SetDefAlignment(QLatin1Char('^'));
    layout.SetColCount(3);
    layout.SetColFormat(QStringLiteral("<30|12|12"));
    layout.SetPaperOrientation(TJxOrientation::jxLandscape);
    layout.WriteIni();

    TRepIniFile back;
    back.SetIniFileName(path);
    back.ReadIni();
    EXPECT_EQ(back.HeaderRows(), 5);
    EXPECT_EQ(back.FooterRows(), 3);
    EXPECT_EQ(back.DefAlignment(), QLatin1Char('^'));
    EXPECT_EQ(back.ColCount(), 3);
    EXPECT_EQ(back.ColFormat(), QStringLiteral("<30|12|12"));
    // CharCount was never set before writing, so 0 is what was stored.
    EXPECT_EQ(back.CharCount(), 0);
    EXPECT_EQ(back.PaperOrientation(), TJxOrientation::jxLandscape);
    EXPECT_EQ(back.LeftHeader(), layout.LeftHeader());
    EXPECT_EQ(back.Footer(), layout.Footer());

    const core::IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FontGraph"), QStringLiteral("TitleSize"), 0), 24);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Report"), QStringLiteral("Extra")),
              QStringLiteral("kept"));
    // Only one ColCount key exists, so the seeded 9 was replaced rather than appended.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Report")).count(QStringLiteral("ColCount")), 1);
}

// Each case presets CharCount 7 and landscape before ReadIni, so an expected 0 or portrait shows
// that reading resets an absent key to its default instead of keeping the old value.
TEST(TRepIniFile, ReadingTakesTheDefaultsAndKeepsValuesInRange)
{
    // Row counts are clamped on read: 99 header rows give 5, -3 footer rows give 0, 4000 columns
    // give 255. Text that is not a whole number, such as "x" or "1e", gives 0, and an empty
    // DefAlignment gives '>'. Section and key names match in any case, but only the exact value
    // LANDSCAPE selects landscape.
    const struct {
        const char *title;
        QByteArray file; // empty: no file
        int headerRows, footerRows;
        QChar alignment;
        int colCount, charCount;
        TJxOrientation orientation;
    } cases[] = {
        {"missing file", {}, 0, 0, '>', 0, 0, TJxOrientation::jxPortrait},
        {"empty section", "[Report]\r\n", 0, 0, '>', 0, 0, TJxOrientation::jxPortrait},
        {"empty alignment", "[Report]\r\nDefAlignment=\r\n", 0, 0, '>', 0, 0,
         TJxOrientation::jxPortrait},
        {"out of range", "[Report]\r\nHeaderRows=99\r\nFooterRows=-3\r\nColCount=4000\r\n", 5, 0,
         '>', 255, 0, TJxOrientation::jxPortrait},
        {"not numbers", "[Report]\r\nHeaderRows=x\r\nCharCount=1e\r\n", 0, 0, '>', 0, 0,
         TJxOrientation::jxPortrait},
        {"orientation exact", "[report]\r\norientation=LANDSCAPE\r\ncharcount=130\r\n", 0, 0, '>',
         0, 130, TJxOrientation::jxLandscape},
        {"orientation other case", "[Report]\r\nOrientation=landscape\r\n", 0, 0, '>', 0, 0,
         TJxOrientation::jxPortrait},
        {"Windows-874 file",
         "[Report]\r\nHeaderRows=1\r\nDefAlignment=<\r\n[LeftHeader]\r\n1=\xBB\r\n", 1, 0, '<', 0,
         0, TJxOrientation::jxPortrait},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("r.ini"));
        if (!c.file.isEmpty())
            testsupport::writeBytes(path, c.file);
        TRepIniFile layout;
        layout.SetIniFileName(path);
        layout.SetCharCount(7);
        layout.SetPaperOrientation(TJxOrientation::jxLandscape);
        layout.ReadIni();
        EXPECT_EQ(layout.HeaderRows(), c.headerRows);
        EXPECT_EQ(layout.FooterRows(), c.footerRows);
        EXPECT_EQ(layout.DefAlignment(), c.alignment);
        EXPECT_EQ(layout.ColCount(), c.colCount);
        EXPECT_EQ(layout.CharCount(), c.charCount);
        EXPECT_EQ(layout.PaperOrientation(), c.orientation);
        // The header and footer lists are sized to the row counts read, even when no file exists.
        EXPECT_EQ(layout.LeftHeader().size(), c.headerRows);
        EXPECT_EQ(layout.Footer().size(), c.footerRows);
        EXPECT_FALSE(QFile::exists(path) && c.file.isEmpty()) << "reading created the file";
    }
}

// With an empty file name, WriteIni and ReadIni do nothing, so ReadIni does not reset HeaderRows
// to the default 0.
TEST(TRepIniFile, NoFileNameMeansNothingIsDone)
{
    TRepIniFile layout;
    layout.SetHeaderRows(3);
    layout.WriteIni();
    layout.ReadIni();
    EXPECT_EQ(layout.HeaderRows(), 3);
}

TEST(TRepIniFile, FilesThatCannotBeWrittenOrReadRaise)
{
    TempFolder folder;
    TRepIniFile layout;
    // A path that is a folder makes both WriteIni and ReadIni throw ReportFileError. Writing into
    // a folder that does not exist throws too, with a message starting with the Thai text below.
    layout.SetIniFileName(folder.subfolder(QStringLiteral("dir.ini")));
    EXPECT_THROW(layout.WriteIni(), ReportFileError);
    EXPECT_THROW(layout.ReadIni(), ReportFileError);
    layout.SetIniFileName(folder.file(QStringLiteral("missing/r.ini")));
    try {
        layout.WriteIni();
        FAIL() << "wrote into a missing folder";
    } catch (const ReportFileError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ไม่สามารถบันทึกแฟ้มเก็บรายละเอียดรายงาน")));
    }
}

// The setters clamp the same way reading does: at most 5 header rows, at least 0 footer rows, at
// most 255 columns.
TEST(TRepIniFile, RowCountsAreKeptWithinTheFormat)
{
    TRepIniFile layout;
    layout.SetHeaderRows(9);
    layout.SetFooterRows(-1);
    layout.SetColCount(300);
    EXPECT_EQ(layout.HeaderRows(), 5);
    EXPECT_EQ(layout.FooterRows(), 0);
    EXPECT_EQ(layout.ColCount(), 255);
}

// ---- column formats

TEST(ColFormat, ReadsWidthsAndAlignments)
{
    using A = CellAlignment;
    using E = ColumnLayoutError;
    // Entries are split by '|'. Each entry is an optional sign ('<' left, '^' center, '>' right)
    // and a width from 1 to 255. An entry without a sign takes the default sign, and any other
    // default gives Left. When several characters precede the width, the sign nearest it counts
    // ("^<30" is Left), and spaces around a width are ignored. More entries than the count fail as
    // a bad width: "30|12|5" for two columns keeps only 30. Fewer entries than the count give
    // TooFewEntries, and a count of 0 gives no columns and no error.
    const struct {
        QString format;
        int count;
        char def;
        E error;
        std::vector<std::pair<A, int>> columns;
    } cases[] = {
        {QStringLiteral("<30|12|12"),
         3,
         '>',
         E::None,
         {{A::Left, 30}, {A::Right, 12}, {A::Right, 12}}},
        {QStringLiteral("<30|12|12"), 4, '>', E::TooFewEntries, {{A::Left, 30}, {A::Right, 12}}},
        {QStringLiteral("<30|^12|>5"),
         3,
         '<',
         E::None,
         {{A::Left, 30}, {A::Center, 12}, {A::Right, 5}}},
        {QStringLiteral("30|12"), 2, '^', E::None, {{A::Center, 30}, {A::Center, 12}}},
        {QStringLiteral("x<30| 12 "), 2, '>', E::None, {{A::Left, 30}, {A::Right, 12}}},
        {QStringLiteral("^<30"), 1, '>', E::None, {{A::Left, 30}}},
        {QStringLiteral("<10|20"), 2, '?', E::None, {{A::Left, 10}, {A::Left, 20}}},
        {QStringLiteral("10"), 1, '?', E::None, {{A::Left, 10}}},
        {QStringLiteral("30|12|5"), 2, '>', E::BadWidth, {{A::Right, 30}}},
        {QStringLiteral("30|abc"), 2, '>', E::BadWidth, {{A::Right, 30}}},
        {QStringLiteral("30|-4"), 2, '>', E::BadWidth, {{A::Right, 30}}},
        {QStringLiteral("256"), 1, '>', E::BadWidth, {}},
        {QStringLiteral("255"), 1, '>', E::None, {{A::Right, 255}}},
        {QString(), 1, '>', E::BadWidth, {}},
        {QStringLiteral("Error"), 1, '<', E::BadWidth, {}},
        {QStringLiteral("Error"), 2, '<', E::TooFewEntries, {}},
        {QStringLiteral("<30"), 0, '>', E::None, {}},
        {QStringLiteral("1|1"), 50, '>', E::TooFewEntries, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " / " + std::to_string(c.count));
        // The arguments are the expected column count, the format text and the default sign.
        const ColFormatResult result = ParseColFormat(c.count, c.format, QLatin1Char(c.def));
        EXPECT_EQ(result.error, c.error);
        ASSERT_EQ(result.columns.size(), c.columns.size());
        int total = 0;
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(result.columns[i].alignment, c.columns[i].first) << i;
            EXPECT_EQ(result.columns[i].width, c.columns[i].second) << i;
            total += c.columns[i].second;
        }
        // totalWidth is the sum of the returned widths, for example 30+12+12 = 54 in the first
        // case.
        EXPECT_EQ(result.totalWidth, total);
    }
}

// ReadColumnLayout reads the Report section on its own terms. A missing file, or a file with no
// ColCount and no ColFormat, gives NoLayout. Any error leaves no columns, "landscape" in lower
// case is accepted, and in a file without DefAlignment an unsigned entry comes back left-aligned.
TEST(ColFormat, TheColumnViewReadsItsLayoutWithItsOwnDefaults)
{
    using E = ColumnLayoutError;
    const struct {
        const char *title;
        QByteArray file; // empty: no file
        E error;
        int columns;
        TJxOrientation orientation;
    } cases[] = {
        {"missing file", {}, E::NoLayout, 0, TJxOrientation::jxPortrait},
        {"no count, no format", "[Report]\r\nHeaderRows=3\r\n", E::NoLayout, 0,
         TJxOrientation::jxPortrait},
        {"count without format", "[Report]\r\nColCount=2\r\n", E::TooFewEntries, 0,
         TJxOrientation::jxPortrait},
        {"one entry for two columns", "[Report]\r\nColCount=2\r\nColFormat=<30\r\n",
         E::TooFewEntries, 0, TJxOrientation::jxPortrait},
        {"left by default",
         "[Report]\r\nColCount=2\r\nColFormat=30|>12\r\n"
         "Orientation=landscape\r\n",
         E::None, 2, TJxOrientation::jxLandscape},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("r.ini"));
        if (!c.file.isEmpty())
            testsupport::writeBytes(path, c.file);
        const ColumnLayout layout = ReadColumnLayout(path);
        EXPECT_EQ(layout.format.error, c.error);
        EXPECT_EQ(int(layout.format.columns.size()), c.columns);
        EXPECT_EQ(layout.orientation, c.orientation);
        // The first entry, "30", has no sign, so it shows the alignment this reader falls back to.
        if (c.error == E::None) {
            EXPECT_EQ(layout.format.columns[0].alignment, CellAlignment::Left);
        }
    }
}

// The component writes DefAlignment=>, so here the three unsigned "12" entries read back
// right-aligned. The total width is 30 + 3×12 = 66.
TEST(ColFormat, AWrittenColumnLayoutIsReadByTheColumnView)
{
    TempFolder folder;
    TRepIniFile layout;
    layout.SetIniFileName(folder.file(QStringLiteral("c.ini")));
    layout.SetColCount(4);
    QString format = QStringLiteral("<30");
    for (int i = 1; i < 4; ++i)
        format += QStringLiteral("|12");
    layout.SetColFormat(format);
    layout.WriteIni();
    const ColumnLayout read = ReadColumnLayout(layout.IniFileName());
    ASSERT_EQ(read.format.error, ColumnLayoutError::None);
    ASSERT_EQ(read.format.columns.size(), 4u);
    EXPECT_EQ(read.format.columns[3].alignment, CellAlignment::Right);
    EXPECT_EQ(read.format.totalWidth, 66);
}

// Any letter case of the whole word gives landscape; a prefix or empty text gives portrait.
TEST(ViewOrientation, LandscapeInAnyCase)
{
    EXPECT_EQ(ViewOrientation(QStringLiteral("landscape")), TJxOrientation::jxLandscape);
    EXPECT_EQ(ViewOrientation(QStringLiteral("LANDSCAPE")), TJxOrientation::jxLandscape);
    EXPECT_EQ(ViewOrientation(QStringLiteral("LAND")), TJxOrientation::jxPortrait);
    EXPECT_EQ(ViewOrientation(QString()), TJxOrientation::jxPortrait);
}

// Bands combine with '|', and clearing one flag leaves the others set.
TEST(TRepBands, AreASetOfBands)
{
    TRepBands bands = TRepBand::rbHeader | TRepBand::rbStatus;
    EXPECT_TRUE(bands.testFlag(TRepBand::rbHeader));
    EXPECT_FALSE(bands.testFlag(TRepBand::rbFooter));
    bands.setFlag(TRepBand::rbHeader, false);
    EXPECT_EQ(bands, TRepBands(TRepBand::rbStatus));
}
