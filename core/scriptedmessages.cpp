/*
 * Implements the test message service. Every beep, box, pick list, wait box and progress window
 * becomes an entry in one ordered event list, while answers and picks are taken front-first from
 * their queues; an empty queue falls back to a default and counts the miss. Wait boxes write
 * straight into their owner's event list through the friend declaration, so they must not outlive
 * the service. Progress windows instead share a ProgressRecord with the service, which keeps the
 * record after the window is gone. An Esc press armed by pressEscAtUpdate goes only to the next
 * window created.
 */
#include "core/scriptedmessages.h"

#include "db/table.h"

namespace core {

// The wait box of the scripted service: records its showing and closing.
class ScriptedWaitBox : public WaitBox {
public:
    // Holds a reference to the owner, so events land in the same list the test reads.
    explicit ScriptedWaitBox(ScriptedMessages &owner) : m_owner(owner) {}
    // Puts the caption and text in the event's message slot under the WaitShown type; shown()
    // skips them because it keeps only Message events.
    void ShowMessage(const QString &caption, const QString &text) override
    {
        ScriptedMessages::Event event;
        event.type = ScriptedMessages::Event::Type::WaitShown;
        event.message.caption = caption;
        event.message.text = text;
        m_owner.m_events.push_back(event);
    }
    // A separate event, so a test can see whether a wait box was closed and where that happened
    // relative to other messages.
    void CloseMessage() override
    {
        ScriptedMessages::Event event;
        event.type = ScriptedMessages::Event::Type::WaitClosed;
        m_owner.m_events.push_back(event);
    }

private:
    ScriptedMessages &m_owner;
};

namespace {

// The progress window of the scripted service: keeps its state in a record the test
// reads after the window is gone, and presses Esc where the script says.
class ScriptedProgress : public ProgressWindow {
public:
    // The record is shared with the service's list, so its state stays readable after this window
    // is destroyed.
    explicit ScriptedProgress(std::shared_ptr<ScriptedMessages::ProgressRecord> record)
        : m_record(std::move(record))
    {
    }
    // Starting resets the meter and clears any earlier cancel, so a restarted window is no longer
    // cancelled; startCount shows how many starts there were. askOnCancel is kept for the Esc
    // press in UpdatePanel.
    void StartPanel(const QString &site, const QString &farm, const QString &unit,
                    const QString &idText, const QString &title, int max,
                    bool askOnCancel = false) override
    {
        ChangeTitle(title);
        setPanels(site, farm, unit, idText);
        m_record->maximum = max;
        m_record->position = 0;
        m_record->started = true;
        m_record->cancelled = false;
        m_record->confirmedCancel = false;
        m_record->askOnCancel = askOnCancel;
        m_record->visible = true;
        ++m_record->startCount;
    }
    void UpdatePanel(const QString &site, const QString &farm, const QString &unit,
                     const QString &idText, int position) override
    {
        setPanels(site, farm, unit, idText);
        m_record->position = position;
        m_record->positions.push_back(position);
        ++m_record->updateCount;
        // Fires once, on the update whose 1-based count equals escAtUpdate: with 3, the third call
        // sets the flags, and 0 never matches because counting starts at 1. StartPanel does not
        // reset updateCount, so the count runs on across restarts.
        if (m_record->escAtUpdate > 0 && m_record->updateCount == m_record->escAtUpdate) {
            const CancelFlags flags = escPressed(m_record->askOnCancel);
            m_record->cancelled = flags.cancelled;
            m_record->confirmedCancel = flags.confirmed;
        }
    }
    // Every title also goes into titles, including the one StartPanel sets, so the history keeps
    // each restart.
    void ChangeTitle(const QString &text) override
    {
        m_record->title = text;
        m_record->titles << text;
    }
    // Resets only the meter: the cancel flags, updateCount and the positions history stay as they
    // are.
    void ResetMeter(int max) override
    {
        m_record->position = 0;
        m_record->maximum = max;
    }
    // Only hides the window; Started and the cancel flags keep reporting their last values.
    void ClosePanel() override { m_record->visible = false; }
    bool Started() const override { return m_record->started; }
    bool Cancelled() const override { return m_record->cancelled; }
    bool ConfirmedCancel() const override { return m_record->confirmedCancel; }

private:
    void setPanels(const QString &site, const QString &farm, const QString &unit,
                   const QString &idText)
    {
        m_record->panels = panelTexts(site, farm, unit, idText);
    }

    std::shared_ptr<ScriptedMessages::ProgressRecord> m_record;
};

} // namespace

void ScriptedMessages::queueAnswer(Answer answer)
{
    m_answers.push_back(answer);
}

void ScriptedMessages::queueAnswers(std::initializer_list<Answer> answers)
{
    // Appended in list order, after any answers already waiting.
    for (Answer answer : answers)
        m_answers.push_back(answer);
}

void ScriptedMessages::queuePick(const QString &text)
{
    m_picks.push_back(text);
}

// Arms only the next window: createProgressWindow copies the value and sets it back to 0.
void ScriptedMessages::pressEscAtUpdate(int n)
{
    m_nextEscAt = n;
}

// Filters the event list, so the boxes keep their relative order and everything else is left out.
std::vector<ShownMessage> ScriptedMessages::shown() const
{
    std::vector<ShownMessage> result;
    for (const Event &event : m_events)
        if (event.type == Event::Type::Message)
            result.push_back(event.message);
    return result;
}

QStringList ScriptedMessages::shownTexts() const
{
    QStringList result;
    for (const ShownMessage &message : shown())
        result << message.text;
    return result;
}

std::vector<Beep> ScriptedMessages::beeps() const
{
    std::vector<Beep> result;
    for (const Event &event : m_events)
        if (event.type == Event::Type::Beep)
            result.push_back(event.beep);
    return result;
}

// Answers, picks, default answers and an armed Esc press survive this call. Windows that still
// exist keep their own records, but those records leave progressWindows().
void ScriptedMessages::clear()
{
    m_events.clear();
    m_progress.clear();
    m_unanswered = 0;
}

void ScriptedMessages::setDefaultAnswer(Answer yesNo, Answer okCancel)
{
    m_defaultYesNo = yesNo;
    m_defaultOkCancel = okCancel;
}

void ScriptedMessages::beep(Beep kind)
{
    Event event;
    event.type = Event::Type::Beep;
    event.beep = kind;
    m_events.push_back(event);
}

// The box is recorded before an answer is chosen, so unanswered boxes still show up. OK-only boxes
// never consume an answer. With an empty queue, YesNo boxes get the Yes/No default and every other
// button set gets the OK/Cancel default.
Answer ScriptedMessages::message(const ShownMessage &message)
{
    Event event;
    event.type = Event::Type::Message;
    event.message = message;
    m_events.push_back(event);
    if (message.buttons == Buttons::Ok)
        return Answer::Ok;
    if (m_answers.empty()) {
        ++m_unanswered;
        return message.buttons == Buttons::YesNo ? m_defaultYesNo : m_defaultOkCancel;
    }
    Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::unique_ptr<WaitBox> ScriptedMessages::createWaitBox()
{
    return std::make_unique<ScriptedWaitBox>(*this);
}

QString ScriptedMessages::pickList(const PickRequest &request)
{
    Event event;
    event.type = Event::Type::PickList;
    event.pick = request;
    m_events.push_back(event);
    // An empty pick queue gives an empty text, which callers read as the user leaving the list,
    // and counts as unanswered.
    if (m_picks.empty()) {
        ++m_unanswered;
        return {};
    }
    QString text = m_picks.front();
    m_picks.pop_front();
    // As the real list does, leave the caller's table on the picked row.
    if (!text.isEmpty() && request.table && request.table->isOpen()) {
        const QVariantList key{text};
        // Tries an exact match first and retries without case only if that fails; if both fail,
        // the table stays where it was.
        if (!request.table->locate(request.fieldName, key))
            request.table->locate(request.fieldName, key, db::LocateOption::CaseInsensitive);
    }
    return text;
}

std::unique_ptr<ProgressWindow> ScriptedMessages::createProgressWindow()
{
    // Every window gets a fresh record, so the records of earlier windows stay untouched.
    auto record = std::make_shared<ProgressRecord>();
    record->escAtUpdate = m_nextEscAt;
    m_nextEscAt = 0;
    m_progress.push_back(record);
    Event event;
    event.type = Event::Type::ProgressCreated;
    m_events.push_back(event);
    return std::make_unique<ScriptedProgress>(record);
}

} // namespace core
