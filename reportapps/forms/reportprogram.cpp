#include "reportapps/forms/reportprogram.h"

#include "core/forms/programmain.h"
#include "core/product.h"
#include "platform/forms/singleinstance.h"
#include "reportapps/forms/cashreportwindow.h"
#include "reportapps/forms/growperformwindow.h"
#include "sowreports/forms/sowreport.h"

#include <QDialog>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace reportapps {

namespace {

#ifdef Q_OS_UNIX
int endSockets[2] = {-1, -1};

void onEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(endSockets[1], &byte, 1);
}

// The session asking the program to end (logout, a terminate request) ends the event loop
// as closing the window does, so the program leaves as it always does: writing nothing.
void EndOnSessionRequest(QObject *owner)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, endSockets) != 0)
        return;
    auto *notifier = new QSocketNotifier(endSockets[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(endSockets[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}
#else
void EndOnSessionRequest(QObject *) {}
#endif

} // namespace

ProgramNames Names(ReportProgram program)
{
    switch (program) {
    case ReportProgram::Tallvane:
        return {QStringLiteral("การเงิน"), platform::InstanceName::Tallvane};
    case ReportProgram::Brindmoor:
        return {QStringLiteral("สุกรพันธุ์"), platform::InstanceName::Brindmoor};
    case ReportProgram::Quorrel:
        break;
    }
    return {QStringLiteral("สุกรขุน"), platform::InstanceName::Quorrel};
}

QString ApplicationTitle(ReportProgram program)
{
    return core::productCaption() + QLatin1Char(' ') + Names(program).word;
}

std::unique_ptr<QWidget> CreateMainWindow(ReportProgram program, core::GlobalContext &ctx,
                                          const reporting::ReportEnvironmentOptions &environment)
{
    switch (program) {
    case ReportProgram::Tallvane:
        return std::make_unique<TjxCashReport>(ctx, environment);
    case ReportProgram::Brindmoor:
        return std::make_unique<sowreports::TSowReport>(
            nullptr, ctx, sowreports::TSowReport::Role::ProgramWindow, environment);
    case ReportProgram::Quorrel:
        break;
    }
    return std::make_unique<TGrowPerform>(ctx, environment);
}

int ReportProgramMain(int argc, char **argv, ReportProgram program)
{
    core::TApplication app(argc, argv);
    EndOnSessionRequest(&app);
    platform::SingleInstance guard(Names(program).instanceName);
    if (!guard.CheckPreviousInstance())
        return 0;
    QApplication::setApplicationDisplayName(ApplicationTitle(program));
    std::unique_ptr<QWidget> window;
    // A failure no creation step handles is shown; without a window there is nothing to run.
    if (!core::DeliverCaught([&] {
            window = CreateMainWindow(program);
            return true;
        }))
        return 1;
    guard.setWindow(window.get());
    // A dialog made the main window ends the program when it closes.
    if (auto *dialog = qobject_cast<QDialog *>(window.get()))
        QObject::connect(dialog, &QDialog::finished, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
    window->show();
    const int code = app.exec();
    window.reset(); // its destruction takes the hook off while the application still lives
    return code;
}

} // namespace reportapps
