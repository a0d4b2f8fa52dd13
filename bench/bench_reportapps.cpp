// The report programs' start and their report system on a large site:
//   1. a cold first start of Tallvane, Brindmoor and Quorrel until the main window is shown
//      and answers (a fresh home each run, a copy of the program folder);
//   2. opening the report system of a site of 20 farms and 400 units in Brindmoor's and
//      Quorrel's windows, and choosing the last farm and unit.
// Usage: bench_reportapps [--farms N] [--units N] [--repeat N]
#include "bench/measure.h"
#include "core/forms/formservices.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "groups/forms/growperform.h"
#include "platform/forms/singleinstance.h"
#include "reportapps/forms/reportprogram.h"
#include "sowreports/forms/sowreport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

QString builtProgramDir()
{
    // TELLORN_PROGRAM_DIR when set, else the program folder beside this binary's folder.
    const QString env = qEnvironmentVariable("TELLORN_PROGRAM_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../program")
                         : env;
}

void copyProgramFolder(const QString &to)
{
    // Copies only the top-level files, leaving out any whose name contains .so; subfolders are not
    // copied.
    QDir().mkpath(to);
    const QDir built(builtProgramDir());
    for (const QFileInfo &file : built.entryInfoList(QDir::Files))
        if (!file.fileName().contains(QStringLiteral(".so")))
            QFile::copy(file.filePath(), to + QLatin1Char('/') + file.fileName());
}

// Milliseconds from the start of `program` until its window answers a request to come to
// the front; -1 when it never does.
double coldStart(const QString &programDir, const QString &program, const QString &instance,
                 const QString &home)
{
    // Starts the program with a fresh HOME and the offscreen platform, then tries its
    // single-instance socket until it connects; one activate request is sent and the time counts
    // only if the reply starts with ok.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(programDir + QLatin1Char('/') + program, {});
    double ms = -1;
    const QDeadlineTimer deadline(30000);
    // The loop also ends when the process exits, leaving -1, or when the 30 s deadline passes.
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        QLocalSocket socket;
        socket.connectToServer(platform::SingleInstance::serverName(instance));
        // Until the program's server is listening the connection fails and the loop tries again.
        if (!socket.waitForConnected(100)) {
            QThread::msleep(2); // a benchmark, not a test: polling the start is what it times
            continue;
        }
        socket.write("activate\n");
        if (socket.waitForReadyRead(30000) && socket.readAll().startsWith("ok"))
            ms = clock.nsecsElapsed() / 1e6;
        // The first connection ends the loop whatever the reply, so a wrong or missing reply gives
        // -1 rather than another try.
        break;
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    // The program is sent SIGTERM whether or not it answered, then waited for up to 30 s.
    process.waitForFinished(30000);
    return ms;
}

// Appends `farms` farms with `units` units between them to the central site's lists.
void addFarms(const QString &site, int farms, int units)
{
    // Each farm gets its own folder under site and one row in FarmName.DB; its herd number is read
    // back from the posted row and given to its units.
    db::Table farmTable;
    farmTable.setDatabaseName(site);
    farmTable.setTableName(QStringLiteral("FarmName.DB"));
    farmTable.open();
    db::Table unitTable;
    unitTable.setDatabaseName(site);
    unitTable.setTableName(QStringLiteral("UnitName.DB"));
    unitTable.open();
    for (int f = 0; f < farms; ++f) {
        const QString name = QStringLiteral("FARM%1").arg(f + 1, 2, 10, QLatin1Char('0'));
        QDir().mkpath(site + name);
        farmTable.append();
        farmTable.fieldByName(farmdata::FarmNameFields::FarmName).setAsString(name);
        farmTable.post();
        const int herd = farmTable.fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger();
        // units / farms units per farm by integer division: 400 over 20 gives 20 each, while 400
        // over 7 gives 57 each, 399 in all.
        for (int u = 0; u < units / farms; ++u) {
            unitTable.append();
            unitTable.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(herd);
            unitTable.fieldByName(farmdata::UnitNameFields::UnitName)
                .setAsString(QStringLiteral("U%1").arg(u + 1, 2, 10, QLatin1Char('0')));
            unitTable.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(52 + u % 8);
            unitTable.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(1);
            unitTable.post();
        }
    }
}

void report(const char *what, std::vector<double> ms)
{
    // Sorts its own copy; the median is element size / 2, the upper middle for even counts, e.g.
    // index 2 of 4; ms must not be empty, which repeat of at least 1 ensures.
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s best %8.1f ms  median %8.1f ms  worst %8.1f ms\n", what, ms.front(),
                ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::installFormServices();
    int farms = 20, units = 400, repeat = 5;
    const QStringList args = app.arguments();
    // Each flag reads the argument after it; a flag in the last position or an unknown flag is
    // ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--farms")
            farms = args[i + 1].toInt();
        else if (args[i] == u"--units")
            units = args[i + 1].toInt();
        else if (args[i] == u"--repeat")
            repeat = args[i + 1].toInt();
    }
    // farms of at least 1 keeps units / farms in addFarms from dividing by zero, and repeat of at
    // least 1 keeps report from getting an empty list.
    farms = std::max(1, farms);
    repeat = std::max(1, repeat);
    std::printf("load %s\n", qPrintable(bench::loadAverage()));

    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    copyProgramFolder(program);
    const QString session = root.filePath(QStringLiteral("session"));
    QDir().mkpath(session);
    // The session folder is made owner-only, as Qt expects of XDG_RUNTIME_DIR, and set in this
    // process's environment, so the started programs inherit it through systemEnvironment.
    QFile::setPermissions(session,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session));

    const std::pair<const char *, QString> programs[] = {
        {"tallvane", platform::InstanceName::Tallvane},
        {"brindmoor", platform::InstanceName::Brindmoor},
        {"quorrel", platform::InstanceName::Quorrel},
    };
    for (const auto &[file, instance] : programs) {
        std::vector<double> ms;
        for (int r = 0; r < repeat; ++r) {
            // A new home folder per program and per run, e.g. hometallvane0.
            const QString home = root.filePath(QStringLiteral("home%1%2").arg(file).arg(r));
            QDir().mkpath(home);
            ms.push_back(coldStart(program, QString::fromLatin1(file), instance, home));
        }
        report(qPrintable(QStringLiteral("cold start to the window shown: %1").arg(file)), ms);
    }

    // The farms are added after the cold starts, so those starts see the copied program folder
    // without them.
    addFarms(program + QLatin1Char('/'), farms, units);
    core::ScriptedMessageScope messages; // a missing-file note must not stop the run
    const reporting::ReportEnvironmentOptions environment{program,
                                                          root.filePath(QStringLiteral("private"))};
    std::vector<double> sow, grow;
    for (int r = 0; r < repeat; ++r) {
        // Each repeat makes fresh windows with their own context; the Brindmoor time runs from
        // opening the report system through choosing the last farm, FARM20 by default, and unit
        // U01.
        core::GlobalContext ctx;
        auto made =
            reportapps::CreateMainWindow(reportapps::ReportProgram::Brindmoor, ctx, environment);
        auto *window = qobject_cast<sowreports::TSowReport *>(made.get());
        window->show();
        QElapsedTimer clock;
        clock.start();
        window->OpenFileClick();
        window->FarmCombo()->setEditText(
            QStringLiteral("FARM%1").arg(farms, 2, 10, QLatin1Char('0')));
        window->FarmComboExit();
        window->UnitCombo()->setEditText(QStringLiteral("U01"));
        window->UnitComboExit();
        sow.push_back(clock.nsecsElapsed() / 1e6);
        // The chosen farm and unit are printed from the context once, on the first repeat.
        if (r == 0)
            std::printf("Brindmoor chose %s / %s with %d units listed\n", qPrintable(ctx.FarmName),
                        qPrintable(ctx.UnitName), window->UnitCombo()->count());
        window->CloseFileClick();

        core::GlobalContext growCtx;
        auto growMade =
            reportapps::CreateMainWindow(reportapps::ReportProgram::Quorrel, growCtx, environment);
        auto *growWindow = qobject_cast<groups::TfmGrowPerform *>(growMade.get());
        growWindow->show();
        clock.restart();
        // The Quorrel time covers opening the system and choosing the last farm through the combo
        // named FarmCB.
        growWindow->OpenSystemClick();
        growWindow->findChild<QComboBox *>(QStringLiteral("FarmCB"))
            ->setEditText(QStringLiteral("FARM%1").arg(farms, 2, 10, QLatin1Char('0')));
        growWindow->FarmExit();
        grow.push_back(clock.nsecsElapsed() / 1e6);
        growWindow->CloseSystemClick();
    }
    report(qPrintable(QStringLiteral("Brindmoor: open the report system, %1 farms, %2 units")
                          .arg(farms)
                          .arg(units)),
           sow);
    report(qPrintable(
               QStringLiteral("Quorrel: open the files, %1 farms, %2 units").arg(farms).arg(units)),
           grow);
    // The texts of messages shown during the run are printed after the figures.
    for (const QString &text : messages.shownTexts())
        std::printf("message shown: %s\n", qPrintable(text));
    return 0;
}
