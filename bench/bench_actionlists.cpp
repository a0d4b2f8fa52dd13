// Work-action lists benchmark (report 7, all lists with two vaccines): prints figures and
// whether the bar is met. Not a test.
//
//   bench_actionlists [--folder DIR] [--headers N] [--repeat N]
//
// One breeding unit of N animals (130,000 by default: with the generator's ten years of
// history about 25,000 of them are still in the herd, with some 4 million events) is
// generated into DIR (a temporary folder unless given) by a child process. The lists then
// run over it on the generator's last day with a 7-day period, the report text written as
// the report writes it. Printed: the headers of the unit and those in the herd, the headers
// read in the lists' status ranges, the sows whose events were read and those events. Bar:
// the run under 1 s. Take the best of a few --repeat runs on a quiet machine.

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "reporting/reportfile.h"
#include "sowreports/dailylists/actioncollector.h"
#include "sowreports/dailylists/actionwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

constexpr double WallBar = 1.0;
constexpr double LastDay = 45291; // 31 December 2023, the generator's last day

struct Run {
    double wall = 0;
    sowreports::ActionCollectResult result;
    long long lines = 0;
};

Run runLists(const bench::SowFarmFigures &farm, const QString &program)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    ctx.programpath = program;
    ctx.zqPrivateDir = program;
    ctx.zqMainFilePath = farm.siteFolder + QLatin1Char('/');
    ctx.FarmName = farm.farmName;
    ctx.HerdRef = 1;
    ctx.zqFarmFilePath = farm.farmFolder;
    ctx.UnitName = QStringLiteral("SOW1");
    ctx.UnitRef = 2;
    ctx.ReportLevel = 3;
    ctx.today = LastDay;

    sowreports::ActionParams p;
    p.WorkingDate = p.WindowStart = LastDay;
    p.WindowEnd = LastDay + 6;
    p.FirstDaysBefore = 14;
    p.SecondDaysBefore = 7;
    p.TwoDayColumns = true;
    p.PrintLocation = true;
    p.PrintForm = true;
    farmdata::HerdParams herd{};
    herd.setVaccineProgramme({{QStringLiteral("PRRS"), true, 2}, {QStringLiteral("AD"), false, 1}});
    std::copy(std::begin(herd.Vaccines), std::end(herd.Vaccines), p.Vaccines.begin());

    farmdata::SowContext sowContext;
    farmdata::TSowData data(ctx, sowContext, herd);
    Run run;
    QElapsedTimer timer;
    timer.start();
    {
        reporting::ReportTextFile file(program + QStringLiteral("Action.txt"));
        sowreports::ActionReportWriter writer(file, p);
        run.result = sowreports::CollectActionLists(data, p, nullptr,
                                                    [&](const sowreports::ActionList &list) {
                                                        writer.WriteActionList(list);
                                                        run.lines += qint64(list.Items.size());
                                                    });
        writer.Finish();
        file.Close();
    }
    run.wall = timer.nsecsElapsed() / 1e9;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchMain start(argc, argv);
    if (start.childExit >= 0)
        return start.childExit;
    const bench::Options &options = start.options;
    const int repeat = options.number(QStringLiteral("--repeat"), 3);
    const bench::BenchSite benchSite = start.PrepareSite(1, 130000);
    const bench::SowFarmFigures &farm = benchSite.farm;
    const QString &program = benchSite.program;
    const QString &site = farm.siteFolder;

    // The unit's figures: every header and those still in the herd (the generator prints
    // the events).
    long long all = 0;
    long long live = 0;
    {
        core::ScriptedMessageScope messages;
        core::GlobalContext ctx;
        ctx.zqMainFilePath = site + QLatin1Char('/');
        ctx.zqFarmFilePath = farm.farmFolder;
        farmdata::SowContext sowContext;
        sowContext.SowUnitName = QStringLiteral("SOW1");
        farmdata::HerdParams herd{};
        farmdata::TSowData data(ctx, sowContext, herd);
        data.OpenSowFile();
        all = data.HeadTB().recordCount();
        data.HeadTB().setIndexName(QStringLiteral("StatusInd"));
        data.HeadTB().setRange({1}, {8});
        live = data.HeadTB().recordCount();
        data.HeadTB().setRange({13}, {14});
        live += data.HeadTB().recordCount();
        data.HeadTB().cancelRange();
        data.CloseSowFile();
    }
    std::printf("folder %s; unit SOW1: %lld headers, %lld in the herd (statuses 1-8, 13, 14)\n\n",
                qPrintable(benchSite.folder), all, live);

    Run best;
    for (int r = 0; r < repeat; ++r) {
        const Run run = runLists(farm, program);
        std::printf("report 7, all lists  %7.3f s wall; %d lists, %lld lines; headers read %lld, "
                    "sows with events read %lld, events read %lld\n",
                    run.wall, run.result.lists, run.lines, run.result.headersRead,
                    run.result.eventSows, run.result.eventRows);
        std::fflush(stdout);
        if (r == 0 || run.wall < best.wall)
            best = run;
    }
    std::printf("\nload average: %s\n", qPrintable(bench::loadAverage()));
    std::printf("bar report 7 under 1 s: %.3f s  %s\n", best.wall,
                best.wall < WallBar ? "MET" : "MISSED");
    return 0;
}
