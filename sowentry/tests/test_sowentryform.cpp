// The sow entry screen driven by keys as the farm office uses it: whole lives of a sow and a
// boar, edits and deletions in edit mode (parities after a farrowing is changed or moved),
// bad input, and a second workstation holding the animal.

#include "sowentry/forms/sowentryform.h"

#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "farmdata/sowdata.h"
#include "sowentry/eventrules.h"
#include "sowentry/forms/mystringgrid.h"
#include "sowentry/forms/newrec.h"
#include "sowentry/sowentrylogic.h"

#include "entryfixture.h"
#include "rules_sow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace hervold;
using entryfixture::Farm;
using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;
using R = ChangeOutcome::Result;

namespace {

using Events = std::vector<std::pair<int, int>>; // (code, parity) in stored order

QString typedDate(double date)
{
    int d = 0, m = 0, y = 0;
    ZqDate::DecodeThaiDate(date, d, m, y);
    return QStringLiteral("%1/%2/%3").arg(d).arg(m).arg(y, 2, 10, QLatin1Char('0'));
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Typed key by key; Thai characters come as the key events a Thai keyboard gives.
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void typeText(const QString &text)
{
    typeInto(QApplication::focusWidget(), text);
}

using entryfixture::activate;

// A sow with two litters: entry, service, check, farrowing (12), fostering out 2, weaning,
// service, farrowing (11), weaning; parities 0 0 0 1 1 1 1 2 2.
PackedSow twoLitters()
{
    return rulesfixture::RulesSow()
        .entry(0)
        .service(100)
        .check(124, 0)
        .farrow(214, 12)
        .foster(216, -2)
        .wean(235, 10)
        .service(240)
        .farrow(354, 11)
        .wean(375, 11)
        .build();
}

class EntryScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLibraryContext();
        m_farm.apply(libraryContext());
        // The rules' questions are answered Yes, as a user who knows the animal would.
        m_messages.setDefaultAnswer(core::Answer::Yes, core::Answer::Ok);
    }
    void TearDown() override
    {
        m_form.reset();
        resetLibraryContext();
    }

    void openScreen()
    {
        m_form = std::make_unique<TSowEntry>(libraryContext());
        m_form->Data().setCodePicker(m_picker.picker());
        activate(*m_form);
        m_form->findChild<QWidget *>(QStringLiteral("UnitNameDBCB"))->setFocus();
    }
    // The unit shown in the combo opened with Enter.
    void openUnit(const QString &unit)
    {
        auto *combo = m_form->findChild<QComboBox *>(QStringLiteral("UnitNameDBCB"));
        combo->setCurrentIndex(combo->findText(unit));
        QTest::keyClick(combo, Qt::Key_Return);
        ASSERT_TRUE(m_form->Grid()->isEnabled());
    }

    QLineEdit *cell() { return m_form->Grid()->editor(); }
    void key(int key) { QTest::keyClick(cell(), Qt::Key(key)); }
    void type(const QString &text)
    {
        QTest::keyClick(cell(), Qt::Key_A, Qt::ControlModifier);
        typeInto(cell(), text);
    }
    void enter(const QString &text)
    {
        type(text);
        key(Qt::Key_Return);
    }
    // One event as typed in add mode from the ear number row: ear number, date, event, its
    // values; Insert after the last.
    void enterEvent(const QString &earNo, const QString &date, const QString &event,
                    const QStringList &values = {})
    {
        ASSERT_EQ(m_form->CurrentRow(), EntryRow::EarNumber)
            << m_messages.shownTexts().join('|').toStdString();
        enter(earNo);
        enter(date);
        if (values.isEmpty()) {
            type(event);
        } else {
            enter(event);
            for (int i = 0; i + 1 < values.size(); ++i)
                enter(values[i]);
            type(values.back());
        }
        key(Qt::Key_Insert);
    }

    // Runs the next modal dialog with a script; each script is used once.
    void nextModal(std::function<int(QDialog &)> script) { m_modals.push_back(std::move(script)); }
    int runModal(QDialog &dialog)
    {
        if (m_modals.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
            return QDialog::Rejected;
        }
        auto script = std::move(m_modals.front());
        m_modals.pop_front();
        activate(dialog);
        const int result = script(dialog);
        dialog.hide();
        if (m_form)
            QApplication::setActiveWindow(m_form.get());
        return result;
    }
    // The new-record dialog typed through: each ear number in turn with the shared fields
    // typed for the first; then Esc clears it and Esc closes it.
    void newRecords(const QStringList &earNos, const QString &date, const QString &origin)
    {
        nextModal([=](QDialog &dialog) {
            for (int i = 0; i < earNos.size(); ++i) {
                typeText(earNos[i]);
                if (i == 0) {
                    press(Qt::Key_Tab); // to the record date (the parity is for restarts)
                    typeText(date);
                    press(Qt::Key_Tab);
                    typeText(QStringLiteral("1/9/64"));
                    press(Qt::Key_Tab);
                    typeText(QStringLiteral("LW"));
                    for (int skip = 0; skip < 3; ++skip)
                        press(Qt::Key_Tab); // sire, dam, to the origin
                    typeText(origin);
                }
                press(Qt::Key_Insert);
            }
            press(Qt::Key_Escape);
            press(Qt::Key_Escape);
            return dialog.result();
        });
    }
    // The closing question answered with Exit.
    void leaveOnQuestion()
    {
        nextModal([](QDialog &) {
            press(Qt::Key_Return); // "ออก" has the focus
            return int(QDialog::Accepted);
        });
    }
    QListWidget *list(const char *name)
    {
        return m_form->findChild<QListWidget *>(QString::fromLatin1(name));
    }
    QString topField(const char *name)
    {
        return m_form->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    }
    QStringList errors() const
    {
        QStringList texts;
        for (const core::ShownMessage &m : m_messages.shown())
            if (m.kind == core::MessageKind::Error)
                texts << m.text;
        return texts;
    }
    // Edit mode: the animal `earNo` taken with command 1 from row 0.
    void holdInEditMode(const QString &earNo)
    {
        key(Qt::Key_F3);
        ASSERT_FALSE(m_form->AddMode());
        ASSERT_EQ(m_form->CurrentRow(), EntryRow::Command);
        key(Qt::Key_Return); // "เบอร์ต่อไป"
        enter(earNo);
        ASSERT_EQ(m_form->CurrentRow(), EntryRow::Command);
        ASSERT_EQ(m_form->Logic().CurrentEarNo, earNo);
    }
    // A command typed in row 0 that picks a line of the event list: the line at `index`.
    void pickLine(const QString &command, int index)
    {
        enter(command);
        QListWidget *events = list("EditScr");
        ASSERT_EQ(QApplication::focusWidget(), events);
        while (events->currentRow() > index)
            QTest::keyClick(events, Qt::Key_Up);
        while (events->currentRow() < index)
            QTest::keyClick(events, Qt::Key_Down);
        QTest::keyClick(events, Qt::Key_Return);
    }

    Farm m_farm;
    core::ScriptedMessageScope m_messages;
    entryfixture::Picker m_picker;
    std::deque<std::function<int(QDialog &)>> m_modals;
    core::MainCommands::ScopedModalRunner m_runner{
        [this](QDialog &dialog) { return runModal(dialog); }};
    std::unique_ptr<TSowEntry> m_form;
};

TEST_F(EntryScreen, SowAndBoarLivesByKeysAlone)
{
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    EXPECT_EQ(m_form->CurrentRow(), EntryRow::EarNumber);

    // The sow: a gilt entering the herd, then her life event after event.
    newRecords({QStringLiteral("S001")}, QStringLiteral("1/3/65"), QStringLiteral("GP1"));
    key(Qt::Key_F8);
    ASSERT_TRUE(m_modals.empty());
    enterEvent(QStringLiteral("S001"), QStringLiteral("10/4/65"), QStringLiteral("ผสม"),
               {QStringLiteral("B01")});
    EXPECT_TRUE(m_form->Logic().CanEdit());
    // The rules' note on the status bar.
    EXPECT_EQ(m_form->StatusText(), EventRules::Text::GiltFirstService);
    enterEvent(QStringLiteral("S001"), QStringLiteral("11/4/65"), QStringLiteral("ผสม"),
               {QStringLiteral("B02")});
    enterEvent(QStringLiteral("S001"), QStringLiteral("5/5/65"), QStringLiteral("ตรวจท้อง"),
               {QStringLiteral("ท้อง")});
    enterEvent(
        QStringLiteral("S001"), QStringLiteral("3/8/65"), QStringLiteral("คลอด"),
        {QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("16.5")});
    enterEvent(QStringLiteral("S001"), QStringLiteral("5/8/65"), QStringLiteral("ฝากเลี้ยง"),
               {QStringLiteral("2 ฝากให้")});
    enterEvent(QStringLiteral("S001"), QStringLiteral("24/8/65"), QStringLiteral("หย่านม"),
               {QStringLiteral("10"), QStringLiteral("62")});
    enterEvent(QStringLiteral("S001"), QStringLiteral("29/8/65"), QStringLiteral("ผสม"),
               {QStringLiteral("B01")});
    enterEvent(QStringLiteral("S001"), QStringLiteral("1/12/65"), QStringLiteral("คัดทิ้ง"),
               {QStringLiteral("คัดขาย"), QStringLiteral("อายุมาก")});

    // The boar, on the same unit's boar records.
    key(Qt::Key_F7);
    ASSERT_TRUE(m_form->Logic().IsBoarKind());
    newRecords({QStringLiteral("B01")}, QStringLiteral("1/2/65"), QStringLiteral("AI"));
    key(Qt::Key_F8);
    ASSERT_TRUE(m_modals.empty());
    enterEvent(QStringLiteral("B01"), QStringLiteral("1/5/65"), QStringLiteral("ชั่งน้ำหนัก"),
               {QStringLiteral("150.5")});
    enterEvent(QStringLiteral("B01"), QStringLiteral("2/5/65"), QStringLiteral("รักษา"),
               {QStringLiteral("ฉีดยา"), QStringLiteral("PEN")});
    enterEvent(QStringLiteral("B01"), QStringLiteral("1/12/65"), QStringLiteral("คัดทิ้ง"),
               {QStringLiteral("ตาย"), QStringLiteral("ขาเจ็บ")});

    EXPECT_TRUE(errors().isEmpty()) << errors().join('|').toStdString();
    EXPECT_TRUE(m_picker.requests().empty());
    EXPECT_TRUE(m_messages.shown().empty()) << m_messages.shownTexts().join('|').toStdString();
    // The change lines of this use: two records opened, eleven events added.
    const QListWidget *changes = list("AddScr");
    ASSERT_EQ(changes->count(), 13);
    EXPECT_TRUE(changes->item(0)->text().startsWith(QStringLiteral("+ ")));
    EXPECT_TRUE(changes->item(0)->text().contains(QStringLiteral("; S001; ")));
    EXPECT_TRUE(changes->item(5)->text().contains(QStringLiteral("2 ฝากให้")));
    EXPECT_EQ(entryfixture::trackRows(m_farm), 11);

    // Esc on the ear number row leaves, after the closing question.
    leaveOnQuestion();
    key(Qt::Key_Escape);
    EXPECT_FALSE(m_form->isVisible());
    m_form.reset();

    // The stored records as the status rule gives them.
    const Events sowEvents{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {4, 1}, {5, 1}, {6, 1}, {1, 1}, {8, 1}};
    EXPECT_EQ(entryfixture::storedEvents(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S001")),
              sowEvents);
    const PackedSow sow =
        entryfixture::storedAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S001"));
    EXPECT_EQ(sow.Status, SowStatus::CulledSow);
    EXPECT_EQ(sow.LastParity, 1);
    EXPECT_EQ(sow.Origin.text(), QStringLiteral("GP1"));
    EXPECT_EQ(sow.Breed.text(), QStringLiteral("LW"));
    EXPECT_EQ(sow.event(5).count(), 12);
    EXPECT_EQ(sow.event(5).doubleAt(6), 16.5);
    EXPECT_EQ(sow.event(6).count(), -2);
    EXPECT_EQ(sow.event(9).int16At(2), 1); // อายุมาก
    const Events boarEvents{{11, 0}, {9, 0}, {25, 0}, {8, 0}};
    EXPECT_EQ(entryfixture::storedEvents(m_farm, QStringLiteral("SOW1"), 1, QStringLiteral("B01")),
              boarEvents);
    EXPECT_EQ(
        entryfixture::storedAnimal(m_farm, QStringLiteral("SOW1"), 1, QStringLiteral("B01")).Status,
        SowStatus::CulledBoar);

    // Reopened, edit mode shows the sow's whole history and her status.
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    EXPECT_FALSE(m_form->Logic().IsBoarKind());
    holdInEditMode(QStringLiteral("S001"));
    EXPECT_EQ(list("EditScr")->count(), 9);
    EXPECT_TRUE(list("EditScr")->item(4)->text().contains(QStringLiteral("คลอด  (1)")));
    EXPECT_EQ(topField("StatusEd"), QStringLiteral("คัดทิ้ง"));
    EXPECT_EQ(topField("ParityEd"), QStringLiteral("1"));
    EXPECT_EQ(topField("OriginEd"), QStringLiteral("GP1"));
}

TEST_F(EntryScreen, EditAndDeleteKeepEveryStoredParity)
{
    for (const char *id : {"S002", "S003"})
        entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QString::fromLatin1(id),
                                  twoLitters());
    openScreen();
    openUnit(QStringLiteral("SOW1"));

    // The first farrowing turned into a note: every later parity goes down by one.
    holdInEditMode(QStringLiteral("S002"));
    pickLine(QStringLiteral("แก้เหตุการณ์"), 3);
    EXPECT_EQ(m_form->CurrentRow(), EntryRow::Date);
    EXPECT_EQ(m_form->Grid()->Cells(1, EntryRow::Event), QStringLiteral("คลอด"));
    EXPECT_EQ(m_form->Grid()->Cells(1, 4), QStringLiteral("12"));
    key(Qt::Key_Down);
    enter(QStringLiteral("บันทึกทั่วไป"));
    EXPECT_EQ(m_form->Grid()->Cells(0, 4), QStringLiteral("ข้อความ"));
    type(QStringLiteral("NOTE"));
    key(Qt::Key_Insert);
    EXPECT_EQ(m_form->CurrentRow(), EntryRow::Command);
    EXPECT_EQ(entryfixture::storedEvents(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S002")),
              (Events{{0, 0}, {1, 0}, {2, 0}, {10, 0}, {5, 0}, {6, 0}, {1, 0}, {4, 1}, {6, 1}}));
    EXPECT_TRUE(list("EditScr")->item(3)->text().contains(QStringLiteral("NOTE")));
    EXPECT_TRUE(list("AddScr")->item(0)->text().startsWith(QStringLiteral("= ")));

    // Deleting the second farrowing; the entry event cannot be deleted this way.
    pickLine(QStringLiteral("ลบเหตุการณ์"), 0);
    EXPECT_TRUE(m_messages.shownTexts().contains(QStringLiteral("ให้ใช้ฟังชั่นลบประวัติสุกรแทนครับ !")));
    pickLine(QStringLiteral("ลบเหตุการณ์"), 7);
    EXPECT_EQ(list("EditScr")->count(), 8);
    EXPECT_EQ(entryfixture::storedEvents(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S002")),
              (Events{{0, 0}, {1, 0}, {2, 0}, {10, 0}, {5, 0}, {6, 0}, {1, 0}, {6, 0}}));
    EXPECT_TRUE(list("AddScr")->item(1)->text().startsWith(QStringLiteral("- ")));
    // The deleted event is in the rows, ready to be entered again.
    EXPECT_EQ(m_form->Grid()->Cells(1, EntryRow::Event), QStringLiteral("คลอด"));

    // The first farrowing moved past the fostering two days later: stored in date order.
    holdInEditMode(QStringLiteral("S003"));
    pickLine(QStringLiteral("แก้เหตุการณ์"), 3);
    type(typedDate(rulesfixture::day(217)));
    key(Qt::Key_Insert);
    EXPECT_EQ(entryfixture::storedEvents(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S003")),
              (Events{{0, 0}, {1, 0}, {2, 0}, {5, 0}, {4, 1}, {6, 1}, {1, 1}, {4, 2}, {6, 2}}));
    EXPECT_EQ(entryfixture::storedAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S003"))
                  .event(5)
                  .EventDate,
              rulesfixture::day(217));
    EXPECT_TRUE(list("EditScr")->item(4)->text().contains(QStringLiteral("คลอด")));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('|').toStdString();
}

TEST_F(EntryScreen, BadInputIsRefusedAndStoresNothing)
{
    entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S001"),
                              rulesfixture::RulesSow().entry(0).service(100).check(124, 0).build());
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    const QString earNo = QStringLiteral("S001");
    const QString date = typedDate(rulesfixture::day(130));
    const QString intRange = QStringLiteral("ระวัง! ค่าต้องอยู่ระหว่าง");
    const QString floatRange = QStringLiteral("ระวัง! ค่าจะค้องอยู่ระหว่าง");
    struct Case {
        const char *name;
        QStringList rows; // typed with Enter from the ear number row on
        QString bad;      // typed last, then Insert
        QString message;  // a box shown that holds this text
        int picks = 0;    // code pickers opened (and left with Cancel)
    };
    const Case cases[] = {
        {"letters in a count",
         {earNo, date, QStringLiteral("คลอด")},
         QStringLiteral("AB"),
         intRange},
        {"a count out of range",
         {earNo, date, QStringLiteral("คลอด"), QStringLiteral("10")},
         QStringLiteral("41"),
         intRange},
        {"a weight that is no number",
         {earNo, date, QStringLiteral("หย่านม"), QStringLiteral("10")},
         QStringLiteral("6x"),
         floatRange},
        {"a body weight out of range",
         {earNo, date, QStringLiteral("ชั่งน้ำหนัก")},
         QStringLiteral("500"),
         floatRange},
        {"letters for fostered piglets",
         {earNo, date, QStringLiteral("ฝากเลี้ยง")},
         QStringLiteral("X ฝากให้"),
         EntryText::CountNotWhole},
        {"a date after the working date",
         {earNo},
         QStringLiteral("1/1/67"),
         QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !")},
        {"a date that is no date", {earNo}, QStringLiteral("32/13/65"), QString()},
        // The code picker is the answer to a name it does not know.
        {"an unknown event", {earNo, date}, QStringLiteral("XYZ"), QString(), 1},
        {"an unknown disease",
         {earNo, date, QStringLiteral("ป่วย")},
         QStringLiteral("XYZ"),
         QString(),
         1},
        {"an ear number of 13 characters",
         {},
         QStringLiteral("S001234567890"),
         EntryText::EarNumberTooLong},
        {"pasted control characters",
         {earNo, date, QStringLiteral("ผสม")},
         QStringLiteral("B0\t1\n"),
         EntryText::ControlCharacters},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (m_form->CurrentRow() != EntryRow::EarNumber)
            key(Qt::Key_Escape);
        ASSERT_EQ(m_form->CurrentRow(), EntryRow::EarNumber);
        m_messages.clear();
        const size_t picks = m_picker.requests().size();
        for (const QString &text : c.rows)
            enter(text);
        if (QString(c.name).startsWith(QLatin1String("pasted"))) {
            QApplication::clipboard()->setText(c.bad);
            QTest::keyClick(cell(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(cell(), Qt::Key_V, Qt::ControlModifier);
        } else {
            type(c.bad);
        }
        key(Qt::Key_Insert);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(c.picks > 0 || !errors().isEmpty()) << "nothing told";
        } else {
            bool told = false;
            for (const QString &text : m_messages.shownTexts())
                told = told || text.contains(c.message);
            EXPECT_TRUE(told) << m_messages.shownTexts().join('|').toStdString();
        }
        EXPECT_EQ(int(m_picker.requests().size() - picks), c.picks);
        EXPECT_EQ(entryfixture::storedAnimal(m_farm, QStringLiteral("SOW1"), 0, earNo).eventCount(),
                  3);
        EXPECT_EQ(entryfixture::trackRows(m_farm), 0);
    }
    EXPECT_EQ(m_form->Logic().CurrentEarNo, earNo);
    EXPECT_EQ(m_form->Logic().HeldSow().eventCount(), 3);
}

// A row left with text it cannot take keeps the cursor and the text as typed, so nothing the
// user did not type is put in a row; going back up past an empty event row chooses nothing.
TEST_F(EntryScreen, ARowThatRefusesItsTextKeepsTheCursorAndTheText)
{
    entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S001"),
                              rulesfixture::RulesSow().entry(0).service(100).check(124, 0).build());
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    const QString date = typedDate(rulesfixture::day(130));
    enter(QStringLiteral("S001"));
    enter(date);
    enter(QStringLiteral("คลอด"));
    ASSERT_EQ(m_form->CurrentRow(), EntryRow::FirstValue);
    const struct {
        const char *typed;
        int key;
    } cases[] = {{"1a", Qt::Key_Return}, {"1a", Qt::Key_Down}, {"99", Qt::Key_Up}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.key));
        m_messages.clear();
        type(QString::fromLatin1(c.typed));
        key(c.key);
        EXPECT_FALSE(m_messages.shownTexts().isEmpty());
        EXPECT_EQ(m_form->CurrentRow(), EntryRow::FirstValue);
        EXPECT_EQ(m_form->Grid()->Cells(1, EntryRow::FirstValue),
                  QString::fromLatin1(c.typed).toUpper());
    }
    key(Qt::Key_Insert);
    EXPECT_EQ(entryfixture::storedAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S001"))
                  .eventCount(),
              3);

    // An empty event row left upwards opens no picker and puts no event in the row.
    key(Qt::Key_Escape);
    ASSERT_EQ(m_form->CurrentRow(), EntryRow::EarNumber);
    enter(QStringLiteral("S001"));
    enter(date);
    ASSERT_EQ(m_form->CurrentRow(), EntryRow::Event);
    cell()->clear();
    const size_t picks = m_picker.requests().size();
    key(Qt::Key_Up);
    EXPECT_EQ(m_picker.requests().size(), picks);
    EXPECT_EQ(m_form->CurrentRow(), EntryRow::Date);
    EXPECT_TRUE(m_form->Grid()->Cells(1, EntryRow::Event).isEmpty());
}

// Insert right after a new ear number saves the event the rows hold for that animal, not
// for the one held before.
TEST_F(EntryScreen, InsertOnTheEarNumberRowSavesForTheAnimalTyped)
{
    for (const char *id : {"S001", "S002"})
        entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QString::fromLatin1(id),
                                  rulesfixture::RulesSow().entry(0).build());
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    enterEvent(QStringLiteral("S001"), typedDate(rulesfixture::day(100)), QStringLiteral("ผสม"),
               {QStringLiteral("B01")});
    type(QStringLiteral("S002"));
    key(Qt::Key_Insert);
    EXPECT_EQ(m_form->Logic().CurrentEarNo, QStringLiteral("S002"));
    for (const char *id : {"S001", "S002"})
        EXPECT_EQ(
            entryfixture::storedEvents(m_farm, QStringLiteral("SOW1"), 0, QString::fromLatin1(id)),
            (Events{{0, 0}, {1, 0}}))
            << id;
    EXPECT_EQ(list("AddScr")->count(), 2);
}

// The command row in edit mode: paging the event list, a command that does nothing, the
// commands that need the animal's lock, Esc out of a line pick, and closing.
TEST_F(EntryScreen, EditModeCommandsByKeys)
{
    PackedSow long_ = twoLitters();
    for (int i = 0; i < 10; ++i) {
        PackedEvent weighing{};
        weighing.EventNum = SowEventCode::BodyWeight;
        weighing.EventDate = rulesfixture::day(400 + i);
        weighing.setDoubleAt(0, 150.0);
        long_.appendEvent(weighing);
    }
    entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S001"), long_);
    entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S002"),
                              twoLitters());
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    holdInEditMode(QStringLiteral("S001"));
    QListWidget *events = list("EditScr");
    ASSERT_EQ(events->count(), 19);
    const auto top = [events] { return events->indexAt(QPoint(2, 2)).row(); };
    EXPECT_EQ(top(), 12);
    enter(QStringLiteral("เลื่อนขึ้น"));
    EXPECT_EQ(top(), 5);
    EXPECT_EQ(m_form->CommandCode(), EntryCommand::None);
    EXPECT_EQ(m_form->CurrentRow(), EntryRow::Command);
    enter(QStringLiteral("เลื่อนขึ้น"));
    EXPECT_EQ(top(), 0);
    enter(QStringLiteral("เลื่อนลง"));
    EXPECT_EQ(top(), 7);

    // Command 3 leaves the screen as it is.
    m_form->Data().setCodePicker([](const farmdata::CodePickRequest &) {
        return farmdata::CodePickResult{QStringLiteral("-"), 3};
    });
    key(Qt::Key_F5);
    EXPECT_EQ(m_form->CommandCode(), 3);
    EXPECT_EQ(top(), 7);
    EXPECT_EQ(events->count(), 19);
    m_form->Data().setCodePicker(m_picker.picker());

    // Esc leaves a line pick with everything as it was.
    enter(QStringLiteral("ลบเหตุการณ์"));
    ASSERT_EQ(QApplication::focusWidget(), events);
    EXPECT_FALSE(m_form->findChild<QPushButton *>(QStringLiteral("Done"))->isEnabled());
    QTest::keyClick(events, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), cell());
    EXPECT_TRUE(m_form->findChild<QPushButton *>(QStringLiteral("Done"))->isEnabled());
    EXPECT_EQ(events->count(), 19);

    // An animal another workstation holds: the commands that change it are refused.
    entryfixture::Workstation other(m_farm, QStringLiteral("SOW1"));
    ASSERT_TRUE(other.take(QStringLiteral("S002")));
    holdInEditMode(QStringLiteral("S002"));
    EXPECT_FALSE(m_form->Logic().CanEdit());
    m_messages.clear();
    enter(QStringLiteral("แก้เหตุการณ์"));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{EntryText::NoEditRight});
    EXPECT_EQ(m_form->CommandCode(), EntryCommand::NextEarNumber);
    EXPECT_EQ(m_form->Grid()->Cells(1, EntryRow::Command), QStringLiteral("เบอร์ต่อไป"));
    EXPECT_EQ(m_form->CurrentRow(), EntryRow::Command);

    // Command 8 closes the screen after the closing question.
    leaveOnQuestion();
    enter(QStringLiteral("ปิดหน้าจอ"));
    EXPECT_FALSE(m_form->isVisible());
}

// Workstation A: the entry screen's logic holding an animal on the same farm (a private
// folder of its own). It saves a weighing and gives the animal back when told.
TELLORN_CHILD(holdInEntryScreen)
{
    const Farm farm(args.value(0));
    LibraryContext ctx;
    farm.apply(ctx);
    ctx.global.zqPrivateDir = args.value(0) + QStringLiteral("/privateA/");
    ctx.sow.SowUnitName = QStringLiteral("SOW1");
    ctx.sow.SowUnitType = 52;
    core::ScriptedMessageScope messages;
    farmdata::TSowData data(ctx.global, ctx.sow, farmdata::programHerdParams());
    if (data.OpenSowFile() != 0 || data.OpenTrackFile() != 0)
        return 1;
    SowEntryLogic logic(data, ctx);
    logic.CurrentEarNo = args.value(1);
    logic.GetSowData();
    testsupport::tellParent(QStringLiteral("held %1").arg(logic.HeldSow().EditFlag));
    if (testsupport::readFromParent() != QLatin1String("save"))
        return 2;
    PackedEvent weighing{};
    weighing.EventNum = SowEventCode::BodyWeight;
    weighing.EventDate = rulesfixture::day(150);
    weighing.setDoubleAt(0, 150.0);
    logic.ShowEvent(weighing);
    testsupport::tellParent(
        QStringLiteral("saved %1").arg(logic.SaveEntry().result == R::Done ? 1 : 0));
    if (testsupport::readFromParent() != QLatin1String("release"))
        return 3;
    logic.ReleaseHeldSow();
    testsupport::tellParent(QStringLiteral("released"));
    testsupport::readFromParent();
    return 0;
}

TEST_F(EntryScreen, SecondWorkstationWaitsForTheAnimalAndLosesNothing)
{
    entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S010"),
                              rulesfixture::RulesSow().entry(0).build());
    testsupport::ChildProcess a(QStringLiteral("holdInEntryScreen"),
                                {m_farm.root(), QStringLiteral("S010")});
    ASSERT_EQ(a.readLine(), QStringLiteral("held 1"));

    // B sees the animal read-only: Insert is refused with the message and writes nothing.
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    auto *save = m_form->findChild<QPushButton *>(QStringLiteral("Save"));
    enter(QStringLiteral("S010"));
    EXPECT_FALSE(m_form->Logic().CanEdit());
    EXPECT_FALSE(save->isEnabled());
    enter(typedDate(rulesfixture::day(100)));
    enter(QStringLiteral("ผสม"));
    type(QStringLiteral("B09"));
    key(Qt::Key_Insert);
    EXPECT_TRUE(m_messages.shownTexts().contains(EntryText::NoEditRight));
    EXPECT_EQ(m_form->Logic().SaveEntry().result, R::NotAllowed);
    // Not even the data module writes for B while A holds the animal.
    PackedSow forced = m_form->Logic().HeldSow();
    forced.EditFlag = 1;
    PackedEvent event = m_form->Logic().EntryEvent;
    EXPECT_EQ(m_form->Data().PutOneEvent(forced, event), -1);
    EXPECT_EQ(entryfixture::storedAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S010"))
                  .eventCount(),
              1);

    // A saves; B's timer does not take the animal while A holds it.
    a.writeLine(QStringLiteral("save"));
    ASSERT_EQ(a.readLine(), QStringLiteral("saved 1"));
    m_form->zqtimerTimer();
    EXPECT_FALSE(save->isEnabled());

    // A lets go: within the next tick B reloads it with A's weighing and may write.
    a.writeLine(QStringLiteral("release"));
    ASSERT_EQ(a.readLine(), QStringLiteral("released"));
    m_form->zqtimerTimer();
    EXPECT_TRUE(m_form->Logic().CanEdit());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(m_form->Logic().HeldSow().eventCount(), 2);
    key(Qt::Key_Insert);
    EXPECT_EQ(entryfixture::storedEvents(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S010")),
              (Events{{0, 0}, {1, 0}, {9, 0}}));
    a.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(a.waitForExit(), 0);
}

// Pictures of the screen in add mode after a few entries and in edit mode on a history.
TEST_F(EntryScreen, Screenshots)
{
    entryfixture::storeAnimal(m_farm, QStringLiteral("SOW1"), 0, QStringLiteral("S002"),
                              twoLitters());
    openScreen();
    openUnit(QStringLiteral("SOW1"));
    newRecords({QStringLiteral("S101"), QStringLiteral("S102")}, QStringLiteral("1/3/66"),
               QStringLiteral("GP1"));
    key(Qt::Key_F8);
    for (const char *id : {"S101", "S102"})
        enterEvent(QString::fromLatin1(id), QStringLiteral("10/3/66"), QStringLiteral("ผสม"),
                   {QStringLiteral("B01")});
    enter(QStringLiteral("S101"));
    enter(QStringLiteral("12/3/66"));
    enter(QStringLiteral("ผสม"));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(m_form->grab().save(folder + QStringLiteral("/sowentry_add.png")));

    holdInEditMode(QStringLiteral("S002"));
    enter(QStringLiteral("แก้เหตุการณ์"));
    // The last seven events show, the line two below the top one picked.
    QListWidget *events = list("EditScr");
    EXPECT_EQ(events->indexAt(QPoint(2, 2)).row(), 2);
    EXPECT_EQ(events->currentRow(), 4);
    ASSERT_TRUE(m_form->grab().save(folder + QStringLiteral("/sowentry_edit.png")));
    EXPECT_LE(m_form->width(), 1024);
    EXPECT_LE(m_form->height(), 768);
}

} // namespace
