// The guard of the entry screens on a small form of two entries: every kind of field a clerk
// fills in counts as typed while it differs from what the screen filled in (what the screen
// fills in itself does not, nor a field typed and put back), a field that only finds counts as
// nothing, "ยกเลิก" asks about its own entry only, "เสร็จแล้ว" asks as Esc does, and an entry
// kept after "ยกเลิก" or "เสร็จแล้ว" is checked as if its field had been left. A pick is checked
// at once, so that a click on "บันทึก" right after it takes it; a field refused keeps the click
// that left it.
#include "core/forms/entrybrowse.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "testsupport/mousework.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString GuardQuestion = QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกหรือไม่ ?");

// An entry of one field of each kind, with its save, "ยกเลิก" and "เสร็จแล้ว", a field that
// only finds, and a second entry of one note with its own "ยกเลิก". The amount's check (run
// when it is left) opens "บันทึก" for an amount, and is skipped towards the quiet buttons.
class GuardedForm : public core::TEntryBrowseForm {
public:
    explicit GuardedForm(core::GlobalContext &ctx) : core::TEntryBrowseForm(ctx)
    {
        auto *layout = new QVBoxLayout(this);
        entry = new QGroupBox(this);
        auto *fields = new QVBoxLayout(entry);
        amount = add<QLineEdit>(fields, "amount");
        kind = add<QComboBox>(fields, "kind");
        kind->addItems({QString(), QStringLiteral("ก"), QStringLiteral("ข")});
        name = add<QComboBox>(fields, "name");
        name->setEditable(true);
        name->addItems({QString(), QStringLiteral("ค")});
        sure = add<QCheckBox>(fields, "sure");
        one = add<QRadioButton>(fields, "one");
        two = add<QRadioButton>(fields, "two");
        cells = add<QTableWidget>(fields, "cells");
        cells->setRowCount(1);
        cells->setColumnCount(1);
        cells->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
        find = add<QLineEdit>(fields, "find");
        save = add<QPushButton>(fields, "save");
        cancel = add<QPushButton>(fields, "cancel");
        done = add<QPushButton>(fields, "done");
        second = new QGroupBox(this);
        auto *notes = new QVBoxLayout(second);
        note = add<QLineEdit>(notes, "note");
        secondCancel = add<QPushButton>(notes, "secondCancel");
        layout->addWidget(entry);
        layout->addWidget(second);

        save->setEnabled(false);
        tagField(amount, 0);
        setQuietTargets({cancel, done});
        setUpEntry(entry, save, cancel, [this] {
            amount->clear();
            save->setEnabled(false);
        });
        setUpEntry(second, nullptr, secondCancel, [this] { note->clear(); });
        lookupField(find);
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
        // A field the screen makes once its entries are set up; Tab goes from the amount
        // straight to "ยกเลิก".
        late = add<QLineEdit>(fields, "late");
        QWidget::setTabOrder(amount, cancel);
    }

    void entryHandedBack()
    {
        entryCleared();
        accept();
    }
    void forget(const QWidget *area) { entryCleared(area); }
    void holds(QWidget *field) { entryTyped(field); }

    QGroupBox *entry, *second;
    QLineEdit *amount, *find, *note, *late;
    QComboBox *kind, *name;
    QCheckBox *sure;
    QRadioButton *one, *two;
    QTableWidget *cells;
    QPushButton *save, *cancel, *done, *secondCancel;
    std::vector<bool> checks; // each check of the amount: towards a quiet button?

protected:
    void fieldExit(int, bool towardsQuiet) override
    {
        checks.push_back(towardsQuiet);
        if (!towardsQuiet)
            save->setEnabled(!amount->text().isEmpty());
    }

private:
    template <class W> W *add(QVBoxLayout *layout, const char *objectName)
    {
        auto *w = new W(this);
        w->setObjectName(QString::fromLatin1(objectName));
        if (auto *button = qobject_cast<QPushButton *>(w))
            button->setAutoDefault(false);
        layout->addWidget(w);
        return w;
    }
};

struct GuardFixture {
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    GuardedForm form{ctx};

    GuardFixture()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void key(Qt::Key which) { QTest::keyClick(form.windowHandle(), which); }
    // A button pressed as by the keyboard: the focus goes to it first.
    void press(QPushButton *button)
    {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    }
    // Esc, a question answered "ไม่ใช่" (the answer of a question not scripted): what was asked.
    QStringList escKept()
    {
        messages.clear();
        key(Qt::Key_Escape);
        return messages.shownTexts();
    }
};

} // namespace

TEST(EntryGuard, EveryKindOfFieldFilledInCountsAsTyped)
{
    struct Case {
        const char *what;
        std::function<void(GuardedForm &)> fill;
        bool typed;
    };
    const Case cases[] = {
        {"text typed", [](GuardedForm &f) { QTest::keyClicks(f.amount, QStringLiteral("5")); },
         true},
        {"a pick from a list",
         [](GuardedForm &f) {
             f.kind->setFocus();
             QTest::keyClick(f.kind, Qt::Key_Down);
         },
         true},
        {"text typed in a name box",
         [](GuardedForm &f) { QTest::keyClicks(f.name->lineEdit(), QStringLiteral("x")); }, true},
        {"a check box ticked",
         [](GuardedForm &f) {
             f.sure->setFocus();
             QTest::keyClick(f.sure, Qt::Key_Space);
         },
         true},
        {"a radio button chosen",
         [](GuardedForm &f) {
             f.two->setFocus();
             QTest::keyClick(f.two, Qt::Key_Space);
         },
         true},
        {"a grid cell typed in",
         [](GuardedForm &f) {
             f.cells->setFocus();
             f.cells->setCurrentCell(0, 0);
             QTest::keyClick(f.cells, Qt::Key_F2);
             auto *editor = f.cells->viewport()->findChild<QLineEdit *>();
             ASSERT_NE(editor, nullptr);
             editor->selectAll();
             QTest::keyClicks(editor, QStringLiteral("7"));
             QTest::keyClick(editor, Qt::Key_Return);
             QCoreApplication::sendPostedEvents(); // Enter commits the cell a moment later
             ASSERT_EQ(f.cells->item(0, 0)->text(), QStringLiteral("7"));
         },
         true},
        {"a field that only finds",
         [](GuardedForm &f) { QTest::keyClicks(f.find, QStringLiteral("5")); }, false},
        {"what the screen fills in itself",
         [](GuardedForm &f) {
             f.amount->setText(QStringLiteral("5"));
             f.kind->setCurrentIndex(1);
             f.sure->setChecked(true);
             f.two->setChecked(true);
             f.cells->item(0, 0)->setText(QStringLiteral("9"));
         },
         false},
        {"a row deleted back into the entry", [](GuardedForm &f) { f.holds(f.amount); }, true},
        {"an entry the screen offers to save", [](GuardedForm &f) { f.save->setEnabled(true); },
         true},
        {"a field made after the entry was set up",
         [](GuardedForm &f) { QTest::keyClicks(f.late, QStringLiteral("5")); }, true},
        // What counts is a field that differs from what the screen filled in.
        {"text typed and erased",
         [](GuardedForm &f) {
             QTest::keyClicks(f.amount, QStringLiteral("5"));
             QTest::keyClick(f.amount, Qt::Key_Backspace);
         },
         false},
        {"text the screen filled in, typed over with the same",
         [](GuardedForm &f) {
             f.amount->setText(QStringLiteral("12"));
             f.amount->selectAll();
             QTest::keyClicks(f.amount, QStringLiteral("12"));
         },
         false},
        {"text typed over what the screen filled in",
         [](GuardedForm &f) {
             f.amount->setText(QStringLiteral("12"));
             f.amount->selectAll();
             QTest::keyClicks(f.amount, QStringLiteral("13"));
         },
         true},
        {"text typed, then written over by the screen's check",
         [](GuardedForm &f) {
             QTest::keyClicks(f.amount, QStringLiteral("5"));
             f.amount->setText(QStringLiteral("5.00"));
         },
         true},
        {"text typed and erased, then filled in by the screen",
         [](GuardedForm &f) {
             QTest::keyClicks(f.amount, QStringLiteral("5"));
             QTest::keyClick(f.amount, Qt::Key_Backspace);
             f.amount->setText(QStringLiteral("7"));
         },
         false},
        {"a pick from a list and back",
         [](GuardedForm &f) {
             f.kind->setFocus();
             QTest::keyClick(f.kind, Qt::Key_Down);
             QTest::keyClick(f.kind, Qt::Key_Up);
         },
         false},
        {"text typed in a name box and erased",
         [](GuardedForm &f) {
             QTest::keyClicks(f.name->lineEdit(), QStringLiteral("x"));
             QTest::keyClick(f.name->lineEdit(), Qt::Key_Backspace);
         },
         false},
        {"a check box ticked and unticked",
         [](GuardedForm &f) {
             f.sure->setFocus();
             QTest::keyClick(f.sure, Qt::Key_Space);
             QTest::keyClick(f.sure, Qt::Key_Space);
         },
         false},
        {"the other radio button chosen and the first again",
         [](GuardedForm &f) {
             f.one->setChecked(true);
             f.two->setFocus();
             QTest::keyClick(f.two, Qt::Key_Space);
             f.one->setFocus();
             QTest::keyClick(f.one, Qt::Key_Space);
         },
         false},
        {"the other radio button chosen",
         [](GuardedForm &f) {
             f.one->setChecked(true);
             f.two->setFocus();
             QTest::keyClick(f.two, Qt::Key_Space);
         },
         true},
        {"a grid cell typed in and typed back",
         [](GuardedForm &f) {
             f.cells->setFocus();
             f.cells->setCurrentCell(0, 0);
             for (const QString &typed : {QStringLiteral("7"), QStringLiteral("1")}) {
                 QTest::keyClick(f.cells, Qt::Key_F2);
                 QLineEdit *editor = nullptr; // the one open now, not the one closed before
                 for (QLineEdit *open : f.cells->viewport()->findChildren<QLineEdit *>())
                     if (open->isVisible())
                         editor = open;
                 ASSERT_NE(editor, nullptr);
                 editor->selectAll();
                 QTest::keyClicks(editor, typed);
                 QTest::keyClick(editor, Qt::Key_Return);
                 QCoreApplication::sendPostedEvents();
             }
             ASSERT_EQ(f.cells->item(0, 0)->text(), QStringLiteral("1"));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GuardFixture f;
        c.fill(f.form);
        const QStringList asked = f.escKept();
        if (c.typed) {
            EXPECT_EQ(asked, QStringList{GuardQuestion});
            EXPECT_TRUE(f.form.isVisible());
        } else {
            EXPECT_EQ(asked, QStringList());
            EXPECT_FALSE(f.form.isVisible());
        }
    }
}

// Esc and "เสร็จแล้ว" ask about every entry of the screen; each "ยกเลิก" about its own.
TEST(EntryGuard, CancelAsksAboutItsOwnEntryAndDoneAboutAll)
{
    GuardFixture f;
    QTest::keyClicks(f.form.note, QStringLiteral("n"));
    f.press(f.form.cancel); // the first entry holds nothing: cleared unasked
    EXPECT_EQ(f.messages.shownTexts(), QStringList());
    EXPECT_EQ(f.form.note->text(), QStringLiteral("n"));

    f.messages.queueAnswer(core::Answer::No);
    f.press(f.form.done);
    EXPECT_EQ(f.messages.shownTexts(), QStringList{GuardQuestion});
    EXPECT_TRUE(f.form.isVisible());

    f.messages.clear();
    f.messages.queueAnswer(core::Answer::Yes);
    f.press(f.form.secondCancel);
    EXPECT_EQ(f.messages.shownTexts(), QStringList{GuardQuestion});
    EXPECT_EQ(f.form.note->text(), QString());
    // Nothing typed is left: Done closes at once, accepted.
    f.messages.clear();
    f.press(f.form.done);
    EXPECT_EQ(f.messages.shownTexts(), QStringList());
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
}

// What a screen saves or clears within one entry leaves the other's typing at stake; an entry
// handed back by the dialog's OK closes it unasked.
TEST(EntryGuard, ClearedWithinAnAreaAndHandedBack)
{
    {
        GuardFixture f;
        QTest::keyClicks(f.form.note, QStringLiteral("n"));
        f.form.sure->setFocus();
        QTest::keyClick(f.form.sure, Qt::Key_Space);
        f.form.forget(f.form.entry);
        EXPECT_EQ(f.escKept(), QStringList{GuardQuestion});
        f.form.forget(f.form.second);
        EXPECT_EQ(f.escKept(), QStringList());
    }
    {
        GuardFixture f;
        QTest::keyClicks(f.form.amount, QStringLiteral("5"));
        f.form.entryHandedBack();
        EXPECT_EQ(f.messages.shownTexts(), QStringList());
        EXPECT_EQ(f.form.result(), QDialog::Accepted);
    }
}

// "500" typed, then "ยกเลิก" or "เสร็จแล้ว" (clicked, or reached by Tab): leaving for them
// skips the amount's check. Kept by "ไม่ใช่", the entry is checked as if the amount had been
// left, so "บันทึก" opens for what the screen shows, and the clerk is back in the amount.
TEST(EntryGuard, AnEntryKeptIsCheckedAsItShows)
{
    enum class Leave { ForCancel, ForDone, TabToCancel };
    for (const Leave leave : {Leave::ForCancel, Leave::ForDone, Leave::TabToCancel}) {
        SCOPED_TRACE(int(leave));
        GuardFixture f;
        f.form.amount->setFocus();
        QTest::keyClicks(f.form.amount, QStringLiteral("500"));
        f.messages.queueAnswer(core::Answer::No);
        if (leave == Leave::TabToCancel) {
            f.key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), f.form.cancel);
            f.key(Qt::Key_Space);
        } else {
            f.press(leave == Leave::ForDone ? f.form.done : f.form.cancel);
        }
        EXPECT_EQ(f.messages.shownTexts(), QStringList{GuardQuestion});
        EXPECT_TRUE(f.form.isVisible());
        EXPECT_EQ(f.form.checks, (std::vector<bool>{true, false}));
        EXPECT_EQ(f.form.amount->text(), QStringLiteral("500"));
        EXPECT_TRUE(f.form.save->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f.form.amount);
    }
    // Agreed to: cleared, and nothing is checked.
    GuardFixture f;
    f.form.amount->setFocus();
    QTest::keyClicks(f.form.amount, QStringLiteral("500"));
    f.messages.queueAnswer(core::Answer::Yes);
    f.press(f.form.cancel);
    EXPECT_EQ(f.form.checks, std::vector<bool>{true});
    EXPECT_EQ(f.form.amount->text(), QString());
    EXPECT_FALSE(f.form.save->isEnabled());
}

namespace {

// A pick and what a click on "บันทึก" right after it takes: a list, a name box, a check box
// and two radio buttons, each checked by the screen (its value taken, "บันทึก" opened once
// the field asked for holds something), and an amount whose check refuses "x".
class PickForm : public core::TEntryBrowseForm {
public:
    enum Tag { Amount, Kind, Name, Sure, Choice };

    explicit PickForm(core::GlobalContext &ctx) : core::TEntryBrowseForm(ctx)
    {
        auto *layout = new QVBoxLayout(this);
        amount = add<QLineEdit>(layout, Amount);
        kind = add<QComboBox>(layout, Kind);
        kind->addItems({QString(), QStringLiteral("ก"), QStringLiteral("ข")});
        name = add<QComboBox>(layout, Name);
        name->setEditable(true);
        name->addItems({QString(), QStringLiteral("ค"), QStringLiteral("ง")});
        sure = add<QCheckBox>(layout, Sure);
        sure->setText(QStringLiteral("แน่ใจ"));
        one = add<QRadioButton>(layout, Choice);
        one->setText(QStringLiteral("หนึ่ง"));
        two = add<QRadioButton>(layout, Choice);
        two->setText(QStringLiteral("สอง"));
        one->setChecked(true);
        save = new QPushButton(QStringLiteral("บันทึก"), this);
        save->setAutoDefault(false);
        layout->addWidget(save);
        save->setEnabled(false);
        connect(save, &QPushButton::clicked, this, [this] {
            checkFocusedField();
            saved = taken;
        });
        setUpEntry(this, save, nullptr, {});
    }

    // The field whose value opens "บันทึก".
    int needed = Kind;
    std::vector<int> checked; // the tags checked, in turn
    std::map<int, QString> taken, saved;
    QLineEdit *amount;
    QComboBox *kind, *name;
    QCheckBox *sure;
    QRadioButton *one, *two;
    QPushButton *save;

protected:
    void fieldExit(int tag, bool) override
    {
        checked.push_back(tag);
        if (tag == Amount && amount->text() == QStringLiteral("x")) {
            stayOn(amount);
            return;
        }
        taken[tag] = tag == Amount ? amount->text()
                     : tag == Kind ? kind->currentText()
                     : tag == Name ? name->currentText()
                     : tag == Sure ? QString::number(sure->isChecked())
                                   : QString::number(two->isChecked() ? 2 : 1);
        save->setEnabled(!taken[needed].isEmpty() && taken[needed] != QStringLiteral("0"));
    }

private:
    template <class W> W *add(QVBoxLayout *layout, Tag tag)
    {
        auto *w = new W(this);
        layout->addWidget(w);
        tagField(w, tag);
        return w;
    }
};

struct PickFixture {
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    PickForm form{ctx};

    PickFixture()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    int checks(int tag) const
    {
        return int(std::count(form.checked.begin(), form.checked.end(), tag));
    }
};

} // namespace

// A choice from a drop-down list (by the mouse, or by Enter in the open list), a tick and a
// radio choice (by the mouse or the space bar) are checked at once: "บันทึก" opens without the
// field being left, and a click on it takes what the screen shows. Left unchanged, the field
// is not checked again. Typing, and stepping through a closed list with the arrow keys, are
// checked when the field is left, or when the still grey "บันทึก" is clicked, which then
// takes the click.
TEST(EntryGuard, APickIsCheckedAtOnceAndAClickOnSaveTakesIt)
{
    struct Case {
        const char *what;
        PickForm::Tag field;
        std::function<void(PickForm &)> pick;
        QString shown; // what the field holds then, as its check takes it
        bool atOnce;
    };
    const Case cases[] = {
        {"a list, by the mouse", PickForm::Kind,
         [](PickForm &f) { ASSERT_TRUE(testsupport::PickFromList(f.kind, QStringLiteral("ข"))); },
         QStringLiteral("ข"), true},
        {"a name box, by the mouse", PickForm::Name,
         [](PickForm &f) { ASSERT_TRUE(testsupport::PickFromList(f.name, QStringLiteral("ง"))); },
         QStringLiteral("ง"), true},
        {"a list, by Enter in the open list", PickForm::Kind,
         [](PickForm &f) {
             f.kind->setFocus();
             QTest::keyClick(f.kind, Qt::Key_F4);
             ASSERT_TRUE(f.kind->view()->isVisible());
             QTest::keyClick(f.kind->view(), Qt::Key_Down);
             QTest::keyClick(f.kind->view(), Qt::Key_Return);
         },
         QStringLiteral("ก"), true},
        {"a tick, by the mouse", PickForm::Sure, [](PickForm &f) { testsupport::Click(f.sure); },
         QStringLiteral("1"), true},
        {"a tick, by the space bar", PickForm::Sure,
         [](PickForm &f) {
             f.sure->setFocus();
             QTest::keyClick(f.sure, Qt::Key_Space);
         },
         QStringLiteral("1"), true},
        {"a radio button, by the mouse", PickForm::Choice,
         [](PickForm &f) { testsupport::Click(f.two); }, QStringLiteral("2"), true},
        {"a closed list stepped by the arrow keys", PickForm::Kind,
         [](PickForm &f) {
             f.kind->setFocus();
             QTest::keyClick(f.kind, Qt::Key_Down);
         },
         QStringLiteral("ก"), false},
        {"text typed", PickForm::Amount,
         [](PickForm &f) {
             testsupport::Click(f.amount);
             QTest::keyClicks(f.amount, QStringLiteral("7"));
         },
         QStringLiteral("7"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PickFixture f;
        f.form.needed = c.field;
        c.pick(f.form);
        EXPECT_EQ(f.checks(c.field), c.atOnce ? 1 : 0);
        EXPECT_EQ(f.form.save->isEnabled(), c.atOnce);
        testsupport::Click(f.form.save);
        EXPECT_EQ(f.form.saved[c.field], c.shown);
        EXPECT_EQ(f.checks(c.field), 1) << "checked once, and not again by the save";
        EXPECT_EQ(f.messages.shownTexts(), QStringList());
    }
}

// A check that refuses what a field holds keeps the user there, whether the field is left by
// Tab or by a click on "บันทึก": that click saves nothing. Corrected, the next click saves.
TEST(EntryGuard, AFieldRefusedKeepsTheClickThatLeftIt)
{
    PickFixture f;
    f.form.needed = PickForm::Kind;
    ASSERT_TRUE(testsupport::PickFromList(f.form.kind, QStringLiteral("ก")));
    ASSERT_TRUE(f.form.save->isEnabled());
    testsupport::Click(f.form.amount);
    QTest::keyClicks(f.form.amount, QStringLiteral("x"));
    for (int click = 0; click < 2; ++click) {
        testsupport::Click(f.form.save);
        EXPECT_TRUE(f.form.saved.empty());
        EXPECT_EQ(QApplication::focusWidget(), f.form.amount);
        EXPECT_FALSE(f.form.save->isDown());
    }
    QTest::keyClick(f.form.amount, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.form.amount);
    f.form.amount->selectAll();
    QTest::keyClicks(f.form.amount, QStringLiteral("5"));
    testsupport::Click(f.form.save);
    EXPECT_EQ(f.form.saved[PickForm::Amount], QStringLiteral("5"));
    EXPECT_EQ(f.form.saved[PickForm::Kind], QStringLiteral("ก"));
}
