#include "core/messages.h"

#include "core/picklistform.h"
#include "core/product.h"
#include "core/qvmessage.h"
#include "core/workingform.h"
#include "db/table.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

namespace core {

namespace {

// The service of the running program: Qt's standard message dialog and our own small
// forms. Without a widget application (a command-line tool) boxes go to standard error
// and questions take the safe answer, so nothing crashes for want of a screen.
class RealMessageService : public MessageService {
public:
    void beep(Beep) override
    {
        if (hasWidgets())
            QApplication::beep();
    }

    Answer message(const ShownMessage &message) override
    {
        if (!hasWidgets()) {
            QTextStream(stderr) << message.text << Qt::endl;
            return message.buttons == Buttons::Ok      ? Answer::Ok
                   : message.buttons == Buttons::YesNo ? Answer::No
                                                       : Answer::Cancel;
        }
        QMessageBox box(iconOf(message.kind),
                        message.caption.isEmpty() ? productCaption() : message.caption,
                        message.text, buttonsOf(message.buttons), QApplication::activeWindow());
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // Closing a question with the window's close button counts as its negative.
            if (message.buttons == Buttons::YesNo && box.clickedButton() == nullptr)
                return Answer::No;
            return message.buttons == Buttons::OkCancel && box.clickedButton() == nullptr
                       ? Answer::Cancel
                       : Answer::Ok;
        }
    }

    std::unique_ptr<WaitBox> createWaitBox() override
    {
        if (!hasWidgets())
            return std::make_unique<SilentWaitBox>();
        return std::make_unique<TQvBox>();
    }

    QString pickList(const PickRequest &request) override
    {
        if (!hasWidgets())
            return {};
        return TPickList::run(request);
    }

    std::unique_ptr<ProgressWindow> createProgressWindow() override
    {
        if (!hasWidgets())
            return std::make_unique<SilentProgress>();
        return std::make_unique<TWorking>();
    }

private:
    // A wait box for programs without a screen.
    class SilentWaitBox : public WaitBox {
    public:
        void ShowMessage(const QString &, const QString &) override {}
        void CloseMessage() override {}
    };

    // A progress window for programs without a screen: keeps the flags only.
    class SilentProgress : public ProgressWindow {
    public:
        void StartPanel(const QString &, const QString &, const QString &, const QString &,
                        const QString &, int) override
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

    private:
        bool m_started = false;
        bool m_cancelled = false;
    };

    static bool hasWidgets() { return qobject_cast<QApplication *>(QCoreApplication::instance()); }

    static QMessageBox::Icon iconOf(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Question:
            return QMessageBox::Question;
        case MessageKind::Plain:
            break;
        }
        return QMessageBox::NoIcon;
    }

    static QMessageBox::StandardButtons buttonsOf(Buttons buttons)
    {
        switch (buttons) {
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::Ok:
            break;
        }
        return QMessageBox::Ok;
    }
};

MessageService *g_override = nullptr;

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
    return {QStringLiteral("สถานที่: ") + (site.isEmpty() ? QStringLiteral("ส่วนกลาง") : site),
            QStringLiteral("ฟาร์ม: ") + farm, QStringLiteral("ยูนิต: ") + unit,
            QStringLiteral("เบอร์ID: ") + idText};
}

MessageService &messages()
{
    static RealMessageService real;
    return g_override ? *g_override : real;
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
    return show(MessageKind::Question, Buttons::YesNo, text) == Answer::Yes ? Answer::Yes
                                                                            : Answer::No;
}

Answer ConfirmOkCancelBox(const QString &text)
{
    return show(MessageKind::Question, Buttons::OkCancel, text) == Answer::Ok ? Answer::Ok
                                                                              : Answer::Cancel;
}

void PlainBox(const QString &text)
{
    show(MessageKind::Plain, Buttons::Ok, text);
}

QString PickFromTable(const PickRequest &request)
{
    if (!request.table || !request.table->isOpen() || request.table->isEmpty()) {
        WarningBox(QStringLiteral("ไม่มีข้อมูลในฟิลด์ ") + request.fieldName +
                   QStringLiteral(" ให้เลือกครับ !!!"));
        return {};
    }
    return messages().pickList(request);
}

} // namespace core
