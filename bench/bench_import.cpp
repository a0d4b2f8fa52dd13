// Import benchmark: prints figures and whether the bar is met. Not a test.
//
//   bench_import [--folder DIR] [--animals N] [--pigchamp]
//
// A child process writes an old herd file of N animals (15,000 unless given) with about 33
// events each, about 500,000 in all, into DIR (a temporary folder unless given), so that the
// memory figures printed here belong to the import alone. The file is then imported three
// times into one breeding unit (each run replacing the last one's tables); the fastest run
// counts. Memory: the resident set sampled every 2,000 records of the first run.
// Bar: at least 200,000 events per second, memory flat.

#include "bench/datagen.h"
#include "bench/measure.h"

#include "sowentry/herdimport.h"
#include "sowentry/tests/oldherdfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::cpuSeconds;
using bench::currentRssKb;
using bench::mb;
using bench::peakRssKb;

constexpr int Animals = 15000;
constexpr int Rounds = 3;
constexpr double Bar = 200000;

const hervold::HerdFileFormat &formatOf(bool pigChamp)
{
    return pigChamp ? hervold::PigChampFormat : hervold::OldDosFormat;
}

// One animal's history as a farm records it: an entry, then cycles of services, a check, a
// farrowing with a location, fostering and deaths, and a weaning; every 30th is a boar.
oldfixture::Animal animal(bench::Rng &rng, int number)
{
    const bool boar = number % 30 == 0;
    oldfixture::Animal a(QByteArray(boar ? "B" : "S") + QByteArray::number(number),
                         boar ? 'B' : 'S');
    a.birthDay = 9000 + rng.between(0, 2000);
    a.lastChangeDay = 12000;
    a.breed = "LWxLR";
    a.sire = "B" + QByteArray::number(rng.between(1, 60));
    a.dam = QByteArray::number(rng.between(1, 99999));
    int day = a.birthDay + 200;
    using oldfixture::Event;
    a.events.push_back(Event::at(day, boar ? 11 : 0).text("\xBD\xCE\xC1\xE4\xBF"));
    const int wanted = rng.between(20, 46); // about 33 on average
    while (int(a.events.size()) < wanted) {
        if (boar) {
            a.events.push_back(Event::at(day += 30, 9).words({rng.between(1500, 3000)}));
            continue;
        }
        const Event cycle[] = {
            Event::at(day += 5, 1).text("B" + QByteArray::number(rng.between(1, 60))),
            Event::at(day += 1, 1).text("B" + QByteArray::number(rng.between(1, 60))),
            Event::at(day += 21, 2).bytes({0}),
            Event::at(day += 87, 4)
                .words({rng.between(6, 15), rng.between(0, 2), 0, rng.between(120, 220)}),
            Event::at(day, 13).text("P1S2H3"),
            Event::at(day += 2, 5).words({rng.between(-2, 2)}),
            Event::at(day += 3, 12).words({1}).bytes({3}, 2),
            Event::at(day += 19, 6).words({rng.between(6, 12), rng.between(400, 800)}),
        };
        for (const Event &e : cycle)
            a.events.push_back(e);
    }
    return a;
}

int generate(const QString &path, int animals, bool pigChamp)
{
    bench::Rng rng(7);
    std::vector<oldfixture::Animal> herd;
    herd.reserve(size_t(animals));
    qint64 events = 0;
    for (int i = 1; i <= animals; ++i) {
        herd.push_back(animal(rng, i));
        events += qint64(herd.back().events.size());
    }
    oldfixture::build(formatOf(pigChamp), herd).write(path);
    std::printf("generated %d animals, %lld events, %.1f MB\n", animals, events,
                QFileInfo(path).size() / 1048576.0);
    return 0;
}

// Samples the resident set as the import goes.
class Sampler : public hervold::ImportProgress {
public:
    void recordDone(qint64 record) override
    {
        if (record % 2000 == 0)
            samples.push_back(currentRssKb());
    }
    std::vector<long> samples;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options options(app.arguments());
    QString folder = options.value(QStringLiteral("--folder"));
    const int animals = options.number(QStringLiteral("--animals"), Animals);
    const bool pigChamp = options.has(QStringLiteral("--pigchamp"));
    const QString generateTo = options.value(QStringLiteral("--generate"));
    if (!generateTo.isEmpty())
        return generate(generateTo, animals, pigChamp);

    std::unique_ptr<QTemporaryDir> temporary;
    if (folder.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        folder = temporary->path();
    }
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("FARM1"));
    const hervold::HerdFileFormat &format = formatOf(pigChamp);
    const QString oldFile = dir.filePath(QStringLiteral("HERD") + QLatin1String(format.extension));
    if (!QFileInfo::exists(oldFile)) {
        QProcess generator;
        generator.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList childArgs{QStringLiteral("--generate"), oldFile, QStringLiteral("--animals"),
                              QString::number(animals)};
        if (pigChamp)
            childArgs << QStringLiteral("--pigchamp");
        generator.start(app.applicationFilePath(), childArgs);
        if (!generator.waitForFinished(-1) || generator.exitCode() != 0) {
            std::fprintf(stderr, "data generation failed\n");
            return 1;
        }
    }
    bench::warmFile(oldFile);

    hervold::HerdImportRequest request;
    request.format = &format;
    request.oldFile = oldFile;
    request.farmFolder = dir.filePath(QStringLiteral("FARM1")) + QLatin1Char('/');
    request.unitName = QStringLiteral("SOW1");

    std::printf("import of %s into %s\n", qPrintable(oldFile), qPrintable(request.farmFolder));
    std::printf("start: RSS %.1f MB, peak %.1f MB\n", mb(currentRssKb()), mb(peakRssKb()));
    double best = 0;
    hervold::HerdImportResult result;
    std::vector<long> firstSamples;
    for (int round = 0; round < Rounds; ++round) {
        Sampler sampler;
        const long before = currentRssKb();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuSeconds();
        result = hervold::ImportHerdFile(request, &sampler);
        const double seconds = timer.elapsed() / 1000.0;
        const double cpu = cpuSeconds() - cpuBefore;
        if (!result.ok()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.error));
            return 1;
        }
        const double rate = result.events / seconds;
        best = std::max(best, rate);
        std::printf("run %d: %d animals, %lld events, %lld records in %.3f s (cpu %.3f s) = "
                    "%.0f events/s; RSS %.1f -> %.1f MB, peak %.1f MB\n",
                    round + 1, result.animals, result.events, result.records, seconds, cpu, rate,
                    mb(before), mb(currentRssKb()), mb(peakRssKb()));
        if (round == 0)
            firstSamples = sampler.samples;
    }

    // Flat: the resident set of the last quarter of the first run against its first quarter.
    long early = 0;
    long late = 0;
    if (firstSamples.size() >= 4) {
        const size_t quarter = firstSamples.size() / 4;
        early = *std::max_element(firstSamples.begin(), firstSamples.begin() + quarter);
        late = *std::max_element(firstSamples.end() - quarter, firstSamples.end());
    }
    std::printf("RSS during the first run: first quarter up to %.1f MB, last quarter up to "
                "%.1f MB (%zu samples)\n",
                mb(early), mb(late), firstSamples.size());
    std::printf("tables: %s %.1f MB, %s %.1f MB\n", "SOW1SH.DB",
                QFileInfo(request.farmFolder + QStringLiteral("SOW1SH.DB")).size() / 1048576.0,
                "SOW1SE.DB",
                QFileInfo(request.farmFolder + QStringLiteral("SOW1SE.DB")).size() / 1048576.0);
    const bool flat = late - early < 8 * 1024;
    std::printf("\nbar: %.0f events/s (need %.0f): %s; memory flat (late - early %.1f MB < 8 MB): "
                "%s\n",
                best, Bar, best >= Bar ? "met" : "NOT MET", mb(late - early),
                flat ? "met" : "NOT MET");
    return 0;
}
