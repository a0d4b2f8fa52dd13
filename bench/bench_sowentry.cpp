// Sow entry screen benchmark: prints figures and whether the bars are met. Not a test.
//
//   bench_sowentry [--folder DIR] [--headers N] [--animals N] [--readers N]
//
// A breeding unit of N headers (15,000; about 500,000 events) is generated into DIR (a
// temporary folder unless given) by a child process. While N reader processes (4) walk the
// same unit over and over as the sow reports do, the entry screen (offscreen) is driven by
// key events over N animals (1,000):
//   (a) Insert to the saved event: in add mode, an ear number, today, "บันทึกทั่วไป" and a
//       note are typed; the time from Insert until the header, the event row and the
//       change-list row are written;
//   (b) ear number to events on screen: in edit mode, the time from the Enter that names
//       the ear number until the animal's event lines are in the list (the animal held
//       before is given back in the same step).
// The bar is a median under 20 ms and a worst case under 200 ms for both.

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/forms/formservices.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "farmdata/unittables.h"
#include "farmtables/farmtables.h"
#include "sowentry/forms/mystringgrid.h"
#include "sowentry/forms/sowentryform.h"
#include "sowentry/hervoldcontext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double Today = 45300.0; // after the last generated day
constexpr double MedianBar = 20.0;
constexpr double WorstBar = 200.0;

const QString Unit = QStringLiteral("SOW1");

core::GlobalContext farmContext(const QString &folder)
{
    core::GlobalContext g;
    g.programpath = QDir(folder).filePath(QStringLiteral("program")) + QLatin1Char('/');
    g.zqMainFilePath = QDir(folder).filePath(QStringLiteral("site")) + QLatin1Char('/');
    g.zqFarmFilePath = g.zqMainFilePath + QStringLiteral("FARM1/");
    g.zqPrivateDir = QDir(folder).filePath(QStringLiteral("private")) + QLatin1Char('/');
    g.FarmName = QStringLiteral("FARM1");
    g.HerdRef = 1;
    g.UnitName = Unit;
    g.UnitRef = 2;
    g.today = Today;
    g.fparams = core::GlobalContext::HerdParamsPresent;
    g.TimeOutRound = 10;
    g.zqTimeOut = 20'000'000;
    return g;
}

// A reader: walks the unit as a sow report does until it is stopped; prints the passes.
int reader(const QStringList &args)
{
    core::ScriptedMessageScope messages;
    core::globalContext() = farmContext(args.value(0));
    core::globalContext().ReportLevel = 3; // the unit
    farmdata::TSowData data;
    auto out = std::make_unique<farmdata::SowWalkOutput>();
    std::printf("ready\n");
    std::fflush(stdout);
    for (long passes = 1;; ++passes) {
        for (data.OpenSowReport(*out); out->Found; data.NextSowRecord(*out)) {
        }
        data.CloseSowReport();
        std::printf("%ld\n", passes);
        std::fflush(stdout);
    }
}

void sendKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Ear numbers of sows that are not culled, spread over the unit.
QStringList earNumbers(const core::GlobalContext &g, int count)
{
    db::Table head;
    head.setDatabaseName(g.zqFarmFilePath);
    head.setTableName(Unit + farmdata::SowHeaderSuffix);
    head.setReadOnly(true);
    head.open();
    QStringList all;
    for (head.first(); !head.eof(); head.next()) {
        const int status = head.fieldByName(farmdata::SowHeaderFields::Status).asInteger();
        if (head.fieldByName(farmdata::SowHeaderFields::Rectype).asString() == QLatin1String("S") &&
            status != int(farmdata::SowStatus::CulledSow) && status != 0)
            all << head.fieldByName(farmdata::SowHeaderFields::SowID).asString();
    }
    QStringList picked;
    const int step = std::max<int>(1, int(all.size()) / std::max(count, 1));
    for (int i = 0; i < all.size() && picked.size() < count; i += step)
        picked << all[i];
    return picked;
}

struct Figures {
    std::vector<double> ms;
    void print(const char *name) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&sorted](double q) {
            return sorted.empty() ? 0.0 : sorted[size_t(q * double(sorted.size() - 1))];
        };
        double sum = 0;
        for (double v : sorted)
            sum += v;
        std::printf("%-40s n %zu  median %7.2f ms  mean %7.2f ms  p95 %7.2f ms  worst %7.2f ms\n",
                    name, sorted.size(), at(0.5),
                    sorted.empty() ? 0.0 : sum / double(sorted.size()), at(0.95),
                    sorted.empty() ? 0.0 : sorted.back());
        std::printf("%-40s median < %.0f ms: %s   worst < %.0f ms: %s\n", "", MedianBar,
                    at(0.5) < MedianBar ? "MET" : "MISSED", WorstBar,
                    !sorted.empty() && sorted.back() < WorstBar ? "MET" : "MISSED");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--generate"))
        return bench::GenerateFarmChild(args.mid(2));
    if (args.value(1) == QLatin1String("--reader"))
        return reader(args.mid(2));

    const bench::Options options(args);
    QString folder = options.value(QStringLiteral("--folder"));
    const int headers = options.number(QStringLiteral("--headers"), 15000);
    const int animals = options.number(QStringLiteral("--animals"), 1000);
    const int readers = options.number(QStringLiteral("--readers"), 4);
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    const core::GlobalContext g = farmContext(folder);
    QDir().mkpath(g.programpath);
    QDir().mkpath(g.zqPrivateDir);
    if (!QFile::exists(g.zqMainFilePath + farmtables::File::UnitName)) {
        QString error;
        if (!farmdata::writeReferenceTables(g.programpath, error)) {
            std::printf("reference tables: %s\n", qPrintable(error));
            return 1;
        }
    }
    bench::OpenGeneratedFarm(app.applicationFilePath(), folder, 1, headers);

    std::vector<std::unique_ptr<QProcess>> readerProcesses;
    for (int i = 0; i < readers; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(app.applicationFilePath(), {QStringLiteral("--reader"), folder});
        process->waitForReadyRead(-1);
        process->readAll();
        readerProcesses.push_back(std::move(process));
    }
    std::printf("folder %s; %d readers walking the unit\n\n", qPrintable(folder), readers);
    std::fflush(stdout);

    core::installFormServices();
    core::ScriptedMessageScope messages;
    messages.setDefaultAnswer(core::Answer::Yes, core::Answer::Ok);
    hervold::LibraryContext &ctx = hervold::libraryContext();
    ctx.global = g;
    farmdata::programHerdParams() = farmdata::HerdParams::defaults();
    ctx.params = &farmdata::programHerdParams();

    const QStringList ids = earNumbers(g, animals);
    hervold::TSowEntry form(ctx);
    form.show();
    form.findChild<QComboBox *>(QStringLiteral("UnitNameDBCB"))->setCurrentText(Unit);
    form.GetUnitClick();
    QLineEdit *cell = form.Grid()->editor();
    auto *events = form.findChild<QListWidget *>(QStringLiteral("EditScr"));
    const auto typeRow = [cell](const QString &text) {
        cell->setText(text);
        sendKey(cell, Qt::Key_Return);
    };

    Figures saves;
    int saved = 0;
    for (const QString &id : ids) {
        typeRow(id);
        typeRow(QStringLiteral("1/1/67"));
        typeRow(QStringLiteral("บันทึกทั่วไป"));
        cell->setText(QStringLiteral("BENCH"));
        const int before = form.Logic().HeldSow().eventCount();
        QElapsedTimer timer;
        timer.start();
        sendKey(cell, Qt::Key_Insert);
        saves.ms.push_back(timer.nsecsElapsed() / 1e6);
        saved += form.Logic().HeldSow().eventCount() == before + 1;
    }
    std::printf("(a) %d of %d events saved\n", saved, int(ids.size()));
    saves.print("(a) Insert to the saved event");

    form.EditModeButtonClick();
    Figures loads;
    int shown = 0;
    for (const QString &id : ids) {
        typeRow(QStringLiteral("เบอร์ต่อไป"));
        cell->setText(id);
        QElapsedTimer timer;
        timer.start();
        sendKey(cell, Qt::Key_Return);
        loads.ms.push_back(timer.nsecsElapsed() / 1e6);
        shown += events->count() > 0 && form.Logic().CurrentEarNo == id;
    }
    std::printf("(b) %d of %d histories shown\n", shown, int(ids.size()));
    loads.print("(b) ear number to events on screen");

    for (auto &process : readerProcesses) {
        process->kill();
        process->waitForFinished(-1);
        const QStringList passes =
            QString::fromUtf8(process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        std::printf("reader: %s walks of the unit meanwhile\n",
                    qPrintable(passes.value(passes.size() - 1)));
    }
    std::printf("messages shown: %d\n", int(messages.shown().size()));
    for (const QString &text : messages.shownTexts().mid(0, 5))
        std::printf("  %s\n", qPrintable(text));
    form.hide();
    return 0;
}
