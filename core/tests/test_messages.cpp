/*
 * Tests the message-box layer through a scripted MessageService. ScriptedMessageScope swaps in a
 * recorder that logs beeps, boxes, wait boxes and progress windows as one ordered event list, and
 * hands queued answers and picks to the code under test. The box family is parameterised over each
 * helper to pin its kind, buttons and warning beep. Further tests check the order of answers, the
 * fallback answers when none or the wrong kind is queued, the nesting of service scopes, the real
 * factories, and the recorded behaviour of progress windows and picks.
 */
#include "core/messages.h"
#include "core/forms/qvmessage.h"
#include "core/scriptedmessages.h"
#include "core/forms/workingform.h"

#include <gtest/gtest.h>

#include <functional>

using namespace core;

namespace {

// One row of the box table: the helper to call, the kind and buttons its recorded message must
// carry, and whether a warning beep is logged just before it.
struct BoxCase {
    const char *name;
    std::function<void(const QString &)> show;
    MessageKind kind;
    Buttons buttons;
    bool beepsFirst;
};

class BoxFamily : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxFamily, ShowsItsIconButtonsAndBeepsOnlyWhereDue)
{
    const BoxCase &c = GetParam();
    ScriptedMessageScope script;
    script.queueAnswer(Answer::Yes); // questions take it; OK-only boxes must leave it
    c.show(QStringLiteral("ข้อความทดสอบ"));

    const auto &events = script.events();
    // Events are logged in call order, so a beeping box yields two events, the beep first and the
    // message last.
    ASSERT_EQ(events.size(), c.beepsFirst ? 2u : 1u);
    if (c.beepsFirst) {
        EXPECT_EQ(events[0].type, ScriptedMessages::Event::Type::Beep);
        EXPECT_EQ(events[0].beep, Beep::Warning);
    }
    const auto &box = events.back();
    ASSERT_EQ(box.type, ScriptedMessages::Event::Type::Message);
    EXPECT_EQ(box.message.kind, c.kind);
    EXPECT_EQ(box.message.buttons, c.buttons);
    EXPECT_EQ(box.message.text, QStringLiteral("ข้อความทดสอบ"));
    // One Yes is queued in every case. Question boxes use it up, leaving 0 pending, while OK-only
    // boxes leave it at 1.
    EXPECT_EQ(script.pendingAnswers(), c.buttons == Buttons::Ok ? 1 : 0);
}

// The last argument names each instance after BoxCase::name, so a failing case reports its row by
// that name.
INSTANTIATE_TEST_SUITE_P(
    Messages, BoxFamily,
    ::testing::Values(BoxCase{"Error", [](const QString &t) { ErrorBox(t); }, MessageKind::Error,
                              Buttons::Ok, true},
                      BoxCase{"Error2", [](const QString &t) { ErrorBox2(t); }, MessageKind::Error,
                              Buttons::Ok, true},
                      BoxCase{"Warning", [](const QString &t) { WarningBox(t); },
                              MessageKind::Warning, Buttons::Ok, true},
                      BoxCase{"Info", [](const QString &t) { InfoBox(t); },
                              MessageKind::Information, Buttons::Ok, false},
                      BoxCase{"Confirm", [](const QString &t) { ConfirmBox(t); },
                              MessageKind::Question, Buttons::YesNo, false},
                      BoxCase{"ConfirmOkCancel", [](const QString &t) { ConfirmOkCancelBox(t); },
                              MessageKind::Question, Buttons::OkCancel, false},
                      BoxCase{"Plain", [](const QString &t) { PlainBox(t); }, MessageKind::Plain,
                              Buttons::Ok, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Questions, ReturnTheScriptedAnswersInOrder)
{
    ScriptedMessageScope script;
    script.queueAnswers({Answer::Yes, Answer::No, Answer::Ok, Answer::Cancel});
    EXPECT_EQ(ConfirmBox(QStringLiteral("1")), Answer::Yes);
    EXPECT_EQ(ConfirmBox(QStringLiteral("2")), Answer::No);
    EXPECT_EQ(ConfirmOkCancelBox(QStringLiteral("3")), Answer::Ok);
    EXPECT_EQ(ConfirmOkCancelBox(QStringLiteral("4")), Answer::Cancel);
    // shownTexts lists the text of each box in the order the boxes were shown.
    EXPECT_EQ(script.shownTexts(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(script.unansweredQuestions(), 0);
    EXPECT_TRUE(script.beeps().empty());
}

TEST(Questions, UnscriptedQuestionGetsTheSafeAnswerAndIsCounted)
{
    ScriptedMessageScope script;
    // With nothing queued, a Yes/No question reads as No and an OK/Cancel question as Cancel.
    // Confirmed also asks a question, which brings the unanswered count to 3.
    EXPECT_EQ(ConfirmBox(QStringLiteral("ลบ?")), Answer::No);
    EXPECT_EQ(ConfirmOkCancelBox(QStringLiteral("ต่อ?")), Answer::Cancel);
    EXPECT_FALSE(Confirmed(QStringLiteral("ลบ?")));
    EXPECT_EQ(script.unansweredQuestions(), 3);
}

TEST(Questions, AnswerOfTheWrongKindNeverReadsAsConsent)
{
    // A script slip (OK queued for a Yes/No question) must not turn into a Yes.
    ScriptedMessageScope script;
    script.queueAnswers({Answer::Ok, Answer::Yes});
    // Answers are taken in order. The queued Ok meets the Yes/No question and reads as No, and the
    // Yes that follows meets the OK/Cancel question and reads as Cancel.
    EXPECT_EQ(ConfirmBox(QStringLiteral("?")), Answer::No);
    EXPECT_EQ(ConfirmOkCancelBox(QStringLiteral("?")), Answer::Cancel);
}

TEST(Service, ScopesNestAndRestoreTheOuterService)
{
    ScriptedMessages outer;
    ScriptedMessages inner;
    {
        // Each scope installs its service for its lifetime. The box inside b goes to inner, and
        // once b ends the next box goes to outer again.
        ScopedMessageService a(outer);
        {
            ScopedMessageService b(inner);
            InfoBox(QStringLiteral("ใน"));
        }
        InfoBox(QStringLiteral("นอก"));
    }
    EXPECT_EQ(inner.shownTexts(), QStringList{QStringLiteral("ใน")});
    EXPECT_EQ(outer.shownTexts(), QStringList{QStringLiteral("นอก")});
    // After both scopes end, the global service is no longer outer.
    EXPECT_NE(&messages(), static_cast<MessageService *>(&outer));
}

TEST(Service, RealServiceMakesTheRealForms)
{
    // Only the factories: the modal boxes are never opened in a test.
    auto wait = messages().createWaitBox();
    auto progress = messages().createProgressWindow();
    // Outside any scripted scope, messages() builds a TQvBox for a wait box and a TWorking for a
    // progress window.
    EXPECT_NE(dynamic_cast<TQvBox *>(wait.get()), nullptr);
    EXPECT_NE(dynamic_cast<TWorking *>(progress.get()), nullptr);
}

TEST(Scripted, WaitBoxIsRecordedInOrderWithMessages)
{
    ScriptedMessageScope script;
    {
        auto box = messages().createWaitBox();
        // ShowMessage takes the caption first and the text second, as the recorded fields below
        // confirm.
        box->ShowMessage(QStringLiteral("กรุณารอสักครู่..."), QStringLiteral("กำลังทำงาน"));
        InfoBox(QStringLiteral("ระหว่างรอ"));
        box->CloseMessage();
    }
    using T = ScriptedMessages::Event::Type;
    const auto &e = script.events();
    // The wait box's show and close bracket the info box in the same event list: shown, message,
    // closed.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, T::WaitShown);
    EXPECT_EQ(e[0].message.caption, QStringLiteral("กรุณารอสักครู่..."));
    EXPECT_EQ(e[0].message.text, QStringLiteral("กำลังทำงาน"));
    EXPECT_EQ(e[1].type, T::Message);
    EXPECT_EQ(e[2].type, T::WaitClosed);
}

TEST(Scripted, ProgressWindowCancelsAtTheScriptedUpdateAndRestartClearsIt)
{
    ScriptedMessageScope script;
    // Escape is scripted for update 2: the first update leaves the window running and the second
    // reports Cancelled.
    script.pressEscAtUpdate(2);
    auto window = messages().createProgressWindow();
    window->StartPanel({}, QStringLiteral("F1"), QStringLiteral("U1"), QStringLiteral("7"),
                       QStringLiteral("คำนวณ"), 10);
    EXPECT_TRUE(window->Started());
    window->UpdatePanel({}, {}, {}, {}, 1);
    EXPECT_FALSE(window->Cancelled());
    window->UpdatePanel({}, {}, {}, {}, 2);
    EXPECT_TRUE(window->Cancelled());
    window->ClosePanel();
    // Cancelled stays set through ClosePanel; only the next StartPanel clears it.
    EXPECT_TRUE(window->Cancelled());
    window->StartPanel({}, {}, {}, {}, QStringLiteral("ใหม่"), 5);
    EXPECT_FALSE(window->Cancelled());

    // The single window keeps one record, which counts both starts and keeps each title in the
    // order given.
    ASSERT_EQ(script.progressWindows().size(), 1u);
    const auto &record = *script.progressWindows().front();
    EXPECT_EQ(record.startCount, 2);
    EXPECT_EQ(record.panels.first(), QStringLiteral("สถานที่: ส่วนกลาง"));
    EXPECT_EQ(record.titles, (QStringList{QStringLiteral("คำนวณ"), QStringLiteral("ใหม่")}));
    // The record still reads as visible after the close and the second start.
    EXPECT_TRUE(record.visible);
}

TEST(Scripted, PickFromMissingTableWarnsWithTheFieldNameAndOpensNoList)
{
    ScriptedMessageScope script;
    script.queuePick(QStringLiteral("ไม่ควรถูกใช้"));
    PickRequest request;
    request.fieldName = QStringLiteral("Name");
    // A request that names only a field and no table returns an empty pick. It shows one warning
    // naming the field, beeps Warning, and never takes the queued pick.
    EXPECT_TRUE(PickFromTable(request).isEmpty());
    EXPECT_EQ(script.shownTexts(), QStringList{QStringLiteral("ไม่มีข้อมูลในฟิลด์ Name ให้เลือกครับ !!!")});
    EXPECT_EQ(script.beeps(), std::vector<Beep>{Beep::Warning});
    EXPECT_EQ(script.pendingPicks(), 1);
}

} // namespace
