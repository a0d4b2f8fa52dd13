/*
 * Provides the message service and repair view for the widget program. Each method of
 * RealMessageService first checks for a QApplication and falls back to the ConsoleMessageService
 * behaviour when there is none. FormRepairView passes repair progress to the progress window and,
 * while a run is in progress, sets the wait cursor when a widget application exists.
 * installFormServices registers one static instance of each. When widgets exist, it also installs
 * the Thai standard texts and the Windows keys.
 */
#include "core/forms/formservices.h"

#include "core/forms/picklistform.h"
#include "core/forms/progress.h"
#include "core/forms/qvmessage.h"
#include "core/forms/result.h"
#include "core/forms/thaitexts.h"
#include "core/forms/windowskeys.h"
#include "core/forms/workingform.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/repairview.h"

#include <QApplication>
#include <QMessageBox>

#include <vector>

namespace core {

namespace {

bool hasWidgets()
{
    // The cast is null when there is no application object or it is a plain QCoreApplication.
    return qobject_cast<QApplication *>(QCoreApplication::instance());
}

QMessageBox::Icon iconOf(MessageKind kind)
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
    // Plain and any unlisted kind get no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::Ok:
        break;
    }
    // Ok and any unlisted choice give a single Ok button.
    return QMessageBox::Ok;
}

// The service of the running program: Qt's standard message dialog and our own small
// forms. Without a widget application (a command-line tool) it is the console service,
// so nothing crashes for want of a screen.
class RealMessageService : public ConsoleMessageService {
public:
    void beep(Beep) override
    {
        if (hasWidgets())
            QApplication::beep();
    }

    Answer message(const ShownMessage &message) override
    {
        if (!hasWidgets())
            return ConsoleMessageService::message(message);
        const std::unique_ptr<QMessageBox> box =
            CreateMessageBox(message, QApplication::activeWindow());
        // exec returns the value of the standard button that was chosen.
        switch (box->exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // Closing a question with the window's close button counts as its negative.
            if (message.buttons == Buttons::YesNo && box->clickedButton() == nullptr)
                return Answer::No;
            // A closed OkCancel box counts as Cancel; every other remaining case, including a
            // plain Ok box, answers Ok.
            return message.buttons == Buttons::OkCancel && box->clickedButton() == nullptr
                       ? Answer::Cancel
                       : Answer::Ok;
        }
    }

    std::unique_ptr<WaitBox> createWaitBox() override
    {
        if (!hasWidgets())
            return ConsoleMessageService::createWaitBox();
        return std::make_unique<TQvBox>();
    }

    QString pickList(const PickRequest &request) override
    {
        if (!hasWidgets())
            return ConsoleMessageService::pickList(request);
        return TPickList::run(request);
    }

    std::unique_ptr<ProgressWindow> createProgressWindow() override
    {
        if (!hasWidgets())
            return ConsoleMessageService::createProgressWindow();
        return std::make_unique<TWorking>();
    }
};

// The repair's hourglass, progress window and result form.
class FormRepairView : public RepairView {
public:
    void begin() override
    {
        const bool cursor = hasWidgets();
        if (cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        // A flag is pushed for each begin, so nested begin/end pairs restore the cursor only as
        // many times as it was set.
        m_cursors.push_back(cursor);
        core::progress::ShowRepairProgress();
    }

    void progress(const QString &text, const QString &tableName, quint8 percent) override
    {
        core::progress::UpdateRepairProgress(text, tableName, percent);
    }

    void end() override
    {
        core::progress::CloseRepairProgress();
        // An end with no matching begin finds the stack empty and leaves the cursor alone.
        if (!m_cursors.empty() && m_cursors.back())
            QApplication::restoreOverrideCursor();
        if (!m_cursors.empty())
            m_cursors.pop_back();
    }

    void showResult(const std::array<QString, 3> &captions, const QStringList &files,
                    const std::vector<RepairResult> &results) override
    {
        Result::ShowRepairResult(captions, files, results);
    }

private:
    std::vector<bool> m_cursors; // per run in progress: whether it set the hourglass
};

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const ShownMessage &message, QWidget *parent)
{
    // An empty caption falls back to the product caption.
    auto box = std::make_unique<QMessageBox>(
        iconOf(message.kind), message.caption.isEmpty() ? productCaption() : message.caption,
        message.text, buttonsOf(message.buttons), parent);
    if (message.defaultNegative)
        box->setDefaultButton(message.buttons == Buttons::OkCancel ? QMessageBox::Cancel
                                                                   : QMessageBox::No);
    return box;
}

void installFormServices()
{
    // Statics live until program exit, so the pointers handed to the setters below stay valid.
    static RealMessageService messageService;
    static FormRepairView repairView;
    setDefaultMessageService(&messageService);
    setRepairView(&repairView);
    // Qt's own texts in Thai, once per application.
    if (hasWidgets() && !qApp->findChild<ThaiStandardTexts *>()) {
        auto *texts = new ThaiStandardTexts(qApp);
        QCoreApplication::installTranslator(texts);
    }
    if (hasWidgets())
        InstallWindowsKeys();
}

} // namespace core
