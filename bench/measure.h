#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// Memory and cache helpers the benchmark programs share.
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

// The machine's load averages as /proc tells them (other work skews the figures).
// One timed figure against its bar, a line each.
inline void reportBar(const QString &what, double seconds, double bar)
{
    std::printf("%s: %.3f s (bar %.0f s: %s)\n", qPrintable(what), seconds, bar,
                seconds < bar ? "met" : "NOT MET");
}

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

} // namespace bench
