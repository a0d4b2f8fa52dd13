#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Timings the benchmark programs share: the fastest of some runs, and saves timed while other
// processes save to the same farm (the program starts copies of itself as
// "<program> --saver <root> <saves>" and times its own saves meanwhile).
namespace bench {

// The fastest of `runs` runs of `work`, in seconds.
inline double bestOf(int runs, const std::function<void()> &work)
{
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

// The options such a benchmark reads: [--folder DIR] [--savers N] [--saves N].
struct SaverOptions {
    QString folder; // empty: a temporary folder
    int savers = 3;
    int saves = 200;
};

inline SaverOptions readSaverOptions(const QStringList &args)
{
    SaverOptions options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--folder"))
            options.folder = args[i + 1];
        else if (args[i] == QStringLiteral("--savers"))
            options.savers = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--saves"))
            options.saves = args[i + 1].toInt();
    }
    return options;
}

struct SaveTimes {
    double median = 0, ninety = 0, slowest = 0; // ms
    size_t count = 0;
};

// Starts `savers` copies saving twice as often as this process, runs `ownSaves` (the time of
// each save in ms), waits for the copies and sums the times up.
inline SaveTimes timeBesideOtherSavers(const QString &root, int savers, int saves,
                                       const std::function<std::vector<double>()> &ownSaves)
{
    std::vector<std::unique_ptr<QProcess>> others;
    for (int i = 0; i < savers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--saver"), root, QString::number(saves * 2)});
        p->waitForStarted();
        others.push_back(std::move(p));
    }
    std::vector<double> times = ownSaves();
    for (auto &p : others)
        p->waitForFinished(-1);
    SaveTimes result;
    if (times.empty())
        return result;
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    result.ninety = times[times.size() * 9 / 10];
    result.slowest = times.back();
    result.count = times.size();
    return result;
}

} // namespace bench
