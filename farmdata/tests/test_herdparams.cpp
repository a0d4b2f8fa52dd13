/*
 * Checks the herd parameter block against a golden byte file and exercises the .PAM file routines
 * that read, write and create it. The defaults must match a hex file kept next to the test, byte
 * for byte. Texts are cut to their widths without touching the next field, and the vaccine
 * programme is packed into its leading entries. Random byte files show that reading and writing,
 * whole or by block, leave every byte in place. Short, unopenable or missing files raise
 * ParamFileError and leave the caller's block as it was. The program-wide block is loaded from
 * KTParam in the program folder.
 */
#include "farmdata/herdparams.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

using namespace farmdata;
using farmdata::RWParam::ParamFileError;
using farmdata::RWParam::RetrySettings;

// Fields of the packed records are read by value (+field): they cannot bind to references.

namespace {

// No waiting between attempts, so a refused file fails at once.
constexpr RetrySettings NoWait{3, 0};

// The expected bytes of a default parameter file, kept beside this test as hex text and
// written from the layout tables by herdparams_defaults.py (see that script).
QByteArray goldenDefaults()
{
    // TELLORN_TEST_SOURCE_DIR names the folder the hex file is kept in.
    const QString path =
        QDir(QStringLiteral(TELLORN_TEST_SOURCE_DIR)).filePath("herdparams_defaults.hex");
    QFile file(path);
    // An unreadable file gives an empty array after the failure, so the size check in the first
    // test also fails.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QByteArray bytes;
    while (!file.atEnd()) {
        // Blank lines and lines starting with '#' are skipped. Anything up to the first ':' is
        // dropped. A line with no ':' gives indexOf -1, then mid(0), so the whole line is read as
        // hex.
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QByteArray hex = line.mid(line.indexOf(':') + 1);
        bytes += QByteArray::fromHex(hex);
    }
    return bytes;
}

// An unopenable or missing file reads as empty, which sameBytes reports as a size mismatch.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// An ASSERT in a void helper returns only from the helper. The calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A fixed seed gives each test the same bytes on every run. Each byte is the low 8 bits of one
// mt19937 draw.
QByteArray randomBytes(int size, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Where two byte strings first differ, for a readable failure.
::testing::AssertionResult sameBytes(const QByteArray &actual, const QByteArray &expected)
{
    // Sizes are compared first so the loop below indexes within both arrays.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << actual.size() << ", expected " << expected.size();
    for (int i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "byte " << i << " is " << int(static_cast<unsigned char>(actual[i]))
                   << ", expected " << int(static_cast<unsigned char>(expected[i]));
    }
    return ::testing::AssertionSuccess();
}

// Uses EXPECT, not ASSERT, so the block is returned even when fromBytes refuses the bytes.
std::unique_ptr<HerdParams> blockOf(const QByteArray &bytes)
{
    auto params = std::make_unique<HerdParams>();
    EXPECT_TRUE(params->fromBytes(bytes));
    return params;
}

TEST(HerdParamsDefaults, MatchTheGoldenFileByteForByte)
{
    const QByteArray golden = goldenDefaults();
    // The size must match before the byte comparison means anything.
    ASSERT_EQ(golden.size(), HerdParams::Size);
    EXPECT_TRUE(sameBytes(HerdParams::defaults().toBytes(), golden));
}

TEST(HerdParamsDefaults, FieldsReadTheirValues)
{
    const auto p = blockOf(goldenDefaults());
    EXPECT_EQ(+p->GestLen, 114);
    EXPECT_EQ(+p->LSY, 2.35);
    // The eight P fields of the defaults add up to 100.
    EXPECT_EQ(+p->P0 + p->P1 + p->P2 + p->P3 + p->P4 + p->P5 + p->P6 + p->P7Plus, 100);
    EXPECT_EQ(+p->VisitInterval, 14);
    EXPECT_EQ(+p->WeightsInKg, 1);
    EXPECT_EQ(p->CurrencyName.text(), "บาท");
    EXPECT_EQ(+p->Breeder.SowPeriod, 2);
    EXPECT_EQ(+p->Nursery.WeightIn, 6.0);
    EXPECT_EQ(+p->Finisher.ADG, 800.0);
    EXPECT_EQ(+p->Finisher.Evap, 1);
    EXPECT_EQ(p->Vaccines[0].VacName.text(), "พิษสุนัขบ้าเชื้อตาย");
    EXPECT_EQ(+p->Vaccines[3].B4Farrow, 0);
    EXPECT_EQ(+p->Vaccines[5].VacWeek, 3);
    // Entry 6 is the first unused vaccine entry in the defaults.
    EXPECT_EQ(p->Vaccines[6].VacName.text(), "");
}

TEST(HerdParamsBlock, TextsAreCutToTheirWidth)
{
    // Value-initialised, so every text length starts at 0.
    HerdParams p{};
    p.FullFarmName.setText(QString(50, QChar(u'ก')));
    // Fifty letters are set and 44 kept, and the length field records 44.
    EXPECT_EQ(+p.FullFarmName.length, 44);
    EXPECT_EQ(p.FullFarmName.text(), QString(44, QChar(u'ก')));
    p.FarmPhoneNo.setText(u"02-123-4567-89");
    // The 14-character number is cut to its first 12 characters.
    EXPECT_EQ(p.FarmPhoneNo.text(), "02-123-4567-");
    EXPECT_EQ(+p.ManagerName.length, 0) << "the next field is untouched";
}

// The rows the dialog hands over hold texts: packing them like the file's records would
// put a QString at an odd address.
static_assert(alignof(HerdParams::VaccineRow) == alignof(QString));

TEST(HerdParamsBlock, VaccineProgrammeKeepsOnlyUsedRowsInOrder)
{
    HerdParams p = HerdParams::defaults();
    // Each row is a name, the flag stored as B4Farrow, and the week. Rows with empty names are
    // dropped and the rest are packed from entry 0 in their order. "C" with false is stored with
    // B4Farrow 0.
    p.setVaccineProgramme(
        {{"A", true, 1}, {"", true, 2}, {"C", false, 3}, {"", false, 4}, {"E", true, 5}});
    EXPECT_EQ(p.Vaccines[0].VacName.text(), "A");
    EXPECT_EQ(p.Vaccines[1].VacName.text(), "C");
    EXPECT_EQ(+p.Vaccines[1].B4Farrow, 0);
    EXPECT_EQ(+p.Vaccines[1].VacWeek, 3);
    EXPECT_EQ(p.Vaccines[2].VacName.text(), "E");
    // Entries 3 to 7, the five left after three used rows, are checked byte by byte.
    const auto *rest = reinterpret_cast<const unsigned char *>(&p.Vaccines[3]);
    for (std::size_t i = 0; i < 5 * sizeof(VaccineEntry); ++i)
        ASSERT_EQ(rest[i], 0) << "free entries are zero";
}

class ParamFiles : public ::testing::Test {
protected:
    // A path without extension; the RWParam routines add .PAM, so base("KTParam") names
    // KTParam.PAM.
    QString base(const QString &name) const { return m_folder.path() + QLatin1Char('/') + name; }
    testsupport::TempFolder m_folder;
};

TEST_F(ParamFiles, CreateDefaultParamsWritesTheGoldenBytesAndResetsTheBlock)
{
    // A 5000-byte file ends up equal to the golden bytes, so the file is cut to the block size.
    // The block is filled with random bytes first so that its reset shows.
    writeFile(base("KTParam.PAM"), randomBytes(5000, 1)); // a longer file is replaced
    auto params = blockOf(randomBytes(HerdParams::Size, 2));
    RWParam::CreateDefaultParams(base("KTParam"), *params);
    EXPECT_TRUE(sameBytes(readFile(base("KTParam.PAM")), goldenDefaults()));
    EXPECT_TRUE(sameBytes(params->toBytes(), goldenDefaults()));
}

// Random bytes also fill reserved ranges, so an exact round trip shows every byte is carried
// through unchanged.
TEST_F(ParamFiles, ReadThenWriteGivesIdenticalBytes)
{
    // Arbitrary bytes everywhere, reserved and unused ranges included.
    const QByteArray original = randomBytes(HerdParams::Size, 3);
    writeFile(base("Unit1.PAM"), original);
    auto params = std::make_unique<HerdParams>();
    RWParam::ReadHerdParams(base("Unit1"), *params, NoWait);
    EXPECT_TRUE(sameBytes(params->toBytes(), original));

    RWParam::WriteHerdParams(base("Unit1"), *params, NoWait);
    EXPECT_TRUE(sameBytes(readFile(base("Unit1.PAM")), original));
    // Writing under a new name creates that file with the same bytes.
    RWParam::WriteHerdParams(base("Copy"), *params, NoWait);
    EXPECT_TRUE(sameBytes(readFile(base("Copy.PAM")), original));
}

TEST_F(ParamFiles, ReadingAMissingFileCreatesAndLoadsTheDefaults)
{
    // Random contents beforehand make the load of defaults visible in the block.
    auto params = blockOf(randomBytes(HerdParams::Size, 4));
    RWParam::ReadHerdParams(base("Sow1"), *params, NoWait);
    EXPECT_TRUE(sameBytes(readFile(base("Sow1.PAM")), goldenDefaults()));
    EXPECT_TRUE(sameBytes(params->toBytes(), goldenDefaults()));
}

TEST_F(ParamFiles, WritingAMissingFileKeepsTheCallersBlock)
{
    HerdParams params = HerdParams::defaults();
    params.GestLen = 116;
    params.FullFarmName.setText(u"ฟาร์มทดสอบ");
    const QByteArray edited = params.toBytes();

    // The missing file is written from the caller's edited block, and the block is not replaced by
    // the defaults.
    RWParam::WriteHerdParams(base("New"), params, NoWait);
    EXPECT_TRUE(sameBytes(params.toBytes(), edited));
    EXPECT_TRUE(sameBytes(readFile(base("New.PAM")), edited));
}

TEST_F(ParamFiles, WritingOneBlockOfAMissingFileKeepsTheCallersBlock)
{
    HerdParams params = HerdParams::defaults();
    params.GestLen = 116;     // block 1, not written
    params.Nursery.B0 = 1.25; // block 2, written
    params.Nursery.EquationPresent = 1;
    const QByteArray edited = params.toBytes();

    RWParam::ParamFile file(NoWait);
    file.OpenParamFile(base("Nursery1"));
    // Block index 1 is the second run of BlockSize bytes. The file gets that run from the caller
    // and the defaults everywhere else, while the caller's block stays edited.
    file.WriteParamBlock(params, 1);
    file.CloseParamFile();

    EXPECT_TRUE(sameBytes(params.toBytes(), edited));
    QByteArray expected = goldenDefaults();
    expected.replace(HerdParams::BlockSize, HerdParams::BlockSize,
                     edited.mid(HerdParams::BlockSize, HerdParams::BlockSize));
    EXPECT_TRUE(sameBytes(readFile(base("Nursery1.PAM")), expected));
}

TEST_F(ParamFiles, BlocksAreReadAndWrittenInTheirPlace)
{
    const QByteArray original = randomBytes(HerdParams::Size, 5);
    writeFile(base("Farm.PAM"), original);
    HerdParams params = HerdParams::defaults();
    RWParam::ParamFile file(NoWait);
    file.OpenParamFile(base("Farm"));
    // Only bytes from 2 * BlockSize onward come from the file. The rest of the block keeps its
    // defaults.
    file.ReadParamBlock(params, 2);
    file.CloseParamFile();
    QByteArray expected = HerdParams::defaults().toBytes();
    expected.replace(2 * HerdParams::BlockSize, HerdParams::BlockSize,
                     original.mid(2 * HerdParams::BlockSize));
    EXPECT_TRUE(sameBytes(params.toBytes(), expected));
    // Once CloseParamFile has run, block calls throw.
    EXPECT_THROW(file.ReadParamBlock(params, 0), ParamFileError) << "the file is closed";

    file.OpenParamFile(base("Farm"));
    // Block indices run from 0 to 2 here; 3 and -1 both throw.
    EXPECT_THROW(file.ReadParamBlock(params, 3), ParamFileError);
    EXPECT_THROW(file.WriteParamBlock(params, -1), ParamFileError);
}

TEST_F(ParamFiles, ShortFileIsAnErrorAndLeavesTheBlock)
{
    // A 2000-byte file is too short for a whole read. The error message contains the
    // parameter-file word, and the block is left at its defaults.
    writeFile(base("Short.PAM"), randomBytes(2000, 6));
    HerdParams params = HerdParams::defaults();
    try {
        RWParam::ReadHerdParams(base("Short"), params, NoWait);
        FAIL() << "a short file was read";
    } catch (const ParamFileError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("แฟ้มตัวแปร")));
    }
    EXPECT_TRUE(sameBytes(params.toBytes(), HerdParams::defaults().toBytes()));

    RWParam::ParamFile file(NoWait);
    file.OpenParamFile(base("Short"));
    // A block read from the short file throws as well, and the block is still untouched.
    EXPECT_THROW(file.ReadParamBlock(params, 1), ParamFileError);
    EXPECT_TRUE(sameBytes(params.toBytes(), HerdParams::defaults().toBytes()));
    EXPECT_THROW(file.WriteParamBlock(params, 2), ParamFileError) << "would leave a hole";
}

TEST_F(ParamFiles, AFileThatCannotBeOpenedIsReportedAfterTheRetries)
{
    // A folder named Busy.PAM makes both read and write throw once the NoWait retries, which have
    // no delay, are spent.
    QDir(m_folder.path()).mkdir("Busy.PAM"); // exists, but no file can be opened there
    HerdParams params = HerdParams::defaults();
    params.GestLen = 117;
    const QByteArray before = params.toBytes();
    EXPECT_THROW(RWParam::ReadHerdParams(base("Busy"), params, NoWait), ParamFileError);
    EXPECT_THROW(RWParam::WriteHerdParams(base("Busy"), params, NoWait), ParamFileError);
    EXPECT_TRUE(sameBytes(params.toBytes(), before));
}

TEST_F(ParamFiles, AMissingFolderIsReported)
{
    HerdParams params{};
    // A missing folder is reported rather than created, for reading and creating alike.
    EXPECT_THROW(RWParam::ReadHerdParams(base("NoFarm/KTParam"), params, NoWait), ParamFileError);
    EXPECT_THROW(RWParam::CreateDefaultParams(base("NoFarm/KTParam"), params), ParamFileError);
}

TEST_F(ParamFiles, FileNamesIgnoreLetterCase)
{
    const QByteArray original = randomBytes(HerdParams::Size, 7);
    // The file exists only in lower case. Reading by the mixed-case name finds it, and a single
    // file remains afterwards, so no second file was made.
    writeFile(base("ktparam.pam"), original);
    HerdParams params{};
    RWParam::ReadHerdParams(base("KTParam"), params, NoWait);
    EXPECT_TRUE(sameBytes(params.toBytes(), original));
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 1);
}

TEST(ProgramHerdParams, IsOneBlockForTheWholeProgram)
{
    HerdParams &block = programHerdParams();
    // Each call returns the same block. It is shared by every test in the program, so it is
    // cleared again at the end.
    EXPECT_EQ(&block, &programHerdParams());
    block = HerdParams::defaults();
    EXPECT_EQ(+programHerdParams().GestLen, 114);
    block = HerdParams{};
}

// A report program reads its folder's "KTParam" when it starts: a missing file is made
// with the defaults; a damaged one is told and the block is kept.
TEST_F(ParamFiles, AProgramReadsItsFoldersParameters)
{
    const HerdParamsKeeper keeper;
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    // ReadProgramHerdParams reads KTParam.PAM from programpath, which ends with a separator.
    ctx.programpath = m_folder.path() + QLatin1Char('/');

    // Zeroed first so loading the defaults can be seen.
    programHerdParams() = HerdParams{};
    ReadProgramHerdParams(ctx);
    EXPECT_TRUE(sameBytes(readFile(base("KTParam.PAM")), goldenDefaults()));
    EXPECT_TRUE(sameBytes(programHerdParams().toBytes(), goldenDefaults()));
    EXPECT_TRUE(messages.shownTexts().isEmpty());

    // A damaged, short file raises no exception here. One message is shown, and the block keeps
    // GestLen 117.
    writeFile(base("KTParam.PAM"), randomBytes(2000, 8));
    programHerdParams().GestLen = 117;
    const QByteArray before = programHerdParams().toBytes();
    ReadProgramHerdParams(ctx);
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_TRUE(messages.shownTexts().first().contains(QStringLiteral("แฟ้มตัวแปร")));
    EXPECT_TRUE(sameBytes(programHerdParams().toBytes(), before));
}

} // namespace
