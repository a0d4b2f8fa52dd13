/*
 * Generates synthetic sow-herd tables from one seed. History draws each animal's events from a
 * shared Rng. makeSowUnit packs each history into a reused PackedSow, lets the status rule fill it
 * in, writes one header row per animal, and then writes every event, sorted by day when asked.
 * makeSowFarm writes the farm and unit tables and calls makeSowUnit for each breeding unit.
 * GenerateFarmInChild runs that work in a copy of the benchmark through GenerateFarmChild and
 * reads back the four figures the child prints, and OpenGeneratedFarm generates only when the site
 * lacks its unit table.
 */
#include "bench/sowgen.h"

#include "bench/measure.h"

#include "core/global.h"

#include "farmdata/farmdata.h"
#include "farmdata/sowrecords.h"
#include "farmdata/unittables.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace bench {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;

namespace {

// Indexes into these arrays are drawn up to 5, 5 and 4, so they must keep at least six, six and
// five entries.
const char *const Breeds[] = {"LW", "LR", "DU", "LWxLR", "LRxLW", "PI"};
const char *const Origins[] = {"ฟาร์มบ้านนา", "ฟาร์มหนองบัว", "CP", "Betagro", "ฟาร์มตัวเอง", "ราชบุรี"};
const char *const Drugs[] = {"Amoxy", "Tylosin", "Oxytet", "Penstrep", "ยาถ่าย"};

// One animal's history, built event by event; events after the last day are dropped.
class History {
public:
    // Every animal of a unit shares one Rng by reference, so the order of the draws across all
    // animals fixes the output; the Rng must outlive the History.
    History(Rng &rng, double lastDay) : m_rng(rng), m_lastDay(lastDay) {}

    // The returned reference points into m_events and is valid only until the next push_back, so
    // callers fill the event's fields at once.
    PackedEvent &add(double day, SowEventCode code)
    {
        PackedEvent e{};
        e.EventDate = day;
        e.EventNum = code;
        m_events.push_back(e);
        return m_events.back();
    }
    // The 360-event cap bounds a history even when the day never passes m_lastDay; add itself
    // checks neither limit.
    bool open(double day) const { return day <= m_lastDay && m_events.size() < 360; }
    std::vector<PackedEvent> &events() { return m_events; }

    void sow(double start)
    {
        add(start, SowEventCode::Entry).setTextAt(0, 12, origin());
        if (m_rng.unit() < 0.3)
            location(start);
        if (m_rng.unit() < 0.2)
            add(start, SowEventCode::BodyWeight).setDoubleAt(0, 100 + m_rng.between(0, 400) / 10.0);

        // Every sow leaves after a few parities; those that entered lately are still in
        // the herd at the last day.
        const int parities = m_rng.between(0, 3) + m_rng.between(0, 3) + m_rng.between(0, 3);
        // The number of parities after which the sow leaves is the sum of three draws.
        double day = start + m_rng.between(20, 60);
        for (int parity = 0; open(day); ++parity) {
            // Once that many parities are done the animal leaves: about 3% lose the ear number,
            // and the rest are culled with two 16-bit codes at offsets 0 and 2.
            if (parity >= parities) {
                if (m_rng.unit() < 0.03) {
                    add(day, SowEventCode::EarNumberLost).setTextAt(0, 12, u"หูขาด");
                } else {
                    PackedEvent &cull = add(day, SowEventCode::Culling);
                    cull.setInt16At(0, std::int16_t(m_rng.between(1, 3)));
                    cull.setInt16At(2, std::int16_t(m_rng.between(1, 12)));
                }
                return;
            }
            // If the farrowing 114 days after the conceiving service would pass the last day, or
            // the history is full, the sow stops with no cull and so stays in the herd.
            const double served = serve(day);
            if (!open(served + 114))
                return;
            // Farrowing falls 112 to 117 days after service, and farrowAndWean returns the day of
            // the next service.
            day = farrowAndWean(served + m_rng.between(112, 117));
        }
    }

    // About 70% of boars leave on the first weighing day on or after a day 300 to 1500 days past
    // entry; the others are weighed every 90 to 180 days up to the last day.
    void boar(double start)
    {
        add(start, SowEventCode::BoarEntry).setTextAt(0, 12, origin());
        const bool leaves = m_rng.unit() < 0.7;
        const double leaveDay = start + m_rng.between(300, 1500);
        for (double day = start + m_rng.between(60, 120); open(day);
             day += m_rng.between(90, 180)) {
            if (leaves && day >= leaveDay) {
                PackedEvent &cull = add(day, SowEventCode::Culling);
                cull.setInt16At(0, std::int16_t(m_rng.between(1, 3)));
                cull.setInt16At(2, std::int16_t(m_rng.between(1, 12)));
                return;
            }
            add(day, SowEventCode::BodyWeight).setDoubleAt(0, 180 + m_rng.between(0, 1200) / 10.0);
            if (m_rng.unit() < 0.2)
                treatment(day);
        }
    }

private:
    QString origin() { return QString::fromUtf8(Origins[m_rng.between(0, 5)]); }
    QString boarId()
    {
        return QStringLiteral("B%1").arg(m_rng.between(1, 60), 3, 10, QLatin1Char('0'));
    }

    // Three text fields, each 4 wide, at offsets 0, 5 and 10.
    void location(double day)
    {
        PackedEvent &e = add(day, SowEventCode::Location);
        e.setTextAt(0, 4, QString::number(m_rng.between(1, 40)));
        e.setTextAt(5, 4, QString::number(m_rng.between(1, 24)));
        e.setTextAt(10, 4, QStringLiteral("H%1").arg(m_rng.between(1, 9)));
    }

    void treatment(double day)
    {
        PackedEvent &e = add(day, SowEventCode::Treatment);
        e.setInt16At(0, std::int16_t(m_rng.between(1, 4)));
        e.setTextAt(2, 12, QString::fromUtf8(Drugs[m_rng.between(0, 4)]));
    }

    // Services until one holds (returns to heat, failed checks and abortions start over);
    // the day of the conceiving service.
    double serve(double day)
    {
        // Each attempt adds 1 to 3 services on consecutive days to the same boar; from the fourth
        // attempt (attempt 3) on, the service holds without a roll.
        for (int attempt = 0;; ++attempt) {
            const int matings = m_rng.between(1, 3);
            const QString boar = boarId();
            for (int m = 0; m < matings; ++m)
                add(day + m, SowEventCode::Service).setTextAt(0, 12, boar);
            if (attempt >= 3)
                return day;
            const double roll = m_rng.unit();
            // The roll splits into 10% return to heat, 6% found empty, 2% abortion and 82%
            // conception. A roll of 0.12, for example, adds a check 24 to 35 days after service,
            // and the next service comes 3 to 10 days after that check.
            if (roll < 0.10) { // back in heat three weeks later
                day += m_rng.between(19, 23);
            } else if (roll < 0.16) { // found empty at the check
                const double check = day + m_rng.between(24, 35);
                add(check, SowEventCode::PregnancyCheck)
                    .setInt16At(0, std::int16_t(m_rng.between(1, 2)));
                day = check + m_rng.between(3, 10);
            } else if (roll < 0.18) { // aborted
                const double abort = day + m_rng.between(40, 90);
                add(abort, SowEventCode::Abortion).setTextAt(0, 12, u"แท้ง");
                day = abort + m_rng.between(10, 20);
            } else {
                // 80% of conceiving services get a pregnancy check with the value 0, unlike the
                // value of 1 or 2 that the failed checks above carry.
                if (m_rng.unit() < 0.8)
                    add(day + m_rng.between(24, 35), SowEventCode::PregnancyCheck).setInt16At(0, 0);
                return day;
            }
        }
    }

    // Farrowing to weaning (and a nursed litter now and then); the day of the next service.
    double farrowAndWean(double farrow)
    {
        const int alive = m_rng.between(5, 16);
        PackedEvent &f = add(farrow, SowEventCode::Farrowing);
        f.setInt16At(0, std::int16_t(alive));
        f.setInt16At(2, std::int16_t(m_rng.between(0, 3)));
        f.setInt16At(4, std::int16_t(m_rng.between(0, 2)));
        // Litter weight is alive × (1.2 + draw/10); for example, 10 alive and a draw of 3 give
        // 15.0.
        f.setDoubleAt(6, alive * (1.2 + m_rng.between(0, 6) / 10.0));
        if (m_rng.unit() < 0.4)
            location(farrow);
        if (m_rng.unit() < 0.1)
            add(farrow, SowEventCode::LitterName)
                .setTextAt(0, 12, QStringLiteral("L%1").arg(int(farrow) % 10000));

        // pigs follows the litter through fostering in or out (±1 to 3), deaths and part weaning,
        // and the weaning count is taken from it.
        int pigs = alive;
        if (m_rng.unit() < 0.35) {
            const int moved = m_rng.between(1, 3) * (m_rng.unit() < 0.5 ? -1 : 1);
            add(farrow + m_rng.between(1, 3), SowEventCode::Fostering)
                .setInt16At(0, std::int16_t(moved));
            pigs += moved;
        }
        // Deaths stop once pigs is 1 or less; a litter of 2 losing 2 reaches 0, and the count can
        // go below zero.
        for (int i = m_rng.between(0, 2); i > 0 && pigs > 1; --i) {
            const int dead = m_rng.between(1, 2);
            PackedEvent &e = add(farrow + m_rng.between(4, 12), SowEventCode::PigletDeaths);
            e.setInt16At(0, std::int16_t(dead));
            e.setInt16At(2, std::int16_t(m_rng.between(1, 6)));
            pigs -= dead;
        }
        if (m_rng.unit() < 0.1)
            treatment(farrow + m_rng.between(13, 14));
        if (m_rng.unit() < 0.05)
            add(farrow + 15, SowEventCode::Disease)
                .setInt16At(0, std::int16_t(m_rng.between(1, 8)));
        // Part weaning happens only with more than 4 pigs, and each pig is weighed at 5.5.
        if (m_rng.unit() < 0.1 && pigs > 4) {
            const int early = m_rng.between(1, 3);
            PackedEvent &e = add(farrow + m_rng.between(16, 20), SowEventCode::PartWeaning);
            e.setInt16At(0, std::int16_t(early));
            e.setDoubleAt(2, early * 5.5);
            pigs -= early;
        }
        const double weaned = farrow + m_rng.between(21, 28);
        PackedEvent &w = add(weaned, SowEventCode::Weaning);
        // The clamp keeps a negative running count from reaching the weaning row.
        w.setInt16At(0, std::int16_t(std::max(pigs, 0)));
        w.setDoubleAt(2, std::max(pigs, 0) * (6.0 + m_rng.between(0, 15) / 10.0));
        if (m_rng.unit() < 0.15)
            add(weaned, SowEventCode::BodyWeight)
                .setDoubleAt(0, 180 + m_rng.between(0, 800) / 10.0);

        double next = weaned;
        // About 6% of sows nurse 8 to 11 pigs of another litter; 70% hand them back as a negative
        // NurseChange, and the rest wean one fewer pig at 6.5 each.
        if (m_rng.unit() < 0.06) { // takes on another sow's litter
            const int taken = m_rng.between(8, 11);
            add(weaned + 1, SowEventCode::NurseChange).setInt16At(0, std::int16_t(taken));
            next = weaned + 1 + m_rng.between(14, 21);
            if (m_rng.unit() < 0.7) {
                add(next, SowEventCode::NurseChange).setInt16At(0, std::int16_t(-taken));
            } else {
                PackedEvent &e = add(next, SowEventCode::Weaning);
                e.setInt16At(0, std::int16_t(taken - 1));
                e.setDoubleAt(2, (taken - 1) * 6.5);
            }
        }
        return next + m_rng.between(4, 7);
    }

    Rng &m_rng;
    double m_lastDay;
    std::vector<PackedEvent> m_events;
};

// Keeps the animal's reference with each event so that sorting by day still knows whose event it
// is.
struct StoredEvent {
    std::int32_t refNo;
    PackedEvent event;
};

} // namespace

SowUnitFigures makeSowUnit(const QString &farmFolder, const QString &unit, int headers,
                           std::uint64_t seed, EventOrder order, double lastDay)
{
    // Each unit gets its own Rng from the seed, so a unit's tables depend only on its seed, order
    // and lastDay.
    Rng rng(seed);
    SowUnitFigures figures;
    figures.headerPath = QDir(farmFolder).filePath(unit + farmdata::SowHeaderSuffix);
    figures.eventPath = QDir(farmFolder).filePath(unit + farmdata::SowEventSuffix);
    figures.headers = headers;

    db::TableDef headerDef = farmdata::sowHeaderTableDef();
    headerDef.fileName = unit + headerDef.fileName;
    TableWriter headerWriter(figures.headerPath, headerDef);
    std::vector<StoredEvent> all;
    // 36 events per animal is only a reserve estimate; the vector grows past it if needed.
    all.reserve(size_t(headers) * 36);
    auto sow = std::make_unique<PackedSow>();
    for (int sowRef = 1; sowRef <= headers; ++sowRef) {
        const bool isBoar = rng.unit() < 0.03;
        const double start = lastDay - rng.between(0, 3650);
        History history(rng, lastDay);
        if (isBoar)
            history.boar(start);
        else
            history.sow(start);

        // The one PackedSow is zeroed before each animal so that nothing from the previous history
        // survives.
        std::memset(static_cast<void *>(sow.get()), 0, sizeof(PackedSow));
        for (const PackedEvent &e : history.events())
            sow->appendEvent(e);
        // The status rule fills status and parities into the packed record, and events are read
        // back 1-based from it, so the stored events are the ones the record holds after the rule
        // has run.
        farmdata::applyStatusRule(*sow);
        for (int k = 1; k <= sow->eventCount(); ++k)
            all.push_back({sowRef, sow->event(k)});
        figures.longestHistory = std::max(figures.longestHistory, sow->eventCount());

        // Thai short year of entry and a serial: "63-00412".
        const QString id = isBoar ? QStringLiteral("B%1").arg(sowRef, 5, 10, QLatin1Char('0'))
                                  : QStringLiteral("%1-%2")
                                        .arg(int(1899.997 + start / 365.25) - 1957)
                                        .arg(sowRef, 5, 10, QLatin1Char('0'));
        // Values go in the header table's field order. Lastevent is stored as null when it is 0.
        // The entry event's origin text is repeated here. A braced list is evaluated left to
        // right, so these Rng draws come in a fixed order and the output stays reproducible.
        headerWriter.add({isBoar ? QStringLiteral("B") : QStringLiteral("S"), id,
                          sow->Lastevent > 0 ? QVariant(sow->Lastevent) : QVariant(),
                          int(sow->Status), lastDay, start - rng.between(180, 260),
                          QString::fromUtf8(Breeds[rng.between(0, 5)]),
                          QStringLiteral("B%1").arg(rng.between(1, 60), 3, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(rng.between(1, 99999), 5, 10, QLatin1Char('0')),
                          sow->event(1).textAt(0, 12), int(sow->FirstParity), int(sow->LastParity),
                          QString(), sowRef});
    }
    headerWriter.finish(headers + 1);

    // Day by day across the herd, as a farm records them.
    if (order == EventOrder::ByDay)
        std::stable_sort(all.begin(), all.end(), [](const StoredEvent &a, const StoredEvent &b) {
            return a.event.EventDate < b.event.EventDate;
        });
    db::TableDef eventDef = farmdata::sowEventTableDef();
    eventDef.fileName = unit + eventDef.fileName;
    TableWriter eventWriter(figures.eventPath, eventDef);
    // Record numbers run from 1 in the physical order, after any sort.
    int recNo = 0;
    for (const StoredEvent &s : all) {
        // Up to four text fields per event, with empty strings filling the rest.
        const farmdata::EventFieldTexts texts = farmdata::eventFieldTexts(s.event);
        QVariantList row{s.refNo, ++recNo, int(s.event.Parity), s.event.EventDate,
                         int(s.event.EventNum)};
        for (int i = 0; i < 4; ++i)
            row << (i < texts.count ? texts.fields[size_t(i)] : QString());
        eventWriter.add(row);
    }
    eventWriter.finish(recNo + 1);
    figures.events = recNo;
    return figures;
}

SowFarmFigures makeSowFarm(const QString &siteFolder, const QString &farmName, int units,
                           int headersPerUnit, std::uint64_t seed, EventOrder order)
{
    SowFarmFigures farm;
    farm.siteFolder = siteFolder;
    farm.farmName = farmName;
    farm.herdNumber = 1;
    QDir(siteFolder).mkpath(farmName);
    farm.farmFolder = QDir(siteFolder).filePath(farmName) + QLatin1Char('/');

    {
        TableWriter farms(QDir(siteFolder).filePath(farmdata::FarmNameFile),
                          farmdata::farmNameTableDef());
        // The row is padded to 18 columns and then set by position, so indexes 13 and 15 depend on
        // the farm name table's field order.
        QVariantList row{farmName, farm.herdNumber, QStringLiteral("ฟาร์มทดสอบ")};
        while (row.size() < 18)
            row << QVariant();
        row[13] = 1;       // HerdType
        row[15] = 42005.0; // StartDate
        farms.add(row);
        farms.finish(2);
    }

    struct UnitRow {
        QString name;
        int type;
    };
    // Units are numbered from 1 in this order: the office (type 51) is 1, SOWi is i+1 with types
    // 52 to 55 in turn (SOW5 is 52 again), and the nursery (56) comes last.
    std::vector<UnitRow> rows{{QStringLiteral("สำนักงาน"), 51}};
    for (int i = 1; i <= units; ++i)
        rows.push_back({QStringLiteral("SOW%1").arg(i), 52 + (i - 1) % 4});
    rows.push_back({QStringLiteral("NURSE1"), 56});

    TableWriter unitWriter(QDir(siteFolder).filePath(farmtables::File::UnitName),
                           farmdata::unitNameTableDef());
    TableWriter activeWriter(QDir(farm.farmFolder).filePath(QStringLiteral("ActiveUnit.DB")),
                             farmdata::activeUnitTableDef());
    int number = 0;
    for (const UnitRow &row : rows) {
        ++number;
        unitWriter.add({number, farm.herdNumber, row.name, row.type, 10.0, QString(), QString(), 1,
                        false, QVariant()});
        activeWriter.add({row.name, number, row.type, 1});
        // Only types 52 to 55 get herd tables, each seeded with seed plus its unit number, so SOW1
        // uses seed + 2.
        if (row.type >= 52 && row.type <= 55) {
            const SowUnitFigures unit = makeSowUnit(farm.farmFolder, row.name, headersPerUnit,
                                                    seed + std::uint64_t(number), order);
            farm.breedingUnits << row.name;
            farm.headers += unit.headers;
            farm.events += unit.events;
        }
    }
    unitWriter.finish(number + 1);
    activeWriter.finish(0);
    return farm;
}

void GenerateFarmInChild(const QString &program, const QString &siteFolder, int units,
                         int headersPerUnit, EventOrder order)
{
    QDir().mkpath(siteFolder);
    QProcess child;
    // The argument order must match what GenerateFarmChild reads: site, units, headers, order.
    child.start(program, {QStringLiteral("--generate"), siteFolder, QString::number(units),
                          QString::number(headersPerUnit),
                          order == EventOrder::ByAnimal ? QStringLiteral("by-animal")
                                                        : QStringLiteral("by-day")});
    // The wait has no time limit. The child's stdout is split on spaces as events, animals,
    // seconds and MB, and any missing field prints empty through value().
    child.waitForFinished(-1);
    const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(' ');
    std::printf("generated %s events of %s animals in %s s (generator peak %s MB)\n",
                qPrintable(figures.value(0)), qPrintable(figures.value(1)),
                qPrintable(figures.value(2)), qPrintable(figures.value(3).trimmed()));
}

BenchSite PrepareBenchSite(const QString &program, const Options &options, int units, int headers,
                           EventOrder order, const QString &siteName)
{
    BenchSite site;
    site.folder = options.value(QStringLiteral("--folder"));
    // The temporary directory is held by a shared_ptr in the site, so it lasts as long as any copy
    // of the returned site and is removed with the last one.
    if (site.folder.isEmpty()) {
        site.temporary = std::make_shared<QTemporaryDir>();
        site.folder = site.temporary->path();
    }
    site.program = QDir(site.folder).filePath(QStringLiteral("program")) + QLatin1Char('/');
    QDir().mkpath(site.program);
    site.farm =
        OpenGeneratedFarm(program, site.folder, options.number(QStringLiteral("--units"), units),
                          options.number(QStringLiteral("--headers"), headers), order, siteName);
    return site;
}

// When the first argument is --generate, constructing BenchMain runs the generator at once and
// keeps its result in childExit.
BenchMain::BenchMain(int &argc, char **argv) : app(argc, argv), options(app.arguments())
{
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--generate"))
        childExit = GenerateFarmChild(args.mid(2));
}

BenchSite BenchMain::PrepareSite(int units, int headers, EventOrder order,
                                 const QString &siteName) const
{
    return PrepareBenchSite(app.applicationFilePath(), options, units, headers, order, siteName);
}

// At site level the report level is 1. With oneUnit it narrows to level 3 on the first breeding
// unit, whose UnitRef of 2 matches makeSowFarm giving the office number 1.
core::GlobalContext ReportContext(const SowFarmFigures &farm, const QString &program, bool oneUnit)
{
    core::GlobalContext ctx;
    ctx.programpath = program;
    ctx.zqPrivateDir = program;
    ctx.zqMainFilePath = farm.siteFolder + QLatin1Char('/');
    ctx.ReportLevel = 1;
    if (oneUnit) {
        ctx.FarmName = farm.farmName;
        ctx.HerdRef = 1;
        ctx.zqFarmFilePath = farm.farmFolder;
        ctx.UnitName = farm.breedingUnits.value(0);
        ctx.UnitRef = 2;
        ctx.ReportLevel = 3;
    }
    return ctx;
}

int GenerateFarmChild(const QStringList &args)
{
    // Anything but "by-animal" means by day, and the seed is always 11, so repeated generations of
    // the same size match.
    const EventOrder order =
        args.value(3) == QLatin1String("by-animal") ? EventOrder::ByAnimal : EventOrder::ByDay;
    QElapsedTimer timer;
    timer.start();
    const SowFarmFigures farm =
        makeSowFarm(args.value(0), QStringLiteral("FARM1"), args.value(1).toInt(),
                    args.value(2).toInt(), 11, order);
    // The line format is the one GenerateFarmInChild splits, and the peak RSS is the child's own.
    std::printf("%lld %d %.1f %.1f\n", farm.events, farm.headers, timer.nsecsElapsed() / 1e9,
                mb(peakRssKb()));
    return 0;
}

SowFarmFigures OpenGeneratedFarm(const QString &program, const QString &folder, int units,
                                 int headersPerUnit, EventOrder order, const QString &siteName)
{
    SowFarmFigures farm;
    farm.siteFolder = QDir(folder).filePath(siteName);
    farm.farmName = QStringLiteral("FARM1");
    farm.herdNumber = 1;
    farm.farmFolder = QDir(farm.siteFolder).filePath(farm.farmName) + QLatin1Char('/');
    farm.breedingUnits = {QStringLiteral("SOW1")};
    // An existing unit table means the site is reused as it stands, whatever units or headers were
    // asked for; breedingUnits is always just SOW1 here.
    if (!QFile::exists(QDir(farm.siteFolder).filePath(farmtables::File::UnitName)))
        GenerateFarmInChild(program, farm.siteFolder, units, headersPerUnit, order);
    // Reads every file of the farm folder once so the first timed run does not pay for the disk.
    for (const QFileInfo &info : QDir(farm.farmFolder).entryInfoList(QDir::Files))
        warmFile(info.absoluteFilePath());
    return farm;
}

} // namespace bench
