/*
 * Checks how report font settings are loaded from and saved to an INI file that has a Font and a
 * Default section. Loading takes each value from Font, then from Default, then from built-in
 * values, and writes built-in values back only for keys that no section holds. Saving writes only
 * the Font section of the file remembered from the last load. One overload of LoadReportFonts
 * fills a caller's settings; the other fills the program-wide copy returned by reportFonts(),
 * which the last test resets afterwards.
 */
#include "reporting/reportfonts.h"

#include "core/inifile.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace reporting;
using testsupport::TempFolder;

namespace {

// Writes the given bytes exactly, CR LF included, so each case starts from a known file.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Returns an empty array when the file cannot be opened.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Expected {
    QString name;
    int size1, size2, size3;
    // The height factor as a fraction; the file holds it in whole percent, so 80 there is 0.80
    // here.
    float factor;
};

void expectFonts(const ReportFontSettings &fonts, const Expected &e)
{
    EXPECT_EQ(fonts.ReportFontName, e.name);
    EXPECT_EQ(fonts.ReportFontSize1, e.size1);
    EXPECT_EQ(fonts.ReportFontSize2, e.size2);
    EXPECT_EQ(fonts.ReportFontSize3, e.size3);
    // EXPECT_FLOAT_EQ allows for the rounding in a float factor.
    EXPECT_FLOAT_EQ(fonts.ReportHeightFactor, e.factor);
}

// The values used when neither section holds a key.
const Expected BuiltIn{QStringLiteral("AngsanaUPC"), 16, 14, 12, 0.80f};

} // namespace

TEST(ReportFonts, MissingFileIsFilledWithTheBuiltInDefaultsInBothSections)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Report.ini"));
    ReportFontSettings fonts;
    // A name set before loading is replaced, so loading does not keep earlier values.
    fonts.ReportFontName = QStringLiteral("Other");
    ASSERT_TRUE(ReportFonts::LoadReportFonts(path, fonts));
    expectFonts(fonts, BuiltIn);

    // The missing file is created, with the built-in values written into both sections.
    core::IniFile ini(path);
    for (const QString &section : {QStringLiteral("Font"), QStringLiteral("Default")}) {
        EXPECT_EQ(ini.ReadString(section, QStringLiteral("Name")), QStringLiteral("AngsanaUPC"));
        EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("Size1"), 0), 16);
        EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("Size2"), 0), 14);
        EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("Size3"), 0), 12);
        EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("HeightFactor"), 0), 80);
    }
}

// Each case: the file before loading, the values loaded and the file afterwards (an
// empty `after` means the file must stay byte for byte as it was).
struct LoadCase {
    const char *title;
    QByteArray before;
    Expected loaded;
    QByteArray after;
};

// Runs the same load check once for each LoadCase below.
class ReportFontsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ReportFontsLoad, TakesFontThenDefaultThenBuiltIn)
{
    const LoadCase &c = GetParam();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Report.ini"));
    writeText(path, c.before);
    ReportFontSettings fonts;
    ASSERT_TRUE(ReportFonts::LoadReportFonts(path, fonts));
    expectFonts(fonts, c.loaded);
    EXPECT_EQ(readBytes(path), c.after.isEmpty() ? c.before : c.after);
}

// In case two the merge goes key by key: Name and Size2 come from Font, while Size1, Size3 and
// HeightFactor come from Default, and nothing is written. In case four every unusable Font entry
// falls through to Default. Case five keeps the first 20 characters of the name. Cases are named
// by index because gtest names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFontsLoad,
    ::testing::Values(
        LoadCase{"only a Default section: used, Font stays absent",
                 "[Default]\r\nName=Garuda\r\nSize1=20\r\nSize2=18\r\nSize3=10\r\n"
                 "HeightFactor=95\r\n",
                 {QStringLiteral("Garuda"), 20, 18, 10, 0.95f},
                 {}},
        LoadCase{"Font wins over Default key by key",
                 "[Font]\r\nName=Loma\r\nSize2=11\r\n[Default]\r\nName=Garuda\r\nSize1=20\r\n"
                 "Size2=18\r\nSize3=10\r\nHeightFactor=90\r\n",
                 {QStringLiteral("Loma"), 20, 11, 10, 0.90f},
                 {}},
        LoadCase{"no HeightFactor anywhere: 80 written into both sections",
                 "[Font]\r\nName=Loma\r\nSize1=16\r\nSize2=14\r\nSize3=12\r\n"
                 "[Default]\r\nName=Loma\r\nSize1=16\r\nSize2=14\r\nSize3=12\r\n",
                 {QStringLiteral("Loma"), 16, 14, 12, 0.80f},
                 "[Font]\r\nName=Loma\r\nSize1=16\r\nSize2=14\r\nSize3=12\r\nHeightFactor=80\r\n"
                 "[Default]\r\nName=Loma\r\nSize1=16\r\nSize2=14\r\nSize3=12\r\n"
                 "HeightFactor=80\r\n"},
        LoadCase{"zero, negative, empty and non-numeric values count as missing",
                 "[Font]\r\nName=\r\nSize1=0\r\nSize2=-4\r\nSize3=abc\r\nHeightFactor=0\r\n"
                 "[Default]\r\nName=Kinnari\r\nSize1=17\r\nSize2=15\r\nSize3=13\r\n"
                 "HeightFactor=85\r\n",
                 {QStringLiteral("Kinnari"), 17, 15, 13, 0.85f},
                 {}},
        LoadCase{"a name longer than 20 characters is cut",
                 "[Font]\r\nName=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nSize1=16\r\nSize2=14\r\n"
                 "Size3=12\r\nHeightFactor=80\r\n",
                 {QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 16, 14, 12, 0.80f},
                 {}}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return std::to_string(info.index); });

TEST(ReportFonts, SaveWritesFontOnlyWithTheFactorInWholePercentHalvesToEven)
{
    // Percent is the factor times 100, rounded to a whole number with halves going to the even
    // neighbour: 0.125 gives 12.5 and so 12, while 0.126 gives 13.
    struct {
        float factor;
        int percent;
    } cases[] = {{0.8f, 80}, {0.126f, 13}, {0.125f, 12}, {0.135f, 14}, {1.0f, 100}};
    for (const auto &c : cases) {
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("Report.ini"));
        // Only Default exists before loading, so its values must survive the save.
        writeText(path, "[Default]\r\nName=Garuda\r\nSize1=20\r\nSize2=18\r\nSize3=10\r\n"
                        "HeightFactor=95\r\n");
        ReportFontSettings fonts;
        ASSERT_TRUE(ReportFonts::LoadReportFonts(path, fonts));
        fonts.ReportFontName = QStringLiteral("Loma");
        fonts.ReportFontSize1 = 9;
        fonts.ReportHeightFactor = c.factor;
        // No path is passed; the save goes to the file of the last load.
        ASSERT_TRUE(ReportFonts::SaveReportFonts(fonts));
        core::IniFile ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("HeightFactor"), 0),
                  c.percent)
            << c.factor;
        EXPECT_EQ(ini.ReadString(QStringLiteral("Font"), QStringLiteral("Name")),
                  QStringLiteral("Loma"));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("Size1"), 0), 9);
        // Default keeps its own Size1 and HeightFactor, since only Font is written.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Default"), QStringLiteral("Size1"), 0), 20);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Default"), QStringLiteral("HeightFactor"), 0),
                  95);
    }
}

TEST(ReportFonts, DefaultsComeFromTheDefaultSectionAndFillOnlyIt)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Report.ini"));
    writeText(path, "[Font]\r\nName=Loma\r\nSize1=9\r\nSize2=9\r\nSize3=9\r\nHeightFactor=50\r\n"
                    "[Default]\r\nName=Garuda\r\nSize1=20\r\n");
    ReportFontSettings fonts;
    ASSERT_TRUE(ReportFonts::LoadReportFonts(path, fonts));
    expectFonts(fonts, {QStringLiteral("Loma"), 9, 9, 9, 0.50f});

    // Reloads from Default alone, ignoring Font, and uses built-in values for the keys Default
    // lacks: Size2 14, Size3 12 and factor 0.80 here.
    ASSERT_TRUE(ReportFonts::LoadDefaultReportFonts(fonts));
    expectFonts(fonts, {QStringLiteral("Garuda"), 20, 14, 12, 0.80f});
    core::IniFile ini(path);
    // The built-in values are written into Default only, so Font keeps its 9 and 50.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Default"), QStringLiteral("Size2"), 0), 14);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Default"), QStringLiteral("HeightFactor"), 0), 80);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("Size2"), 0), 9);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("HeightFactor"), 0), 50);
}

TEST(ReportFonts, ProgramCopyIsWhatTheViewsRead)
{
    TempFolder folder;
    writeText(folder.file(QStringLiteral("Report.ini")),
              "[Font]\r\nName=Norasi\r\nSize1=18\r\nSize2=16\r\nSize3=14\r\nHeightFactor=75\r\n");
    // Without a settings argument the values go to the program-wide copy, and the path is
    // remembered for later saves.
    ASSERT_TRUE(ReportFonts::LoadReportFonts(folder.file(QStringLiteral("Report.ini"))));
    expectFonts(reportFonts(), {QStringLiteral("Norasi"), 18, 16, 14, 0.75f});
    EXPECT_EQ(ReportFonts::RememberedPath(), folder.file(QStringLiteral("Report.ini")));
    // Resets the shared copy to default settings so later tests do not see these values.
    reportFonts() = ReportFontSettings{};
}
