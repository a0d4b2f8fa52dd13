// Throughput of the Thai date routines and the scanner: every report line and every typed
// date goes through them, so they are measured on a million calls each.
#include "core/scanunit.h"
#include "core/zqdate.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Every workload below runs this many calls, so the calls/s figures of the three parts compare
// directly.
constexpr int kCount = 1000000;

// A small fixed generator, so every run measures the same inputs.
struct Lcg {
    // The fixed seed makes each run draw the same dates, and so the same typed forms and the same
    // work.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t next()
    {
        // A 64-bit linear congruential step; the unsigned multiply and add wrap modulo 2^64, which
        // C++ defines for unsigned types.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Returns the upper 31 bits, because the low bits of this kind of generator repeat with
        // much shorter cycles.
        return std::uint32_t(state >> 33);
    }
};

// The rate is calls divided by elapsed seconds; for example, 1,000,000 calls in 0.25 s print
// 4000000 calls/s.
void report(const char *what, qint64 nanoseconds, int calls)
{
    const double seconds = double(nanoseconds) / 1e9;
    std::printf("%-44s %9d calls  %8.3f s  %12.0f calls/s\n", what, calls, seconds,
                calls / seconds);
}

} // namespace

int main()
{
    Lcg rng;
    // Dates from 1961 to 2055, inside the two-digit short years.
    std::vector<double> dates(kCount);
    // Serial days from 22282 to 22282 + 34699 = 56981, since the remainder is at most 34699.
    for (double &d : dates)
        d = 22282 + rng.next() % 34700;

    QElapsedTimer timer;
    // Text lengths and parsed dates are added here and printed at the end, so every timed call's
    // result is consumed.
    std::size_t checksum = 0;

    for (int style : {0, 1}) {
        QString text;
        // The timer restarts for each style, so each figure covers only that style's million
        // calls.
        timer.start();
        for (double d : dates) {
            ZqDate::ThaiDateText(style, text, d);
            checksum += std::size_t(text.size());
        }
        report(style == 0 ? "ThaiDateText style 0 (full month name)"
                          : "ThaiDateText style 1 (abbreviation)",
               timer.nsecsElapsed(), kCount);
    }

    // Typed dates in the shapes users type them, each parsed against a base date.
    std::vector<QString> typed(kCount);
    // The inputs are built before the timer starts, so only parsing is measured. The forms cycle
    // by i % 5: abbreviated text, d/m/y, run-together numbers zero-padded to at least two digits,
    // the day alone, and "-N" with N from 0 to 299.
    for (int i = 0; i < kCount; ++i) {
        int day = 0, month = 0, year = 0;
        ZqDate::DecodeThaiDate(dates[std::size_t(i)], day, month, year);
        switch (i % 5) {
        case 0:
            typed[std::size_t(i)] = ZqDate::ThaiDateText(1, dates[std::size_t(i)]);
            break;
        case 1:
            typed[std::size_t(i)] = QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year);
            break;
        case 2:
            typed[std::size_t(i)] = QStringLiteral("%1%2%3")
                                        .arg(day, 2, 10, QLatin1Char('0'))
                                        .arg(month, 2, 10, QLatin1Char('0'))
                                        .arg(year, 2, 10, QLatin1Char('0'));
            break;
        case 3:
            typed[std::size_t(i)] = QString::number(day);
            break;
        case 4:
            typed[std::size_t(i)] = QStringLiteral("-%1").arg(i % 300);
            break;
        }
    }
    const double base = ZqDate::EncodeDate(2024, 1, 31);
    int failures = 0;
    timer.start();
    for (const QString &t : typed) {
        // Each call gets its own copy of the text and a date reset to the base, so no call sees
        // what an earlier call left behind.
        QString text = t;
        double date = base;
        QString error;
        ZqDate::ParseThaiDate(text, date, error, 1);
        // A call counts as failed when it leaves a non-empty error.
        failures += error.isEmpty() ? 0 : 1;
        checksum += std::size_t(date);
    }
    report("ParseThaiDate (mixed typed forms)", timer.nsecsElapsed(), kCount);

    // Report cells in the column markup: width, alignment, text and the closing bar.
    const QStringList samples = {
        QStringLiteral("12<สุกรขุน|"),
        QStringLiteral("10>1,234.50|"),
        QStringLiteral("8^ฟาร์ม1|"),
        QStringLiteral("15<แม่พันธุ์คัดทิ้ง|"),
        QStringLiteral("10>27,000.00|"),
        QStringLiteral("6>12.5|"),
        QStringLiteral("20<5 มค. 67 ถึง 31 มค. 67|"),
        QStringLiteral("1..5,7,9|"),
        QStringLiteral("A1 >= 12.5 OR x_2|"),
        QStringLiteral("70<--|"),
    };
    std::vector<QString> cells(kCount);
    // The ten samples repeat in order, so each sample is scanned 100,000 times.
    for (int i = 0; i < kCount; ++i)
        cells[std::size_t(i)] = samples[i % samples.size()];
    std::size_t tokens = 0;
    timer.start();
    for (const QString &cell : cells) {
        int position = 1;
        QString token;
        ScanUnit::TokenKind kind;
        // The do-while also counts the End token, so tokens includes one End per cell on top of
        // the cell's real tokens.
        do {
            ScanUnit::ScanToken(ScanUnit::ScanConfig::Cell, cell, position, token, kind, true);
            ++tokens;
        } while (kind != ScanUnit::TokenKind::End);
    }
    const qint64 scanned = timer.nsecsElapsed();
    report("Cell tokenizer (whole cells)", scanned, kCount);
    // The token rate uses the same elapsed time as the cell rate; only the divisor changes.
    std::printf("%-44s %9zu tokens %21.0f tokens/s\n", "  of which tokens", tokens,
                double(tokens) / (double(scanned) / 1e9));

    std::printf("(parse failures %d, checksum %zu)\n", failures, checksum);
    return 0;
}
