#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Table;
}

// Every message box, question, beep, wait box, pick list and progress window of the
// system goes through one MessageService. The program uses the real one (Qt dialogs and
// our small forms, installed at start by core/forms/formservices.h); a test installs a
// ScriptedMessages (core/scriptedmessages.h) with ScopedMessageService, scripts the answers
// and reads what was shown. No code outside this service opens a message dialog of its own.
namespace core {

// Beep kinds: the warning (exclamation) sound before error and warning boxes and
// refusals, the error sound before some failure reports, and the default beep for a
// dropped key.
enum class Beep { Warning, Error, Question, Default };

// The icon of a box; Plain has none.
enum class MessageKind { Error, Warning, Information, Question, Plain };

enum class Buttons { Ok, YesNo, OkCancel };

enum class Answer { Ok, Cancel, Yes, No };

// One box as shown: the test's view of a message.
struct ShownMessage {
    MessageKind kind = MessageKind::Information;
    QString caption; // empty: the product caption
    QString text;
    Buttons buttons = Buttons::Ok;
    // The button Enter presses: a question whose Yes throws data away or replaces it
    // defaults to its negative, so Enter alone never discards.
    bool defaultNegative = false;
};

// The small modeless "please wait" window with one line of text. Callers create it,
// show it while they work on the same thread, and close it.
class WaitBox {
public:
    virtual ~WaitBox() = default;
    // Sets the caption and the text, shows the window without making it modal and
    // repaints it at once.
    virtual void ShowMessage(const QString &caption, const QString &text) = 0;
    // Hides the window and lets the application process its pending events.
    virtual void CloseMessage() = 0;
};

// The non-modal progress window driven by long computations. The computation tests
// Cancelled() between its steps; Esc sets it, seen when UpdatePanel processes events.
// A window started with askOnCancel asks first: Esc then stops the run only when the user
// answers Yes, and ConfirmedCancel() keeps that answer.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Sets title, the four panels and the meter (0..max at 0); sets started, clears
    // cancelled and confirmed cancel; shows the window.
    virtual void StartPanel(const QString &site, const QString &farm, const QString &unit,
                            const QString &idText, const QString &title, int max,
                            bool askOnCancel = false) = 0;
    // Sets the four panels, moves the meter and processes pending events.
    virtual void UpdatePanel(const QString &site, const QString &farm, const QString &unit,
                             const QString &idText, int position) = 0;
    virtual void ChangeTitle(const QString &text) = 0;
    // Meter to 0 first, then the new maximum.
    virtual void ResetMeter(int max) = 0;
    // Hides the window; the flags keep their values.
    virtual void ClosePanel() = 0;
    virtual bool Started() const = 0;
    virtual bool Cancelled() const = 0;
    virtual bool ConfirmedCancel() const = 0;

    // The four status panel texts for a site (empty: the central site), farm, unit, ID.
    static QStringList panelTexts(const QString &site, const QString &farm, const QString &unit,
                                  const QString &idText);

    struct CancelFlags {
        bool cancelled = false;
        bool confirmed = false;
    };
    // What Esc does to the flags: without `ask` it cancels at once; with it, it sounds the
    // warning beep and asks CancelQuestion (Yes, No), and only Yes cancels (and confirms).
    static CancelFlags escPressed(bool ask);
    static const QString CancelQuestion;
};

// Arguments of the pick list: a modal list over one field of the caller's table.
struct PickRequest {
    int left = 0;
    int top = 0;
    int height = 186;
    int width = 162;
    bool exactCase = false;
    bool canCancel = true;
    QString fieldName;
    db::Table *table = nullptr; // the caller's table, left on the picked row
    QString value;              // the text to start from (put into the search edit)
};

// The one channel to the user. Implementations: the real one (dialogs) and
// ScriptedMessages for tests.
class MessageService {
public:
    virtual ~MessageService() = default;

    virtual void beep(Beep kind) = 0;
    // Shows a modal box and returns the button pressed: Ok for Buttons::Ok; Yes or No;
    // Ok or Cancel. Does not beep: the free functions below add the beep where due.
    virtual Answer message(const ShownMessage &message) = 0;
    virtual std::unique_ptr<WaitBox> createWaitBox() = 0;
    // The modal pick list over a table that has rows (PickFromTable below checks that).
    // Returns the picked text, empty when the user left without a choice.
    virtual QString pickList(const PickRequest &request) = 0;
    virtual std::unique_ptr<ProgressWindow> createProgressWindow() = 0;
};

// The service of a program without a screen: boxes go to standard error, questions take
// the safe answer (No, Cancel), pick lists answer nothing, and the wait box and progress
// window only keep their flags.
class ConsoleMessageService : public MessageService {
public:
    void beep(Beep kind) override;
    Answer message(const ShownMessage &message) override;
    std::unique_ptr<WaitBox> createWaitBox() override;
    QString pickList(const PickRequest &request) override;
    std::unique_ptr<ProgressWindow> createProgressWindow() override;
};

// The service in force: the innermost ScopedMessageService, else the default one.
MessageService &messages();

// The default service: the one with dialogs once the forms library installed it, else a
// ConsoleMessageService. nullptr puts the console one back.
void setDefaultMessageService(MessageService *service);

// Installs a service (a test's scripted one) for the lifetime of this object.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService &service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService &) = delete;
    ScopedMessageService &operator=(const ScopedMessageService &) = delete;

private:
    MessageService *m_previous;
};

// The message-box family. Error and warning boxes beep (warning sound) first;
// information and confirmation boxes do not.
void ErrorBox(const QString &text);
// The error box after the error sound (where a routine sounds the error, not the warning).
void ErrorSoundBox(const QString &text);
void ErrorBox2(const QString &text); // the same box, offered to report and tool forms
void WarningBox(const QString &text);
void InfoBox(const QString &text);
Answer ConfirmBox(const QString &text);         // Yes or No
Answer ConfirmOkCancelBox(const QString &text); // Ok or Cancel
void PlainBox(const QString &text);             // no icon, no beep, OK
inline bool Confirmed(const QString &text)
{
    return ConfirmBox(text) == Answer::Yes;
}
// A question whose Yes throws typed or saved data away or replaces it: "ไม่ใช่" is its
// default button.
bool ConfirmedDiscard(const QString &text);
// The same question of typed work not yet saved, asked as every entry screen asks it.
bool ConfirmedDiscardOfTyped();

// The pick list. An empty (or missing) table shows the warning naming the field and
// returns empty without opening the list. Returns the picked text or empty.
QString PickFromTable(const PickRequest &request);

} // namespace core
