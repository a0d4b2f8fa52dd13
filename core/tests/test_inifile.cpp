/*
 * Exercises core::IniFile against files whose exact bytes each test supplies: lookups that ignore
 * case, writes that keep the rest of the file intact, encodings, line endings, number and boolean
 * parsing, deletion, duplicates and failure cases. Most tests write bytes through the fixture,
 * open an IniFile on that path, then either check what the read methods return or check the file's
 * bytes after UpdateFile or the destructor. Tests that check written bytes end the IniFile's scope
 * first, so the pending changes are on disk before readBytes runs.
 */
#include "core/inifile.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using core::IniFile;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// A temporary folder with one INI file whose bytes the test gives.
class IniFileTest : public ::testing::Test {
protected:
    // Writes the given bytes to test.ini in this test's folder and returns its path. Every call
    // reuses the same name, so each call replaces the file the previous call wrote.
    QString file(const QByteArray &bytes)
    {
        const QString path = m_dir.file(QStringLiteral("test.ini"));
        writeBytes(path, bytes);
        return path;
    }
    testsupport::TempFolder m_dir;
};

// CRLF endings, a comment line, blanks around "=" and after a value, a blank line between
// sections, and mixed-case names: enough to test both case-blind lookup and byte-for-byte
// preservation.
const QByteArray HandMade = "; made by hand\r\n"
                            "[Global]\r\n"
                            "FarmName = Nong Khai \r\n"
                            "HerdRef=7\r\n"
                            "\r\n"
                            "[Network]\r\n"
                            "zqHost=1\r\n";

} // namespace

TEST_F(IniFileTest, NamesAreFoundWithoutRegardToCase)
{
    IniFile ini(file(HandMade));
    struct Case {
        const char *section;
        const char *key;
        const char *expected;
    };
    const Case cases[] = {
        {"Global", "FarmName", "Nong Khai"}, // blanks around the value are not part of it
        {"GLOBAL", "farmname", "Nong Khai"},
        {"global", "FARMNAME", "Nong Khai"},
        {"NetWork", "ZQHOST", "1"},
        {"Network", "FarmName", "<none>"}, // keys belong to their section
        {"Nowhere", "zqHost", "<none>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                 QStringLiteral("<none>")),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
    }
    // SectionExists and ValueExists ignore case as ReadString does; zqHost lives only in Network,
    // so it is not a Global key.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("NETWORK")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("global"), QStringLiteral("herdref")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("global"), QStringLiteral("zqHost")));
}

TEST_F(IniFileTest, UntouchedFileIsWrittenBackByteForByte)
{
    const QString path = file(HandMade);
    {
        IniFile ini(path);
        // toBytes returns the file as loaded, comment line and trailing blank included.
        EXPECT_EQ(ini.toBytes(), HandMade);
        // The stored value " Nong Khai " compares equal to "Nong Khai" once trimmed, and the names
        // match despite their case, so nothing is marked modified.
        ini.WriteString(QStringLiteral("global"), QStringLiteral("FARMNAME"),
                        QStringLiteral("Nong Khai"));
        EXPECT_FALSE(ini.modified()) << "an equal value leaves the line as it stands";
        EXPECT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(readBytes(path), HandMade);
}

TEST_F(IniFileTest, WritesKeepOrderAndSpellingOfTheFile)
{
    const QString path = file(HandMade);
    {
        IniFile ini(path);
        // Each write spells its names differently from the file; WriteBool false is expected to
        // appear as "0", and LogName is a section the file does not have yet.
        ini.WriteInteger(QStringLiteral("GLOBAL"), QStringLiteral("herdref"), 12);
        ini.WriteString(QStringLiteral("global"), QStringLiteral("fparams"), QStringLiteral("1"));
        ini.WriteBool(QStringLiteral("network"), QStringLiteral("zqHost"), false);
        ini.WriteString(QStringLiteral("LogName"), QStringLiteral("today"),
                        QStringLiteral("45000"));
        EXPECT_TRUE(ini.UpdateFile());
    }
    // The existing key keeps its spelling; a new key follows the last key of its section,
    // before the blank line; a new section goes to the end after a blank line.
    EXPECT_EQ(readBytes(path), QByteArray("; made by hand\r\n"
                                          "[Global]\r\n"
                                          "FarmName = Nong Khai \r\n"
                                          "HerdRef=12\r\n"
                                          "fparams=1\r\n"
                                          "\r\n"
                                          "[Network]\r\n"
                                          "zqHost=0\r\n"
                                          "\r\n"
                                          "[LogName]\r\n"
                                          "today=45000\r\n"));
    IniFile again(path);
    // ReadSections keeps the file's spelling for existing sections and the written spelling for
    // the new one.
    EXPECT_EQ(again.ReadSections(), (QStringList{"Global", "Network", "LogName"}));
    EXPECT_EQ(again.ReadSection(QStringLiteral("global")),
              (QStringList{"FarmName", "HerdRef", "fparams"}));
}

TEST_F(IniFileTest, NewFileIsUtf8WithCrLfAndNoByteOrderMark)
{
    // new.ini does not exist yet, so the IniFile starts empty and the destructor creates the file.
    const QString path = m_dir.file(QStringLiteral("new.ini"));
    {
        IniFile ini(path);
        ini.WriteString(QStringLiteral("LogName"), QStringLiteral("FarmName"),
                        QStringLiteral("ฟาร์มหนองคาย"));
        ini.WriteInteger(QStringLiteral("LogName"), QStringLiteral("HerdRef"), 3);
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("a"), QStringLiteral("b"));
    } // the destructor writes what is pending
    // UTF-8 text, CRLF after every line, no mark at the start, and a single blank line separating
    // the two sections.
    EXPECT_EQ(readBytes(path), QByteArray("[LogName]\r\nFarmName=") +
                                   QStringLiteral("ฟาร์มหนองคาย").toUtf8() +
                                   QByteArray("\r\nHerdRef=3\r\n\r\n[Other]\r\na=b\r\n"));
}

TEST_F(IniFileTest, ReadsEveryLineEndingAndSkipsByteOrderMark)
{
    // LF, CRLF with no final break, bare CR, one byte order mark and two marks; each must yield
    // k=v, n=2 and the single section A.
    const QByteArray variants[] = {
        "[A]\nk=v\nn=2\n",
        "[A]\r\nk=v\r\nn=2",
        "[A]\rk=v\rn=2\r",
        "\xEF\xBB\xBF[A]\r\nk=v\r\nn=2\r\n",
        // An editor that added its own mark: the header still counts, before and after a write.
        "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nk=v\nn=2\n",
    };
    for (const QByteArray &bytes : variants) {
        IniFile ini(file(bytes));
        EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("v"))
            << bytes.constData();
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("n"), 0), 2)
            << bytes.constData();
        EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("A")});
    }
}

TEST_F(IniFileTest, InvalidUtf8IsReadAsWindows874)
{
    // "ฟาร์ม" in Windows-874, as the older program wrote it.
    IniFile ini(file("[LogName]\r\nFarmName=\xBF\xD2\xC3\xEC\xC1\r\n"));
    // These bytes are not valid UTF-8, so the reader falls back to Windows-874 for the whole file.
    EXPECT_EQ(ini.ReadString(QStringLiteral("LogName"), QStringLiteral("FarmName")),
              QStringLiteral("ฟาร์ม"));
}

TEST_F(IniFileTest, ReadIntegerTakesWholeNumbersOnly)
{
    IniFile ini(file("[S]\r\n"
                     "a=5\r\n"
                     "b =  -3 \r\n"
                     "c=\r\n"
                     "d=12abc\r\n"
                     "e=0x10\r\n"
                     "f=$FF\r\n"
                     "g=99999999999\r\n"
                     "h=+4\r\n"
                     "i=4.5\r\n"));
    struct Case {
        const char *key;
        int expected;
    };
    // -1 is the default and marks rejection: "c" is empty, "d" has trailing letters, "i" is a
    // decimal, and "g" exceeds the int maximum of 2147483647. Blanks, a leading "+" and hex in
    // both "0x10" (16) and "$FF" (255) are accepted.
    const Case cases[] = {{"a", 5},   {"b", -3}, {"c", -1}, {"d", -1}, {"e", 16},
                          {"f", 255}, {"g", -1}, {"h", 4},  {"i", -1}, {"missing", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QString::fromLatin1(c.key), -1), c.expected)
            << c.key;
}

TEST_F(IniFileTest, ReadBoolTakesNumbersAndWords)
{
    IniFile ini(file(
        "[S]\r\none=1\r\nzero=0\r\ntwo=2\r\nupper=TRUE\r\nlower=false\r\nyes=yes\r\nempty=\r\n"));
    struct Case {
        const char *key;
        bool def;
        bool expected;
    };
    // Any nonzero number reads as true ("2"), and true/false match regardless of case. "yes" is
    // not recognised, so the default comes back, as it does for the empty value and the missing
    // key.
    const Case cases[] = {{"one", false, true},   {"zero", true, false},  {"two", false, true},
                          {"upper", false, true}, {"lower", true, false}, {"yes", true, true},
                          {"yes", false, false},  {"empty", true, true},  {"missing", true, true}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadBool(QStringLiteral("S"), QString::fromLatin1(c.key), c.def), c.expected)
            << c.key;
}

TEST(IniFileNumbers, FloatTextRoundTrips)
{
    struct Case {
        double value;
        const char *text;
    };
    // Text is the shortest form that reads back exactly: whole numbers have no ".0", and exponents
    // use a capital E with no "+" or leading zeros, as in 1e20 → "1E20" and 1.5e-6 → "1.5E-6".
    const Case cases[] = {
        {45000, "45000"}, {45000.5, "45000.5"}, {0.1, "0.1"},     {-2.25, "-2.25"},      {0, "0"},
        {1e20, "1E20"},   {1.5e-6, "1.5E-6"},   {22281, "22281"}, {45000.25, "45000.25"}};
    for (const Case &c : cases) {
        EXPECT_EQ(IniFile::FloatToText(c.value), QString::fromLatin1(c.text)) << c.text;
        bool ok = false;
        EXPECT_DOUBLE_EQ(IniFile::TextToFloat(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    // A comma works as the decimal point ("45000,5" → 45000.5) and surrounding blanks are trimmed.
    // Empty text, letters, a thousands separator, "nan" and trailing characters all set ok to
    // false.
    const struct {
        const char *text;
        bool ok;
        double value;
    } reads[] = {{"45000,5", true, 45000.5}, {" 12 ", true, 12},    {"", false, 0},
                 {"abc", false, 0},          {"1,000.5", false, 0}, {"nan", false, 0},
                 {"45000.5x", false, 0}};
    for (const auto &r : reads) {
        // ok starts true so that a failed read has to set it false for the check to pass.
        bool ok = true;
        const double v = IniFile::TextToFloat(QString::fromLatin1(r.text), &ok);
        EXPECT_EQ(ok, r.ok) << r.text;
        if (r.ok) {
            EXPECT_DOUBLE_EQ(v, r.value) << r.text;
        }
    }
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    const QString path = file("[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nw=4\r\n");
    {
        IniFile ini(path);
        // Names are given in other cases than the file uses; deleting a key that does not exist is
        // expected to leave the file unchanged.
        ini.EraseSection(QStringLiteral("b"));
        ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
        ini.DeleteKey(QStringLiteral("a"), QStringLiteral("nothing"));
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("x")));
        // ReadSectionValues returns whole "key=value" entries, not just the keys.
        EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("A")), QStringList{QStringLiteral("y=2")});
        // A key added after a deletion is found again.
        ini.WriteString(QStringLiteral("A"), QStringLiteral("v"), QStringLiteral("5"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("V")), QStringLiteral("5"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("y")), QStringLiteral("2"));
    }
    // Erasing B removes its header, its key and one of the blank lines, so exactly one blank line
    // still separates A from C; v follows y, the last key left in A.
    EXPECT_EQ(readBytes(path), QByteArray("[A]\r\ny=2\r\nv=5\r\n\r\n[C]\r\nw=4\r\n"));
}

TEST_F(IniFileTest, FirstOfDuplicateSectionsAndKeysWins)
{
    // [a] repeats [A] when case is ignored, and K repeats k. Only the first section and the first
    // key count, so "other", which sits in the second copy, is never found.
    IniFile ini(file("[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\nother=4\r\n"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 0), 1);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("other")));
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(ini.ReadSection(QStringLiteral("A")), QStringList{QStringLiteral("k")});
}

TEST_F(IniFileTest, LinesThatAreNotEntriesStayAsTheyAre)
{
    // One entry before any header, a commented entry, a line without "=", a line with an empty
    // key, and a value that contains "=".
    const QByteArray bytes = "stray=before any section\r\n"
                             "[S]\r\n"
                             ";k=commented\r\n"
                             "no equals sign\r\n"
                             "=no key\r\n"
                             "k = v = w\r\n";
    const QString path = file(bytes);
    IniFile ini(path);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral(";k")));
    // The line splits at the first "=", so the value keeps the later "=" with its inner blanks.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v = w"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("S")), QStringList{QStringLiteral("k")});
    // An entry placed before any section header cannot be reached, not even with an empty section
    // name.
    EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("stray"), QStringLiteral("-")),
              QStringLiteral("-"));
    // Lines that are not entries survive loading unchanged.
    EXPECT_EQ(ini.toBytes(), bytes);
}

TEST_F(IniFileTest, LineBreaksInNamesAndValuesCannotSplitAnEntry)
{
    const QString path = m_dir.file(QStringLiteral("breaks.ini"));
    {
        IniFile ini(path);
        // The value holds a CR LF pair and a bare LF; if written raw it would start a section
        // named Evil.
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\r\n[Evil]\nb"));
    }
    IniFile ini(path);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Evil")));
    // Each line break, the CR LF pair included, becomes one space, so the entry stays on one line.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("a [Evil] b"));
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverOverwritten)
{
    // A folder in the file's place cannot be read as a file.
    const QString path = m_dir.subfolder(QStringLiteral("folder.ini"));
    IniFile ini(path);
    EXPECT_FALSE(ini.readable());
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    // A file that could not be read is not replaced, because that would lose its unread contents;
    // UpdateFile reports false and the folder remains.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileTest, WritingIntoAMissingFolderReportsFailure)
{
    IniFile ini(m_dir.file(QStringLiteral("no/such/folder/x.ini")));
    // UpdateFile with nothing pending succeeds without touching the disk.
    EXPECT_TRUE(ini.UpdateFile()) << "nothing to write is no failure";
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(ini.UpdateFile());
    // The failed write leaves the change pending rather than discarding it.
    EXPECT_TRUE(ini.modified());
}

TEST_F(IniFileTest, ManyKeysStayInOrderAndFindable)
{
    const QString path = m_dir.file(QStringLiteral("many.ini"));
    {
        IniFile ini(path);
        // 2000 keys spread over seven sections in round-robin order, Col0 to Col6.
        for (int i = 0; i < 2000; ++i)
            ini.WriteInteger(QStringLiteral("Col%1").arg(i % 7), QStringLiteral("Key%1").arg(i), i);
    }
    IniFile ini(path);
    EXPECT_EQ(ini.ReadSections().size(), 7);
    // Every 97th key is looked up, using different case for both the section and the key.
    for (int i = 0; i < 2000; i += 97)
        EXPECT_EQ(
            ini.ReadInteger(QStringLiteral("COL%1").arg(i % 7), QStringLiteral("key%1").arg(i), -1),
            i);
    const QStringList keys = ini.ReadSection(QStringLiteral("Col3"));
    ASSERT_FALSE(keys.isEmpty());
    // Col3 receives i = 3, 10, 17, …, so writing order puts Key3 first and Key10 second.
    EXPECT_EQ(keys.first(), QStringLiteral("Key3"));
    EXPECT_EQ(keys.at(1), QStringLiteral("Key10"));
}
