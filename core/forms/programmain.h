#pragma once

#include "core/forms/main.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class SingleInstance;
}

namespace core {

// The application object of our programs; it installs core's form services
// (core/forms/formservices.h). A failure that reaches the event loop unhandled
// is shown with the error box and the program goes on, so no exception ever crosses Qt's
// event dispatch.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs `deliver`; a failure it raises is shown with the error box (the engine's or the
// exception's own message) and false returned in its place.
bool DeliverCaught(const std::function<bool()> &deliver);

// How one run of the main program starts.
struct ProgramOptions {
    StartupOptions startup;
    QString instanceName; // empty: the main program's own ("Tellorn is Running")
};

// The main window of a run after its start-up, or none when the run ends at once (another
// copy runs, or the login or sign-on ended it). The guard keeps answering later copies
// for as long as it lives and brings the window to the front.
struct MainRun {
    std::unique_ptr<platform::SingleInstance> guard;
    std::unique_ptr<TMain> window;
    bool anotherCopyRuns = false;
};
MainRun StartMainProgram(const ProgramOptions &options);

// ProgramMain: the single-instance guard, the application title, the main window with its
// start-up, and the event loop. Returns the exit code.
int ProgramMain(const ProgramOptions &options);

} // namespace core
