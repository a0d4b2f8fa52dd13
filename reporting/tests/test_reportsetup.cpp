// What the report menus and programs set up: the report font dialog, the host's report
// passwords form and the report environment read from the workstation's files.
#include "reporting/forms/setfont.h"
#include "reporting/forms/setrepword.h"
#include "reporting/repdata.h"
#include "reporting/forms/reportenv.h"
#include "reporting/reportfonts.h"

#include "core/adminpassword.h"
#include "core/global.h"
#include "core/inifile.h"
#include "core/forms/maincommands.h"
#include "core/passwordhash.h"
#include "core/repword.h"
#include "core/scriptedmessages.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace reporting;
using core::Answer;

// --- Report fonts ----------------------------------------------------------------------------

namespace {

// Each test writes its own Report.ini and drives ShowReportFontDialog through a scripted modal
// runner. It then reads back what the dialog left in the Font section. The dialog also changes the
// global reportFonts(), so each test restores that from m_saved.
class SetFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ini = m_folder.file(QStringLiteral("Report.ini"));
        // Font and Default differ in every value (18/15/11/90 against 16/14/12/80), so the tests
        // can tell which set the dialog wrote. The height factor is stored as a whole number of
        // hundredths.
        testsupport::writeBytes(m_ini, "[Font]\r\nName=Loma\r\nSize1=18\r\nSize2=15\r\nSize3=11\r\n"
                                       "HeightFactor=90\r\n[Default]\r\nName=AngsanaUPC\r\n"
                                       "Size1=16\r\nSize2=14\r\nSize3=12\r\nHeightFactor=80\r\n");
    }
    // Runs the dialog with `script`; returns "Font" as written.
    QString run(const std::function<void(QDialog &)> &script)
    {
        // The runner stands in for showing the modal dialog: the script acts on the dialog, and
        // the dialog's result becomes the modal result. The runner stays in force only until run
        // returns.
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            script(dialog);
            return dialog.result();
        });
        ShowReportFontDialog(m_ini);
        // The file is read after the dialog has closed. Joining the section's key=value entries
        // with commas gives the form checked below, such as "Name=AngsanaUPC,Size1=16,...".
        const core::IniFile ini(m_ini);
        return ini.ReadSectionValues(QStringLiteral("Font")).join(QLatin1Char(','));
    }
    static void click(QDialog &dialog, const char *name)
    {
        // Any QAbstractButton subclass matches, looked up by its object name.
        dialog.findChild<QAbstractButton *>(QString::fromLatin1(name))->click();
    }

    testsupport::TempFolder m_folder;
    QString m_ini;
    // A copy of the global font settings, taken when the fixture is constructed and before SetUp
    // or any dialog run.
    ReportFontSettings m_saved = reportFonts();
};

} // namespace

TEST_F(SetFontTest, DefaultThenCancelWritesNothingAndPutsTheValuesBack)
{
    // An empty script leaves the dialog's result unset, so this run only records the Font section
    // as it was before any change.
    const QString before = run([](QDialog &) {});
    const QString after = run([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("กำหนดแบบอักษรในรายงาน"));
        click(dialog, "bbDefault");
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("iedSize1"))->text(),
                  QStringLiteral("16"));
        click(dialog, "bbCancel");
    });
    // Default filled the fields from the Default section (Size1 shows 16), but Cancel discarded
    // them. So the file is unchanged and the global settings still hold Font's Size1 of 18.
    EXPECT_EQ(after, before);
    EXPECT_EQ(reportFonts().ReportFontSize1, 18);
    // Puts back the snapshot so the next test starts from the same global settings.
    reportFonts() = m_saved;
}

TEST_F(SetFontTest, DefaultThenOkWritesTheDefaultsIntoFont)
{
    const QString written = run([](QDialog &dialog) {
        click(dialog, "bbDefault");
        click(dialog, "bbOK");
    });
    // Only the Font section is returned, and its values now equal the Default section's. Default
    // therefore copies into Font only when OK is pressed.
    EXPECT_EQ(written,
              QStringLiteral("Name=AngsanaUPC,Size1=16,Size2=14,Size3=12,HeightFactor=80"));
    reportFonts() = m_saved;
}

TEST_F(SetFontTest, EveryArrowSaysWhatItChanges)
{
    run([](QDialog &dialog) {
        int arrows = 0;
        // Counts only tool buttons drawn with an arrow; buttons with NoArrow are skipped.
        for (QToolButton *arrow : dialog.findChildren<QToolButton *>()) {
            if (arrow->arrowType() == Qt::NoArrow)
                continue;
            ++arrows;
            EXPECT_FALSE(arrow->toolTip().isEmpty()) << arrow->objectName().toStdString();
        }
        // Eight arrows: an up and a down for each of the four values, which are the three sizes
        // and the height factor (index 4 in spbUpClick).
        EXPECT_EQ(arrows, 8);
        EXPECT_EQ(dialog.findChild<QToolButton *>(QStringLiteral("spbSize1Up"))->toolTip(),
                  QStringLiteral("เพิ่มขนาดที่ 1"));
        click(dialog, "bbCancel");
    });
}

TEST_F(SetFontTest, SpinButtonsStopAtTheirLimits)
{
    const QString written = run([](QDialog &dialog) {
        auto *size3 = dialog.findChild<QLineEdit *>(QStringLiteral("iedSize3"));
        // Size3 is set to 1 so that the down step has to hold at its floor: 1 stays 1, and one
        // step up gives 2.
        size3->setText(QStringLiteral("1"));
        static_cast<TfmSetFont &>(dialog).spbDownClick(3);
        EXPECT_EQ(size3->text(), QStringLiteral("1"));
        static_cast<TfmSetFont &>(dialog).spbUpClick(3);
        EXPECT_EQ(size3->text(), QStringLiteral("2"));
        // Index 4 is the height factor: 90 from the file appears as 0.90, one step up makes 0.91,
        // and OK stores it back as 91.
        static_cast<TfmSetFont &>(dialog).spbUpClick(4);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("fedHeightFactor"))->text(),
                  QStringLiteral("0.91"));
        click(dialog, "bbOK");
    });
    EXPECT_TRUE(written.contains(QStringLiteral("Size3=2"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("HeightFactor=91"))) << written.toStdString();
    // The name was never touched, so Font keeps its own Loma rather than the default.
    EXPECT_TRUE(written.contains(QStringLiteral("Name=Loma"))) << written.toStdString();
    reportFonts() = m_saved;
}

// --- Report passwords --------------------------------------------------------------------

namespace {

// Builds program and private folders under a temporary root and marks the context as the host. It
// writes the report templates into the program folder and stores an administrator password for the
// form to check against.
class SetRepWordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir root(m_root.path());
        root.mkpath(QStringLiteral("program"));
        root.mkpath(QStringLiteral("private"));
        // The trailing slash matters because file names are joined to these folders by plain
        // string addition, as with zqPrivateDir + ReportFile::Head below.
        m_ctx.programpath = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
        m_ctx.zqPrivateDir = root.filePath(QStringLiteral("private")) + QLatin1Char('/');
        m_ctx.zqHost = true;
        m_ctx.TimeOutRound = 1;
        QString error;
        ASSERT_TRUE(writeReportTemplates(m_ctx.programpath, error)) << error.toStdString();
        ASSERT_TRUE(core::AdminPassword::Store(QStringLiteral("246810"), m_ctx));
    }
    QTableWidget *grid(QDialog &form)
    {
        return form.findChild<QTableWidget *>(QStringLiteral("StrGrid"));
    }
    void type(TSetRepWord &form, int id, const QString &text)
    {
        // Writes into column 1 of the row that RowOf gives for report `id`. The test then reads
        // the effect from m_ctx.ReportPasswords, so the edit goes through the form's own cell
        // handling.
        grid(form)->item(TSetRepWord::RowOf(id), 1)->setText(text);
    }

    // Declared first so it is constructed before the other members, and its hash cost is in force
    // when SetUp stores the administrator password.
    core::PasswordHash::ScopedCost m_cost{2};
    testsupport::TempFolder m_root;
    core::GlobalContext m_ctx;
    core::ScriptedMessageScope m_messages;
};

} // namespace

TEST_F(SetRepWordTest, StaysLockedUntilTheAdministratorsPassword)
{
    TSetRepWord form(nullptr, m_ctx);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ตั้งคำผ่านรายงาน"));
    EXPECT_FALSE(grid(form)->isEnabled());
    // The report tables came from the templates into the private work folder.
    EXPECT_TRUE(QFile::exists(m_ctx.zqPrivateDir + reporting::ReportFile::Head));
    auto *edit = form.findChild<QLineEdit *>(QStringLiteral("PassWordEd"));
    edit->setText(QStringLiteral("111111"));
    // A wrong password leaves the grid locked, empties the entry field and shows exactly one
    // message.
    form.CheckWordClick();
    EXPECT_FALSE(grid(form)->isEnabled());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(m_messages.shownTexts(), QStringList{QStringLiteral("ขออภัยครับคำผ่านของท่านผิด ???")});
    edit->setText(QStringLiteral("246810"));
    form.CheckWordClick();
    EXPECT_TRUE(grid(form)->isEnabled());
    // One grid row per report id, 1 to 500. Row placement comes from RowOf and not from id − 1
    // directly.
    EXPECT_EQ(grid(form)->rowCount(), 500);
    EXPECT_EQ(grid(form)->item(TSetRepWord::RowOf(7), 0)->text(), QStringLiteral("ช่วยการปฏิบัติงาน"));
}

TEST_F(SetRepWordTest, TakesFourDigitsShowsNoneAndSaves)
{
    m_ctx.LoginName = QStringLiteral("admin");
    m_ctx.LoginPassword = QStringLiteral("246810");
    TSetRepWord form(nullptr, m_ctx);
    // The administrator's own login opens the form at once.
    ASSERT_TRUE(grid(form)->isEnabled());
    // Each typed entry and what it must store: "12345" keeps only its first four digits (1234),
    // "abc" becomes 0, "-7" stays −7, "0042" becomes 42.
    type(form, 1, QStringLiteral("12345"));
    type(form, 2, QStringLiteral("abc"));
    type(form, 3, QStringLiteral("-7"));
    type(form, 500, QStringLiteral("0042"));
    // ReportPasswords is zero-based: report id 1 is index 0, and id 500 is index 499.
    EXPECT_EQ(m_ctx.ReportPasswords[0], 1234);
    EXPECT_EQ(m_ctx.ReportPasswords[1], 0);
    EXPECT_EQ(m_ctx.ReportPasswords[2], -7);
    EXPECT_EQ(m_ctx.ReportPasswords[499], 42);
    // Never shown: a set password reads as stars, none as empty.
    EXPECT_EQ(grid(form)->item(0, 1)->text(), TSetRepWord::HiddenPassword);
    EXPECT_EQ(grid(form)->item(1, 1)->text(), QString());
    // The stored values 1234 and 42 both contain a 4, so a cell with no 4 anywhere shows that no
    // digits are ever displayed.
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        EXPECT_FALSE(grid(form)->item(row, 1)->text().contains(QLatin1Char('4'))) << row;
    // Enter on the last report stays there.
    grid(form)->setCurrentCell(499, 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid(form), &enter);
    EXPECT_EQ(grid(form)->currentRow(), 499);
    form.SaveButtonClick();
    // A copy keeps the same folders, and zeroing its passwords first means a match can only come
    // from what SaveButtonClick wrote.
    core::GlobalContext reader = m_ctx;
    reader.ReportPasswords.fill(0);
    core::RepWord::ReadReportPasswords(reader);
    EXPECT_EQ(reader.ReportPasswords, m_ctx.ReportPasswords);
}

// --- Report environment --------------------------------------------------------------------

namespace {

// Resets the global context before and after each test, and records the program folder seen by
// each reading of the program's parameters. The private folder is named but not created, so a
// fresh workstation has no files there.
class ReportEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::resetGlobalContext();
        const QDir root(m_root.path());
        root.mkpath(QStringLiteral("program"));
        // Stored without a trailing slash; privateFile and writeLog add the separator themselves.
        m_options.programFolder = root.filePath(QStringLiteral("program"));
        m_options.privateDir = root.filePath(QStringLiteral("private"));
    }
    void TearDown() override { core::resetGlobalContext(); }
    QString privateFile(const QString &name) const
    {
        return m_options.privateDir + QLatin1Char('/') + name;
    }
    void writeLog(const QString &site, double today)
    {
        QDir().mkpath(m_options.privateDir);
        testsupport::writeBytes(
            privateFile(QStringLiteral("ZQLOGFILE.INI")),
            QStringLiteral(
                "[LogName]\r\nzqMainFilePath=%1\r\nLicenseSite=ไซต์เก่า\r\nFarmName=ฟาร์ม\r\n"
                "HerdRef=3\r\nUnitName=U\r\nUnitRef=2\r\ntoday=%2\r\n")
                .arg(site, core::Global::DateToIniText(today))
                .toUtf8());
    }

    bool prepare(core::GlobalContext &ctx)
    {
        // The callback runs each time the program's own parameters are read, so m_paramsFolders
        // records how many readings there were and from where.
        return PrepareReportEnvironment(ctx, m_options, [this](const core::GlobalContext &read) {
            m_paramsFolders << read.programpath;
        });
    }

    testsupport::TempFolder m_root;
    core::ScriptedMessageScope m_messages;
    ReportEnvironmentOptions m_options;
    // The program folder each reading of the program's own parameters saw.
    QStringList m_paramsFolders;
};

} // namespace

TEST_F(ReportEnvTest, AProgramOnANewWorkstationWritesItsSettings)
{
    core::GlobalContext &ctx = core::globalContext();
    // With no private files at all, preparing still succeeds and writes ZQNET.INI. The workstation
    // is not the host, its data path is the program folder, and the timeout is 20'000'000.
    ASSERT_TRUE(prepare(ctx));
    const core::IniFile net(privateFile(QStringLiteral("ZQNET.INI")));
    EXPECT_TRUE(net.readable());
    EXPECT_EQ(ctx.zqHost, false);
    EXPECT_EQ(ctx.zqdatafilepath, ctx.programpath);
    EXPECT_EQ(ctx.zqTimeOut, 20'000'000);
    EXPECT_EQ(ctx.fparams, core::GlobalContext::HerdParamsPresent);
    // The program's own parameters are read once, from the program folder.
    EXPECT_EQ(m_paramsFolders, QStringList{ctx.programpath});
    EXPECT_TRUE(QFile::exists(ctx.programpath + QStringLiteral("Report.ini")));
    // No network control file: said, and the start goes on.
    EXPECT_EQ(m_messages.shownTexts().size(), 1);
}

TEST_F(ReportEnvTest, AGoneSiteFallsBackToTheCentralSiteAndAnOldDateMovesToToday)
{
    const double today = core::Global::CurrentDateNumber();
    // The site folder does not exist and the logged date is yesterday.
    writeLog(m_root.path() + QStringLiteral("/nosuchsite/"), today - 1);
    core::GlobalContext &ctx = core::globalContext();
    ASSERT_TRUE(prepare(ctx));
    // The missing site sends the main file path back to the program folder and clears the site,
    // farm, herd and unit together. The past date is replaced by the current one.
    EXPECT_EQ(ctx.zqMainFilePath, ctx.programpath);
    EXPECT_TRUE(ctx.SiteName.isEmpty());
    EXPECT_TRUE(ctx.FarmName.isEmpty());
    EXPECT_EQ(ctx.HerdRef, 0);
    EXPECT_EQ(ctx.UnitRef, 0);
    EXPECT_DOUBLE_EQ(ctx.today, today);

    // Second run: the site is now the program folder itself, and the logged date is a week ahead.
    // A future date and the farm name are both kept as written.
    writeLog(m_options.programFolder + QLatin1Char('/'), today + 7);
    ASSERT_TRUE(prepare(ctx));
    EXPECT_DOUBLE_EQ(ctx.today, today + 7);
    EXPECT_EQ(ctx.FarmName, QStringLiteral("ฟาร์ม"));
}
