// The importer screens: their texts and unit list, the question before an import, the end
// message, refusals, and a screenshot of each kept beside the build.

#include "sowentry/forms/convertform.h"

#include "core/scriptedmessages.h"
#include "importfarm.h"
#include "oldherdfixture.h"
#include "sowentry/herdimport.h"
#include "sowentry/hervoldcontext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

using namespace hervold;
using core::Answer;
using core::MessageKind;
using oldfixture::Animal;
using oldfixture::Event;

namespace {

// Each test gets a fresh farm, a context whose current unit is importfarm::Unit with UnitRef 1,
// and scripted message boxes that record what is shown and answer with queued answers; a question
// with nothing queued is taken as No, as the first click in AsksFirstNamingTheUnitAndItsAnimals
// relies on.
class ConvertForm : public testing::Test {
protected:
    void SetUp() override
    {
        m_ctx.global = m_farm.global;
        m_ctx.global.UnitName = importfarm::Unit;
        m_ctx.global.UnitRef = 1;
    }

    // Both forms share m_ctx, so a unit chosen on the form can be read back from m_ctx.global, and
    // both must open the unit list before any test uses them.
    std::unique_ptr<TConvert> open(bool pigChamp = false)
    {
        std::unique_ptr<TConvert> form =
            pigChamp ? std::make_unique<TConvertPC>(m_ctx) : std::make_unique<TConvert>(m_ctx);
        EXPECT_TRUE(form->OpenUnitList());
        return form;
    }
    // A missing widget records a failure naming it and still returns null.
    template <typename T> static T *child(QWidget &form, const char *name)
    {
        T *widget = form.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // A file of `sows` sows with one entry each; the path without its extension.
    QString herdFile(int sows, const QString &name = QStringLiteral("HERD"),
                     const HerdFileFormat &format = OldDosFormat)
    {
        // Ear numbers run S0, S1, S2 and so on; each sow holds one event of code 0 on day 100.
        std::vector<Animal> herd;
        for (int i = 0; i < sows; ++i) {
            Animal sow(QByteArray("S") + QByteArray::number(i));
            sow.events = {Event::at(100, 0)};
            herd.push_back(sow);
        }
        // The file is written with the format's extension, but the path comes back without it, as
        // a user types it into the form.
        oldfixture::build(format, herd).write(m_farm.file(name + QLatin1String(format.extension)));
        return m_farm.file(name);
    }
    // Sets the text and then runs the handler for leaving the field; a path to a missing file
    // empties the field again, as NothingHappensWithoutAFileOrAUnit checks.
    void type(TConvert &form, const QString &path)
    {
        child<QLineEdit>(form, "OldFilePathEd")->setText(path);
        form.OldFilePathEdExit();
    }
    // Counts what the farm file now holds for importfarm::Unit, read from disk rather than from
    // the form.
    int animals()
    {
        QString error;
        return UnitAnimalCount(m_farm.global.zqFarmFilePath, importfarm::Unit, &error);
    }

    importfarm::Farm m_farm;
    LibraryContext m_ctx;
    core::ScriptedMessageScope m_messages;
};

TEST_F(ConvertForm, ShowsItsTextsAndTheFarmsBreedingUnits)
{
    const struct {
        bool pigChamp;
        QString title;
        QString label;
        const char *screenshot;
    } cases[] = {
        {false, QStringLiteral("อ่านข้อมูลพ่อแม่พันธุ์จาก\"Korvana\""),
         QStringLiteral("ไฟล์ข้อมูล\"Korvana\" อยู่ที่ไหน ?"), "convertform.png"},
        {true, QStringLiteral("อ่านข้อมูลพ่อแม่พันธุ์จาก \"พิกแชมป์ 2.0\""),
         QStringLiteral("ไฟล์ข้อมูล \"พิกแชมป์ 2.0\" อยู่ที่ไหน ?"), "convertpcform.png"},
    };
    // Each form is checked twice: once for its texts, once with a file typed in for its
    // screenshot.
    for (const auto &c : cases) {
        auto form = open(c.pigChamp);
        EXPECT_EQ(form->windowTitle(), c.title);
        EXPECT_EQ(child<QLabel>(*form, "OldFilePathLabel")->text(), c.label);
        EXPECT_EQ(child<QLabel>(*form, "UnitNameLabel")->text(), QStringLiteral("ชื่อยูนิต"));
        EXPECT_EQ(child<QPushButton>(*form, "Translate")->text(), QStringLiteral("แปลข้อมูล"));
        EXPECT_EQ(child<QPushButton>(*form, "Done")->text(), QStringLiteral("เสร็จแล้ว"));
        EXPECT_FALSE(child<QLineEdit>(*form, "OldFilePathEd")->toolTip().isEmpty());
        auto *units = child<QComboBox>(*form, "UnitNameDBCB");
        QStringList names;
        for (int i = 0; i < units->count(); ++i)
            names << units->itemText(i);
        EXPECT_EQ(names, (QStringList{"BOAR2", "SOW1"}));
        EXPECT_EQ(units->currentText(), importfarm::Unit);

        form->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(child<QProgressBar>(*form, "ProgressBar")->isVisible());
        EXPECT_FALSE(child<QStatusBar>(*form, "SowId")->isVisible());
        EXPECT_LE(form->width(), 1024);
        EXPECT_LE(form->height(), 768);
        // Keyboard order: unit, file, import, close.
        QStringList order;
        // Walks the focus chain from the unit box until it comes back to it, keeping only widgets
        // that take Tab focus, so labels and the hidden bars drop out.
        QWidget *w = units;
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != units);
        EXPECT_EQ(order, (QStringList{"UnitNameDBCB", "OldFilePathEd", "Translate", "Done"}));
        type(*form,
             herdFile(2, QStringLiteral("HERD"), c.pigChamp ? PigChampFormat : OldDosFormat));
        EXPECT_FALSE(child<QLineEdit>(*form, "OldFilePathEd")->text().isEmpty());
        // The picture goes to an artifacts folder beside the build output; the size floor is a
        // rough check that something was drawn.
        const QString folder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + QLatin1String(c.screenshot);
        ASSERT_TRUE(form->grab().save(file));
        EXPECT_GT(QFileInfo(file).size(), 2000);
    }
}

TEST_F(ConvertForm, ChoosingAUnitMakesItTheContextsUnit)
{
    auto form = open();
    auto *units = child<QComboBox>(*form, "UnitNameDBCB");
    units->setCurrentIndex(units->findText(QStringLiteral("BOAR2")));
    // The choice only reaches the context once the exit handler runs, which sets both the name and
    // the unit's number, 2 for BOAR2.
    form->UnitNameDBCBExit();
    EXPECT_EQ(m_ctx.global.UnitName, QStringLiteral("BOAR2"));
    EXPECT_EQ(m_ctx.global.UnitRef, 2);
}

TEST_F(ConvertForm, AsksFirstNamingTheUnitAndItsAnimals)
{
    auto form = open();
    type(*form, herdFile(4));
    form->TranslateClick();
    // With no answer queued, the question is the only message and nothing is imported; it names
    // the unit, the 0 animals it holds and the file with native separators.
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(m_messages.shown()[0].text,
              ImportText::Question(importfarm::Unit, 0,
                                   QDir::toNativeSeparators(m_farm.file("HERD.Rec"))));
    EXPECT_EQ(animals(), 0); // No was the answer
    EXPECT_FALSE(QFileInfo::exists(m_farm.headerPath()));

    m_messages.clear();
    m_messages.queueAnswer(Answer::Yes);
    form->TranslateClick();
    EXPECT_EQ(animals(), 4);
    ASSERT_EQ(m_messages.shown().size(), 2u);
    EXPECT_EQ(m_messages.shown()[1].text, ImportText::Done);
    EXPECT_EQ(m_messages.shown()[1].buttons, core::Buttons::Ok);
    EXPECT_FALSE(child<QProgressBar>(*form, "ProgressBar")->isVisible());
    // Records 0 to 2 are the file records, so the four sows sit in records 3 to 6; the last shown
    // is S3 at record 6, and the bar is left on that record.
    EXPECT_EQ(child<QStatusBar>(*form, "SowId")->currentMessage(), QStringLiteral("S3 (6)"));
    EXPECT_EQ(child<QProgressBar>(*form, "ProgressBar")->value(), 6);

    // The next import names what the unit now holds.
    m_messages.clear();
    // An empty file still asks, now naming the 4 animals held, and after Yes the unit holds 0, so
    // an import replaces what the unit held.
    type(*form, herdFile(0, QStringLiteral("EMPTY")));
    m_messages.queueAnswer(Answer::Yes);
    form->TranslateClick();
    EXPECT_EQ(m_messages.shownTexts(),
              (QStringList{ImportText::Question(importfarm::Unit, 4,
                                                QDir::toNativeSeparators(m_farm.file("EMPTY.Rec"))),
                           ImportText::Done}));
    EXPECT_EQ(animals(), 0);
}

TEST_F(ConvertForm, NothingHappensWithoutAFileOrAUnit)
{
    auto form = open();
    // A missing file empties the path, and a click with no path shows nothing; then with UnitRef 0
    // and no unit selected a valid file is refused just as silently.
    type(*form, m_farm.file(QStringLiteral("NOFILE")));
    EXPECT_TRUE(child<QLineEdit>(*form, "OldFilePathEd")->text().isEmpty());
    form->TranslateClick();
    type(*form, herdFile(1));
    m_ctx.global.UnitRef = 0;
    child<QComboBox>(*form, "UnitNameDBCB")->setCurrentIndex(-1);
    form->TranslateClick();
    EXPECT_TRUE(m_messages.events().empty());
    EXPECT_FALSE(QFileInfo::exists(m_farm.headerPath()));
}

TEST_F(ConvertForm, ADamagedFileIsReportedAndTheUnitKept)
{
    auto form = open();
    type(*form, herdFile(3));
    m_messages.queueAnswer(Answer::Yes);
    form->TranslateClick();
    // The unit's bytes after a good import of 3 sows, to compare with after the failed one.
    const QByteArray before = testsupport::readBytes(m_farm.headerPath());

    Animal sow("BAD1");
    sow.events = {Event::at(100, 0)};
    oldfixture::Image image = oldfixture::build(OldDosFormat, {sow});
    // Record 3 is BAD1's head record, the first after the three file records; 99 events cannot fit
    // in it.
    image.setEventCount(3, 99);
    image.write(m_farm.file(QStringLiteral("BAD.Rec")));
    type(*form, m_farm.file(QStringLiteral("BAD")));
    m_messages.clear();
    m_messages.queueAnswer(Answer::Yes);
    form->TranslateClick();
    ASSERT_EQ(m_messages.shown().size(), 2u);
    EXPECT_EQ(m_messages.shown()[1].kind, MessageKind::Error);
    EXPECT_TRUE(m_messages.shown()[1].text.contains(QStringLiteral("ระเบียนที่ 3 (เบอร์หู BAD1)")));
    // The failed import leaves the file byte for byte as it was, and the form can be used again.
    EXPECT_EQ(testsupport::readBytes(m_farm.headerPath()), before);
    EXPECT_TRUE(child<QPushButton>(*form, "Translate")->isEnabled());
}

} // namespace
