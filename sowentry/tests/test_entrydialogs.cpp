// The dialogs of the entry screen: opening new records (gilts one after another, a restart,
// refusals), editing the header of the held animal, and leaving with the change list
// printed.

#include "sowentry/forms/goodbye.h"
#include "sowentry/forms/newrec.h"
#include "sowentry/forms/pigheader.h"
#include "sowentry/forms/sowentryform.h"

#include "core/forms/formservices.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/product.h"
#include "core/scriptedmessages.h"
#include "farmdata/sowdata.h"
#include "sowentry/forms/mystringgrid.h"
#include "sowentry/sowentrylogic.h"

#include "entryfixture.h"
#include "rules_sow.h"
#include "testsupport/pdftarget.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace hervold;
using entryfixture::Farm;
using farmdata::PackedSow;

namespace {

// The sow unit every dialog opens.
const QString Unit = QStringLiteral("SOW1");

using entryfixture::activate;

// Records a failure naming the widget when it is missing, and returns null.
template <typename T> T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A picture of a dialog among the test run's artefacts.
void saveScreenshot(QWidget &window, const QString &name)
{
    // Pictures go beside the build output; every dialog must also fit a 1024 by 768 screen.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    EXPECT_LE(window.width(), 1024);
    EXPECT_LE(window.height(), 768);
}

// Ctrl+A selects what is there so the typed text replaces it; keys go through the widget, so its
// validator sees each one, as "x3" leaving "3" shows.
void selectAllAndType(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

using testsupport::PdfTarget;

// SetUp and TearDown share the global library context: it is reset, filled from the farm, and the
// entry module is opened on SOW1; on teardown the module goes before the context it was made from
// is reset.
class EntryDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLibraryContext();
        m_farm.apply(libraryContext());
        m_data = entryfixture::entryModule(libraryContext(), Unit);
    }
    void TearDown() override
    {
        m_data.reset();
        resetLibraryContext();
    }

    // An animal that was never stored reads back with no events, which the refusal checks rely on.
    PackedSow stored(const QString &id) { return entryfixture::storedAnimal(m_farm, Unit, 0, id); }

    Farm m_farm;
    core::ScriptedMessageScope m_messages;
    std::unique_ptr<farmdata::TSowData> m_data;
};

TEST_F(EntryDialogs, GiltsOneAfterAnotherNeedOnlyTheirEarNumbers)
{
    TNewRec dialog(*m_data, 0, entryfixture::Today);
    QStringList added;
    // Each saved record is signalled with its record number, ear number and change-list line; the
    // list collects them as "ear|line".
    QObject::connect(&dialog, &TNewRec::NewRecordMessage, &dialog,
                     [&added](qint32 recNo, const QString &earNo, const QString &line) {
                         EXPECT_GT(recNo, 0);
                         added << earNo + QStringLiteral("|") + line;
                     });
    activate(dialog);
    // In a sow unit only sows are entered, and a new entry needs no parity.
    EXPECT_FALSE(child<QRadioButton>(dialog, "rbBoarEnter")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(dialog, "ParityEd")->isEnabled());
    selectAllAndType(child<QLineEdit>(dialog, "KeyIDEd"), QStringLiteral("g101"));
    selectAllAndType(child<QLineEdit>(dialog, "DateEd"), QStringLiteral("1/3/66"));
    selectAllAndType(child<QLineEdit>(dialog, "BirthDateEd"), QStringLiteral("1/10/65"));
    selectAllAndType(child<QLineEdit>(dialog, "BreedEd"), QStringLiteral("lw"));
    selectAllAndType(child<QLineEdit>(dialog, "SireEd"), QStringLiteral("D1"));
    selectAllAndType(child<QLineEdit>(dialog, "DamEd"), QStringLiteral("L2"));
    selectAllAndType(child<QLineEdit>(dialog, "OriginEd"), QStringLiteral("GP1"));
    selectAllAndType(child<QLineEdit>(dialog, "AltIdEd"), QStringLiteral("A1"));
    saveScreenshot(dialog, QStringLiteral("sowentry_newrec"));
    // Insert saves the gilt and starts the next one: focus returns to the ear number, the
    // alternative ID is cleared, and the rest stays for the next gilt.
    QTest::keyClick(child<QLineEdit>(dialog, "AltIdEd"), Qt::Key_Insert);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, "KeyIDEd"));
    EXPECT_TRUE(child<QLineEdit>(dialog, "AltIdEd")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(dialog, "OriginEd")->text(), QStringLiteral("GP1"));
    selectAllAndType(child<QLineEdit>(dialog, "KeyIDEd"), QStringLiteral("G102"));
    QTest::keyClick(child<QLineEdit>(dialog, "KeyIDEd"), Qt::Key_Insert);

    ASSERT_EQ(added.size(), 2);
    EXPECT_TRUE(added[0].startsWith(QStringLiteral("G101|")));
    // The second line shows the origin carried over from the first gilt.
    EXPECT_TRUE(added[1].contains(QStringLiteral("เข้าฝูง  มาจาก:GP1")));
    for (const char *id : {"G101", "G102"}) {
        SCOPED_TRACE(id);
        const PackedSow gilt = stored(QString::fromLatin1(id));
        ASSERT_EQ(gilt.eventCount(), 1);
        EXPECT_EQ(gilt.event(1).EventNum, farmdata::SowEventCode::Entry);
        EXPECT_EQ(gilt.event(1).EventDate, gilt.Lastevent);
        EXPECT_EQ(gilt.Status, farmdata::SowStatus::Entered);
        EXPECT_EQ(gilt.Breed.text(), QStringLiteral("LW"));
        EXPECT_EQ(gilt.Dam.text(), QStringLiteral("L2"));
        EXPECT_EQ(gilt.Origin.text(), QStringLiteral("GP1"));
        // Date, breed, dam and origin were typed once, and G102 got the same values as G101.
        EXPECT_EQ(gilt.BirthDate, stored(QStringLiteral("G101")).BirthDate);
    }
    EXPECT_EQ(stored(QStringLiteral("G101")).AltID.text(), QStringLiteral("A1"));
    EXPECT_TRUE(stored(QStringLiteral("G102")).AltID.text().isEmpty());
    // Nothing stays locked: another workstation can take the new animals at once.
    EXPECT_TRUE(entryfixture::Workstation(m_farm, Unit).take(QStringLiteral("G102")));
    EXPECT_TRUE(m_messages.shown().empty()) << m_messages.shownTexts().join('|').toStdString();

    // Esc clears the dialog; on an empty dialog it closes it.
    QTest::keyClick(child<QLineEdit>(dialog, "KeyIDEd"), Qt::Key_Escape);
    EXPECT_TRUE(child<QLineEdit>(dialog, "DateEd")->text().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(child<QLineEdit>(dialog, "KeyIDEd"), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(EntryDialogs, NewRecordRefusalsAndTheRestartAtParityZero)
{
    // S001 already exists, so the second case can refuse it.
    entryfixture::storeAnimal(m_farm, Unit, 0, QStringLiteral("S001"),
                              rulesfixture::RulesSow().entry(0).build());
    TNewRec dialog(*m_data, 0, entryfixture::Today);
    activate(dialog);
    auto *earNo = child<QLineEdit>(dialog, "KeyIDEd");
    auto *date = child<QLineEdit>(dialog, "DateEd");
    auto *parity = child<QLineEdit>(dialog, "ParityEd");
    struct Case {
        const char *name;
        QString earNo;
        QString date;
        QString message;
        QLineEdit *focus;
    };
    // Each refusal shows exactly its one message and puts focus on the field to fix; the ear
    // number is typed in lower case to show that the existing-number check ignores case.
    for (const Case &c :
         {Case{"no ear number", QString(), QStringLiteral("1/3/66"),
               QStringLiteral("กรุณาป้อนเบอร์หูสุกรที่ต้องการเพิ่ม"), earNo},
          Case{"an ear number that exists", QStringLiteral("s001"), QStringLiteral("1/3/66"),
               QStringLiteral("เบอร์หู S001 มีอยู่แล้วบนฐานข้อมูลครับ !"), earNo},
          Case{"no record date", QStringLiteral("S002"), QString(),
               QStringLiteral("กรุณาป้อนวันที่เปิดบันทึก"), date},
          // Refused as the grid refuses it, never cut to another animal's number.
          Case{"an ear number of 14 characters", QStringLiteral("S0020000000001"),
               QStringLiteral("1/3/66"), EntryText::EarNumberTooLong, earNo}}) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        earNo->clear();
        selectAllAndType(earNo, c.earNo);
        date->setText(c.date);
        dialog.SaveClick();
        EXPECT_EQ(m_messages.shownTexts(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
    EXPECT_EQ(stored(QStringLiteral("S002")).eventCount(), 0);
    // The 14-character number was not cut to 12 and stored as that animal.
    EXPECT_EQ(stored(QStringLiteral("S00200000000")).eventCount(), 0);

    // A restart: the parity takes digits only; 0 is questioned, and Cancel changes nothing.
    QTest::keyClick(child<QRadioButton>(dialog, "rbSowRetag"), Qt::Key_Space);
    ASSERT_TRUE(child<QRadioButton>(dialog, "rbSowRetag")->isChecked());
    EXPECT_EQ(parity->text(), QStringLiteral("1"));
    selectAllAndType(parity, QStringLiteral("x3"));
    EXPECT_EQ(parity->text(), QStringLiteral("3"));
    parity->setText(QStringLiteral("0"));
    earNo->setText(QStringLiteral("S002"));
    date->setText(QStringLiteral("1/3/66"));
    m_messages.clear();
    // No to the parity-0 question stores nothing and keeps the ear number for a second try.
    m_messages.queueAnswer(core::Answer::No);
    dialog.SaveClick();
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_TRUE(m_messages.shown()[0].text.startsWith(
        QStringLiteral("ลำดับท้องของเหตุการณ์บันทึกใหม่ไม่ควรเป็น 0")));
    EXPECT_EQ(earNo->text(), QStringLiteral("S002"));
    EXPECT_EQ(stored(QStringLiteral("S002")).eventCount(), 0);
    // A non-zero parity is saved without a question, as a ParityStart event at that parity.
    parity->setText(QStringLiteral("4"));
    dialog.SaveClick();
    const PackedSow restarted = stored(QStringLiteral("S002"));
    ASSERT_EQ(restarted.eventCount(), 1);
    EXPECT_EQ(restarted.event(1).EventNum, farmdata::SowEventCode::ParityStart);
    EXPECT_EQ(restarted.event(1).Parity, 4);
    EXPECT_EQ(restarted.LastParity, 4);
    EXPECT_EQ(parity->text(), QStringLiteral("4")) << "a restart keeps its parity";
}

// The header dialog through the screen's command 2, and leaving with the change list
// printed and previewed.
TEST_F(EntryDialogs, HeaderEditAndTheLeaveDialog)
{
    entryfixture::storeAnimal(
        m_farm, Unit, 0, QStringLiteral("S001"),
        rulesfixture::RulesSow().entry(0, QStringLiteral("GP1")).service(100).build());
    // The fixture's module is released before the screen opens the unit itself.
    m_data.reset();

    std::deque<std::function<int(QDialog &)>> scripts;
    // Every modal dialog the screen opens is handed to the next queued script, then hidden, and
    // the script's result is returned as the dialog's result; an unexpected dialog fails the test
    // and is rejected.
    core::MainCommands::ScopedModalRunner runner([&scripts](QDialog &dialog) {
        EXPECT_FALSE(scripts.empty()) << dialog.objectName().toStdString();
        if (scripts.empty())
            return int(QDialog::Rejected);
        auto script = std::move(scripts.front());
        scripts.pop_front();
        activate(dialog);
        const int result = script(dialog);
        dialog.hide();
        return result;
    });
    TSowEntry screen(libraryContext());
    activate(screen);
    auto *combo = child<QComboBox>(screen, "UnitNameDBCB");
    // The keys a user presses to choose the unit and take S001 for editing; CanEdit confirms the
    // screen holds it.
    QTest::keyClick(combo, Qt::Key_Return);
    QLineEdit *cell = screen.Grid()->editor();
    QTest::keyClick(cell, Qt::Key_F3);
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::keyClicks(cell, QStringLiteral("S001"));
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_TRUE(screen.Logic().CanEdit());

    // Command 2: the origin changed in the header dialog is also the first event's.
    scripts.push_back([](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("TPigHeader"));
        EXPECT_FALSE(child<QLineEdit>(dialog, "KeyIdEd")->isEnabled());
        selectAllAndType(child<QLineEdit>(dialog, "OriginEd"), QStringLiteral("farm2"));
        saveScreenshot(dialog, QStringLiteral("sowentry_pigheader"));
        QTest::keyClick(child<QLineEdit>(dialog, "OriginEd"), Qt::Key_Insert);
        return dialog.result();
    });
    // Ctrl+A empties the cell for the command; Thai letters have no Qt key codes, so each is sent
    // as a key press carrying only its text.
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    const QString command = QStringLiteral("แก้หัวประวัติ");
    for (const QChar c : command) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(cell, &press);
    }
    QTest::keyClick(cell, Qt::Key_Return);
    // The script was consumed, so the command did open the header dialog.
    EXPECT_TRUE(scripts.empty());
    // The origin typed in lower case shows up upper case in the change list, on the screen, in the
    // stored header and in the first event's text.
    EXPECT_TRUE(child<QListWidget>(screen, "EditScr")
                    ->item(0)
                    ->text()
                    .contains(QStringLiteral("มาจาก:FARM2")));
    EXPECT_EQ(child<QLineEdit>(screen, "OriginEd")->text(), QStringLiteral("FARM2"));
    const PackedSow edited = stored(QStringLiteral("S001"));
    EXPECT_EQ(edited.Origin.text(), QStringLiteral("FARM2"));
    EXPECT_EQ(edited.event(1).textAt(0, 12), QStringLiteral("FARM2"));

    // Leaving: print the change list (nothing was entered: an empty list), preview it, and
    // go back; then leave.
    const QString pdf = m_farm.root() + QStringLiteral("/track.pdf");
    PdfTarget target(pdf);
    core::ScopedTablePrintTarget targetScope(target);
    int columns = 0;
    // The leave dialog queues the script for the table that SayPrint opens, then answers No, so
    // the screen stays open.
    scripts.push_back([&](QDialog &goodBye) {
        EXPECT_EQ(goodBye.objectName(), QStringLiteral("TGoodBye"));
        saveScreenshot(goodBye, QStringLiteral("sowentry_goodbye"));
        scripts.push_back([&columns](QDialog &printer) {
            auto &table = dynamic_cast<core::TPreviewTB &>(printer);
            columns = table.columnCount();
            EXPECT_EQ(table.columns()[5].Width, 10); // numbered from 1
            EXPECT_TRUE(table.PrintButtonClick());
            EXPECT_TRUE(table.PreviewButtonClick());
            return int(QDialog::Accepted);
        });
        QTest::keyClick(child<QPushButton>(goodBye, "SayPrint"), Qt::Key_Space);
        return int(TGoodBye::ResultNo);
    });
    screen.reject();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(columns, 8);
    // Both print and preview reached the PDF target.
    EXPECT_EQ(target.runs, 2);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);

    // Accepting the second leave closes the screen; the stored S001 has both events, entry and
    // service, and is no longer locked.
    scripts.push_back([](QDialog &) { return int(QDialog::Accepted); });
    screen.reject();
    EXPECT_FALSE(screen.isVisible());
    // Given back on leaving.
    EXPECT_EQ(stored(QStringLiteral("S001")).eventCount(), 2);
    EXPECT_TRUE(entryfixture::Workstation(m_farm, Unit).take(QStringLiteral("S001")));
}

// The desktop shows a program's display name after a window title that does not end with it:
// as shown, each window of the entry names the program once, whether the program set that
// name (the main program does) or not.
TEST_F(EntryDialogs, EachWindowsTitleNamesTheProgramOnce)
{
    // The display name is global to the application, so it is saved here and put back after both
    // cases.
    const QString before = QGuiApplication::applicationDisplayName();
    for (const QString &display : {QString(), core::productCaption()}) {
        QGuiApplication::setApplicationDisplayName(display);
        const std::pair<QString, std::unique_ptr<QWidget>> windows[] = {
            {QStringLiteral("ป้อนข้อมูลพ่อแม่พันธุ์"), std::make_unique<TSowEntry>(libraryContext())},
            {QStringLiteral("เปิดบันทึกใหม่"),
             std::make_unique<TNewRec>(*m_data, 0, entryfixture::Today)},
            {QStringLiteral("แก้หัวใบประวัติ"),
             std::make_unique<TPigHeader>(*m_data, entryfixture::Today)},
            {QStringLiteral("สวัสดี"), std::make_unique<TGoodBye>(*m_data)}};
        for (const auto &[own, window] : windows) {
            // The title as the desktop would show it, display name included.
            const QString shown = testsupport::ShownTitle(*window);
            EXPECT_TRUE(shown.contains(own)) << shown.toStdString();
            EXPECT_EQ(shown.count(core::productName()), 1) << shown.toStdString();
        }
    }
    QGuiApplication::setApplicationDisplayName(before);
}

// The leave question reads as the message boxes do: their icon, the text beside it at the
// same distance and on one line, the buttons on the same side.
TEST_F(EntryDialogs, TheLeaveQuestionLooksLikeTheMessageBoxes)
{
    TGoodBye goodBye(*m_data);
    goodBye.show();
    auto *picture = child<QLabel>(goodBye, "Picture");
    auto *question = child<QLabel>(goodBye, "Question");
    // A real message box with the same question and Yes and No buttons, to measure the dialog
    // against.
    const auto box = core::CreateMessageBox(
        {core::MessageKind::Question, QString(), question->text(), core::Buttons::YesNo});
    box->show();
    // These are the names Qt gives the icon and text labels inside its message boxes.
    auto *boxIcon = child<QLabel>(*box, "qt_msgboxex_icon_label");
    auto *boxText = child<QLabel>(*box, "qt_msgbox_label");
    ASSERT_TRUE(picture && question && boxIcon && boxText);
    saveScreenshot(goodBye, QStringLiteral("sowentry_goodbye_beside_box"));
    saveScreenshot(*box, QStringLiteral("sowentry_goodbye_as_box"));

    EXPECT_EQ(picture->pixmap().size(), boxIcon->pixmap().size());
    // The text sits at the same offset from the picture as in the box.
    EXPECT_EQ(question->pos() - picture->pos(), boxText->pos() - boxIcon->pos());
    EXPECT_EQ(question->indent(), boxText->indent());
    EXPECT_EQ(question->alignment(), boxText->alignment());
    // On one line: the whole text fits the width the label has.
    EXPECT_LE(question->fontMetrics().horizontalAdvance(question->text()) + question->indent(),
              question->contentsRect().width());
    // The last button ends as far from the right edge as a box's.
    const auto rightGap = [](const QWidget &window, const QList<QPushButton *> &buttons) {
        int right = 0;
        for (const QPushButton *button : buttons)
            right = std::max(right, button->mapTo(&window, QPoint(button->width(), 0)).x());
        return window.width() - right;
    };
    const int boxGap = rightGap(*box, box->findChildren<QPushButton *>());
    EXPECT_NEAR(rightGap(goodBye, goodBye.findChildren<QPushButton *>()), boxGap, 2);
}

} // namespace
