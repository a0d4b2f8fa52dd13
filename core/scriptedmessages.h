#pragma once

#include "core/messages.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace core {

// A message service for tests: answers come from a queue, and everything shown is
// recorded in order, so a test checks what the user would have seen without any
// modal window. Install it with ScopedMessageService, or use ScriptedMessageScope.
class ScriptedMessages : public MessageService {
public:
    // One thing the user would have seen or heard, in the order it happened.
    struct Event {
        enum class Type { Beep, Message, WaitShown, WaitClosed, PickList, ProgressCreated };
        Type type = Type::Message;
        Beep beep = Beep::Default; // Type::Beep
        ShownMessage message;      // Type::Message; WaitShown: caption and text
        PickRequest pick;          // Type::PickList
    };

    // Records of one progress window created through this service.
    struct ProgressRecord {
        QString title;
        QStringList panels; // the four status panels as last set
        int maximum = 0;
        int position = 0;
        bool visible = false;
        bool started = false;
        bool cancelled = false;
        bool askOnCancel = false; // as the last StartPanel gave it
        bool confirmedCancel = false;
        int startCount = 0;
        int updateCount = 0;
        int escAtUpdate = 0;        // press Esc during this UpdatePanel call (1-based); 0 never
        QStringList titles;         // every title set, in order
        std::vector<int> positions; // every meter position set by UpdatePanel
    };

    // Answers for the next questions (Yes/No and OK/Cancel boxes, in the order asked).
    // Boxes with only an OK button take nothing from the queue.
    void queueAnswer(Answer answer);
    void queueAnswers(std::initializer_list<Answer> answers);
    // Texts the next pick lists return (empty: the user left without a choice).
    void queuePick(const QString &text);
    // Esc is pressed in the next progress window created, seen at its n-th UpdatePanel
    // (a window started with askOnCancel asks then, taking its answer from the queue).
    void pressEscAtUpdate(int n);

    const std::vector<Event> &events() const { return m_events; }
    std::vector<ShownMessage> shown() const; // the boxes only
    QStringList shownTexts() const;          // their texts only
    std::vector<Beep> beeps() const;
    int unansweredQuestions() const { return m_unanswered; } // questions with an empty queue
    int pendingAnswers() const { return int(m_answers.size()); }
    int pendingPicks() const { return int(m_picks.size()); }
    // The progress windows created, oldest first (they outlive the windows).
    const std::vector<std::shared_ptr<ProgressRecord>> &progressWindows() const
    {
        return m_progress;
    }
    void clear(); // forgets what was shown (queues are kept)

    // When a question finds the queue empty it gets this answer (counted as unanswered):
    // the safe one, No or Cancel, unless a test says otherwise.
    void setDefaultAnswer(Answer yesNo, Answer okCancel);

    void beep(Beep kind) override;
    Answer message(const ShownMessage &message) override;
    std::unique_ptr<WaitBox> createWaitBox() override;
    QString pickList(const PickRequest &request) override;
    std::unique_ptr<ProgressWindow> createProgressWindow() override;

private:
    friend class ScriptedWaitBox;
    std::vector<Event> m_events;
    std::deque<Answer> m_answers;
    std::deque<QString> m_picks;
    std::vector<std::shared_ptr<ProgressRecord>> m_progress;
    int m_nextEscAt = 0;
    int m_unanswered = 0;
    Answer m_defaultYesNo = Answer::No;
    Answer m_defaultOkCancel = Answer::Cancel;
};

// A scripted service installed for the lifetime of the object.
class ScriptedMessageScope : public ScriptedMessages {
public:
    ScriptedMessageScope() : m_scope(*this) {}

private:
    ScopedMessageService m_scope;
};

} // namespace core
