#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

// Timing, memory and cache helpers the benchmark programs share.
namespace bench {

// The resident set of this process now, in kB (-1 where /proc cannot be read).
inline long currentRssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The largest resident set this process has had, in kB.
inline long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time of this process, which other load on the machine spares.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double mb(long kb)
{
    return kb / 1024.0;
}

// One timed figure against its bar, a line each.
inline void reportBar(const QString &what, double seconds, double bar)
{
    std::printf("%s: %.3f s (bar %.0f s: %s)\n", qPrintable(what), seconds, bar,
                seconds < bar ? "met" : "NOT MET");
}

// The machine's load averages as /proc tells them (other work skews the figures).
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The "--name value" options and "--name" switches of a benchmark's command line.
class Options {
public:
    explicit Options(const QStringList &args) : m_args(args) {}
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        const qsizetype at = m_args.indexOf(name);
        return at >= 0 && at + 1 < m_args.size() ? m_args[at + 1] : fallback;
    }
    int number(const QString &name, int fallback) const
    {
        bool ok = false;
        const int n = value(name).toInt(&ok);
        return ok ? n : fallback;
    }
    bool has(const QString &name) const { return m_args.contains(name); }

private:
    QStringList m_args;
};

// The resident set sampled every 10 ms from its creation to stop() (or its end), so that a
// run's peak is seen even when the process's own peak was set before it.
class RssSampler {
public:
    RssSampler() : m_before(currentRssKb()), m_thread([this] { sample(); }) {}
    ~RssSampler() { stop(); }
    RssSampler(const RssSampler &) = delete;
    RssSampler &operator=(const RssSampler &) = delete;

    // Stops sampling; the highest resident set seen, in kB.
    long stop()
    {
        if (m_thread.joinable()) {
            m_working = false;
            m_thread.join();
            m_peak = std::max(m_before, currentRssKb());
            for (long kb : m_samples)
                m_peak = std::max(m_peak, kb);
        }
        return m_peak;
    }
    long before() const { return m_before; }

private:
    void sample()
    {
        while (m_working) {
            m_samples.push_back(currentRssKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    long m_before;
    long m_peak = 0;
    std::atomic<bool> m_working{true};
    std::vector<long> m_samples;
    std::thread m_thread;
};

// Reads a file through once so that the first measured run does not pay for the disk.
inline void warmFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        while (!file.read(1 << 20).isEmpty()) {
        }
}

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

// Times `count` runs, in ms each: prepare(i) readies run i outside the clock and returns the
// work that is timed.
inline std::vector<double> timeEach(int count,
                                    const std::function<std::function<void()>(int)> &prepare)
{
    std::vector<double> times;
    times.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const std::function<void()> work = prepare(i);
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

// Saves timed while other processes save to the same farm: the program starts copies of
// itself as "<program> --saver <root> <saves>" and times its own saves meanwhile.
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
