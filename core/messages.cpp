/*
 * Routes every box, beep, wait box, pick list and progress window to one service: messages() takes
 * the innermost scoped override, else the installed default, else a console service held in a
 * function-local static. The free box functions sound the beep due, build a ShownMessage and hand
 * it to that service. The console service writes text to standard error and answers with the
 * negative button, and its wait box and progress window do nothing but keep flags.
 * ScopedMessageService saves and restores the override pointer, so nested scopes must end in the
 * reverse order of their start.
 */
#include "core/messages.h"

#include "db/table.h"

#include <QTextStream>

namespace core {

namespace {

// A wait box for programs without a screen.
class SilentWaitBox : public WaitBox {
public:
    void ShowMessage(const QString &, const QString &) override {}
    void CloseMessage() override {}
};

// A progress window for programs without a screen: keeps the flags only.
class SilentProgress : public ProgressWindow {
public:
    // Only this method writes m_cancelled, so Cancelled() stays false and a computation run under
    // this window is never cancelled.
    void StartPanel(const QString &, const QString &, const QString &, const QString &,
                    const QString &, int, bool = false) override
    {
        m_started = true;
        m_cancelled = false;
    }
    void UpdatePanel(const QString &, const QString &, const QString &, const QString &,
                     int) override
    {
    }
    void ChangeTitle(const QString &) override {}
    void ResetMeter(int) override {}
    void ClosePanel() override {}
    bool Started() const override { return m_started; }
    bool Cancelled() const override { return m_cancelled; }
    bool ConfirmedCancel() const override { return false; }

private:
    bool m_started = false;
    bool m_cancelled = false;
};

// Both start null; g_default changes only through setDefaultMessageService, g_override only
// through ScopedMessageService.
MessageService *g_default = nullptr;
MessageService *g_override = nullptr;

// Leaves the caption empty (the product caption) and defaultNegative false; it never beeps, so
// callers beep first where due.
Answer show(MessageKind kind, Buttons buttons, const QString &text)
{
    ShownMessage message;
    message.kind = kind;
    message.text = text;
    message.buttons = buttons;
    return messages().message(message);
}

} // namespace

QStringList ProgressWindow::panelTexts(const QString &site, const QString &farm,
                                       const QString &unit, const QString &idText)
{
    // An empty site reads as the central site, e.g. ("", "F1", "U2", "7") gives "สถานที่:
    // ส่วนกลาง" followed by the farm, unit and ID texts.
    return {QStringLiteral("สถานที่: ") + (site.isEmpty() ? QStringLiteral("ส่วนกลาง") : site),
            QStringLiteral("ฟาร์ม: ") + farm, QStringLiteral("ยูนิต: ") + unit,
            QStringLiteral("เบอร์ID: ") + idText};
}

const QString ProgressWindow::CancelQuestion = QStringLiteral("ต้องการยกเลิกการทำงานใช่ หรือ ไม่ใช่ ?");

ProgressWindow::CancelFlags ProgressWindow::escPressed(bool ask)
{
    // Without asking, Esc cancels but nothing is confirmed; with asking, No returns both flags
    // false.
    if (!ask)
        return {true, false};
    messages().beep(Beep::Warning);
    const bool yes = Confirmed(CancelQuestion);
    return {yes, yes};
}

void ConsoleMessageService::beep(Beep) {}

Answer ConsoleMessageService::message(const ShownMessage &message)
{
    QTextStream(stderr) << message.text << Qt::endl;
    // Each button set maps to its safe answer: Ok to Ok, YesNo to No, OkCancel to Cancel.
    return message.buttons == Buttons::Ok      ? Answer::Ok
           : message.buttons == Buttons::YesNo ? Answer::No
                                               : Answer::Cancel;
}

std::unique_ptr<WaitBox> ConsoleMessageService::createWaitBox()
{
    return std::make_unique<SilentWaitBox>();
}

QString ConsoleMessageService::pickList(const PickRequest &)
{
    return {};
}

std::unique_ptr<ProgressWindow> ConsoleMessageService::createProgressWindow()
{
    return std::make_unique<SilentProgress>();
}

MessageService &messages()
{
    // Built on the first call, so a service exists even before any default is installed.
    static ConsoleMessageService console;
    if (g_override)
        return *g_override;
    return g_default ? *g_default : console;
}

void setDefaultMessageService(MessageService *service)
{
    g_default = service;
}

ScopedMessageService::ScopedMessageService(MessageService &service) : m_previous(g_override)
{
    g_override = &service;
}

ScopedMessageService::~ScopedMessageService()
{
    g_override = m_previous;
}

void ErrorBox(const QString &text)
{
    messages().beep(Beep::Warning);
    show(MessageKind::Error, Buttons::Ok, text);
}

void ErrorSoundBox(const QString &text)
{
    messages().beep(Beep::Error);
    show(MessageKind::Error, Buttons::Ok, text);
}

void ErrorBox2(const QString &text)
{
    ErrorBox(text);
}

void WarningBox(const QString &text)
{
    messages().beep(Beep::Warning);
    show(MessageKind::Warning, Buttons::Ok, text);
}

void InfoBox(const QString &text)
{
    show(MessageKind::Information, Buttons::Ok, text);
}

Answer ConfirmBox(const QString &text)
{
    // Any answer other than Yes becomes No, so the result is always one of the two.
    return show(MessageKind::Question, Buttons::YesNo, text) == Answer::Yes ? Answer::Yes
                                                                            : Answer::No;
}

bool ConfirmedDiscard(const QString &text)
{
    ShownMessage message;
    message.kind = MessageKind::Question;
    message.text = text;
    message.buttons = Buttons::YesNo;
    // With the negative default, Enter alone answers No.
    message.defaultNegative = true;
    return messages().message(message) == Answer::Yes;
}

bool ConfirmedDiscardOfTyped()
{
    return ConfirmedDiscard(QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกหรือไม่ ?"));
}

Answer ConfirmOkCancelBox(const QString &text)
{
    // Any answer other than Ok becomes Cancel.
    return show(MessageKind::Question, Buttons::OkCancel, text) == Answer::Ok ? Answer::Ok
                                                                              : Answer::Cancel;
}

void PlainBox(const QString &text)
{
    show(MessageKind::Plain, Buttons::Ok, text);
}

QString PickFromTable(const PickRequest &request)
{
    // A null, closed or empty table gets the warning naming the field and returns empty; pickList
    // is never reached.
    if (!request.table || !request.table->isOpen() || request.table->isEmpty()) {
        WarningBox(QStringLiteral("ไม่มีข้อมูลในฟิลด์ ") + request.fieldName +
                   QStringLiteral(" ให้เลือกครับ !!!"));
        return {};
    }
    return messages().pickList(request);
}

} // namespace core
