/*
 * Starts the main program and stops exceptions from crossing Qt's event dispatch. TApplication
 * installs the form services and passes every notify through DeliverCaught. DeliverCaught shows a
 * db::DbError, a std::exception or anything else in the error box and answers false.
 * StartMainProgram checks the single-instance guard, then builds the main window and runs its
 * FormCreate. ProgramMain shows a started window and enters the event loop.
 */
#include "core/forms/programmain.h"

#include "core/forms/formservices.h"
#include "core/forms/onscreen.h"
#include "core/messages.h"
#include "core/product.h"
#include "db/errors.h"
#include "platform/forms/singleinstance.h"

namespace core {

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installFormServices();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverCaught([&] { return QApplication::notify(receiver, event); });
}

// An event whose delivery threw counts as not handled (false), and the loop goes on.
bool DeliverCaught(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const db::DbError &error) {
        ErrorBox(error.message());
    } catch (const std::exception &error) {
        ErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ErrorBox(QStringLiteral("เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุครับ !!!"));
    }
    return false;
}

MainRun StartMainProgram(const ProgramOptions &options)
{
    MainRun run;
    const QString name =
        options.instanceName.isEmpty() ? platform::InstanceName::Pendrix : options.instanceName;
    run.guard = std::make_unique<platform::SingleInstance>(name);
    // When another copy holds the instance name, no window is built and anotherCopyRuns tells the
    // caller why.
    if (!run.guard->CheckPreviousInstance()) {
        run.anotherCopyRuns = true;
        return run;
    }
    QApplication::setApplicationDisplayName(productCaption());
    auto window = std::make_unique<TMain>();
    bool started = false;
    // A FormCreate that throws leaves started false. The window is then destroyed when this
    // function returns, since it was never moved into run.
    DeliverCaught([&] {
        started = window->FormCreate(options.startup);
        return started;
    });
    if (!started)
        return run;
    // Given to the guard before the move, so later copies bring this window to the front.
    run.guard->setWindow(window.get());
    run.window = std::move(window);
    return run;
}

int ProgramMain(const ProgramOptions &options)
{
    MainRun run = StartMainProgram(options);
    // With no window (another copy, or a start that ended), the exit code is 0 and the event loop
    // is never entered.
    if (!run.window)
        return 0;
    FitOnScreen(*run.window);
    run.window->show();
    return QApplication::exec();
}

} // namespace core
