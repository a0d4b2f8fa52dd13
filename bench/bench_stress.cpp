// Stress run of stock and sow saves with kills: prints what was lost or left wrong. Not a test.
//
//   bench_stress [--minutes M] [--seconds S] [--processes P] [--folder DIR] [--kill-ms MS]
//
// P processes (4 to 8, default 6) work on one farm for M minutes (1 unless given; --seconds
// overrides): stock writers save withdrawals and returns of 3 shared products and delete
// recent rows of them (often the same row from two processes), sow writers save events of 6
// shared animals (one added or the last removed per save), readers walk the sow unit as the
// reports do. Every few hundred ms (--kill-ms, 300 unless given, with a random part) a
// random worker is killed with SIGKILL and a new one started in its place. At the end the
// farm is opened by a new process (the half changes are rolled back then) and checked:
//
//   lost changes      a save or delete its worker was told of that is not on file
//   torn changes      a sow header whose event count is not that of its event rows; a
//                     product whose running quantity is not that of its movement rows (a
//                     movement without its posting, or a posting without its row)
//   twice reversed    a movement row whose delete was reported done more than once
//   wrongly valued    a product whose running value differs from the recomputation from
//                     its movement rows by half a satang or more
//   read half         an animal a walk read with a header of one save and events of another
//   English messages  a refusal or failure told to a worker in a text without a Thai letter
//                     (an engine's own words reaching the user)
//   files left        what the recovery left in the farm folder: a hot journal, a
//                     super-journal, an import's draft
//
// All are expected 0. Each worker writes what it tries and what it was told into its own
// log (one write() a line, so a kill never leaves a line it did not finish telling); the
// check reads those logs against the files. A change whose worker was killed before it was
// told is counted neither way.

#include "bench/measure.h"
#include "bench/sowgen.h"
#include "bench/stockfarm.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/query.h"
#include "db/recovery.h"
#include "db/transaction.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowunitreader.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace stock;
using namespace farmtables;
using farmdata::PackedSow;

constexpr double Day = 45000;
constexpr int Products = 3;
constexpr int Animals = 6;
constexpr int SowUnitNumber = 1;
const QString SowUnit = QStringLiteral("SOW");

QString farmRoot(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("farm")) + QLatin1Char('/');
}
QString logFolder(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("logs"));
}

core::GlobalContext stressContext(const QString &root)
{
    core::GlobalContext ctx;
    bench::useStockFarm(root, ctx);
    // The writers hold the same tables often: wait long rather than refuse.
    ctx.TimeOutRound = 2000;
    ctx.zqTimeOut = 2'000'000;
    ctx.today = Day + 40;
    ctx.FarmName = QStringLiteral("FARM");
    return ctx;
}

// A worker's log: one line a write(), so a kill leaves only whole lines.
class Log {
public:
    explicit Log(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644))
    {
    }
    ~Log()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;
    void line(const QString &text)
    {
        const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
        if (m_fd >= 0 && ::write(m_fd, bytes.constData(), size_t(bytes.size())) < 0)
            std::perror("log");
    }

private:
    int m_fd;
};

QString number(double value)
{
    return QString::number(value, 'g', 17);
}

// A movement row as the logs and the check name it: its table, product, date and amount
// (the amounts carry a random millionth, so two rows rarely share one).
QString movementKey(const QString &table, int prodCode, double date, double perAmount)
{
    return QStringLiteral("%1 %2 %3 %4").arg(table).arg(prodCode).arg(number(date), number(perAmount));
}

QString tableLetter(MovementKind kind)
{
    return kind == MovementKind::Return ? QStringLiteral("R") : QStringLiteral("W");
}

QString lastMessage(core::ScriptedMessageScope &messages)
{
    const QStringList shown = messages.shownTexts();
    messages.clear();
    if (shown.isEmpty())
        return QStringLiteral("-");
    return shown.constLast() == db::changedElsewhereText() ? QStringLiteral("elsewhere")
                                                           : shown.constLast().simplified();
}

// The sow's marker in Breed: its event count and the date of its last event, as saved.
QString sowMarker(const PackedSow &sow)
{
    const int count = sow.eventCount();
    return QStringLiteral("%1/%2").arg(count).arg(count ? qint64(sow.event(count).EventDate) : 0);
}

std::unique_ptr<farmdata::TSowData> openSowData(core::GlobalContext &ctx, farmdata::SowContext &sow,
                                                farmdata::HerdParams &params)
{
    sow.SowUnitName = SowUnit;
    sow.SowUnitType = 52;
    auto data = std::make_unique<farmdata::TSowData>(ctx, sow, params);
    if (data->OpenSowFile() != 0)
        throw db::DbError(0, QStringLiteral("the sow unit did not open"));
    return data;
}

// --- Workers ------------------------------------------------------------------------------

int stockWorker(const QString &root, Log &log, bench::Rng &rng)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stressContext(root);
    TInvData returnData(ctx);
    TInvData withdrawalData(ctx);
    TMovementEntry returns(returnData, MovementKind::Return);
    TMovementEntry withdrawals(withdrawalData, MovementKind::Withdrawal);
    if (!returns.Open() || !withdrawals.Open())
        throw db::DbError(0, QStringLiteral("the movement tables did not open"));
    for (;;) {
        const int pick = rng.between(1, 100);
        TMovementEntry &entry = pick <= 40 || (pick > 75 && pick <= 88) ? returns : withdrawals;
        const QString table = tableLetter(entry.kind());
        if (pick <= 75) {
            TProductRec product;
            TScaleRec scale;
            TCheckInvRec stock;
            entry.ReadProduct(rng.between(1, Products), product, scale, stock);
            TTransacRec line;
            line.Date = Day + rng.between(0, 29);
            line.ProdCode = product.ProdCode;
            line.PerAmount = rng.between(1, entry.kind() == MovementKind::Return ? 10 : 5) +
                             rng.between(1, 999'999) / 1e6;
            line.TargetUnit = SowUnitNumber;
            // Returns at a price of their own; withdrawals at the average the screen showed.
            line.TotalValue = entry.kind() == MovementKind::Return
                                  ? std::round(line.PerAmount * rng.between(1500, 2500)) / 100
                                  : line.PerAmount * stock.ValueStdUnit;
            const QString key = movementKey(table, line.ProdCode, line.Date, line.PerAmount);
            log.line(QStringLiteral("try-save ") + key);
            if (entry.Save(line, product, scale, stock))
                log.line(QStringLiteral("save ") + key);
            else
                log.line(QStringLiteral("refused save ") + lastMessage(messages));
        } else {
            // One of the latest rows, which the other writers pick as well; never the opening
            // stock (its loss would leave the products short for the rest of the run).
            db::Query query(ctx.zqFarmFilePath);
            query.setReadOnly(true);
            const QList<QVariantList> rows = query.selectAll(
                QStringLiteral("select %1, %2, %3, %4 from {%5} where %1 > %6 order by %1 desc "
                               "limit 3")
                    .arg(fld::ItemNo, fld::ProdCode, fld::Date, fld::PerAmount,
                         entry.kind() == MovementKind::Return ? File::Return : File::TranSac)
                    .arg(Products));
            if (rows.isEmpty())
                continue;
            const QVariantList &row = rows[rng.between(0, int(rows.size()) - 1)];
            log.line(QStringLiteral("try-del ") + movementKey(table, row[1].toInt(),
                                                               row[2].toDouble(), row[3].toDouble()));
            TTransacRec deleted;
            if (entry.Delete(row[0].toInt(), deleted))
                log.line(QStringLiteral("del ") + movementKey(table, deleted.ProdCode, deleted.Date,
                                                              deleted.PerAmount));
            else
                log.line(QStringLiteral("refused delete ") + lastMessage(messages));
        }
    }
}

int sowWorker(const QString &root, const QStringList &ids, Log &log, bench::Rng &rng)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stressContext(root);
    farmdata::SowContext sowContext;
    farmdata::HerdParams params{};
    auto data = openSowData(ctx, sowContext, params);
    auto sow = std::make_unique<PackedSow>();
    for (;;) {
        const QString id = ids[rng.between(0, int(ids.size()) - 1)];
        if (data->LoadSow(id, true, *sow) != 0 || sow->EditFlag != 1) {
            if (sow->EditFlag == 1)
                throw db::DbError(0, QStringLiteral("%1 read without its events, lock held").arg(id));
            // Held by another workstation: the screen shows it read-only.
            log.line(QStringLiteral("refused sow-load (read-only) ") + lastMessage(messages));
            continue;
        }
        const int serial = sow->AltID.text().toInt() + 1;
        const int count = sow->eventCount();
        if (count > 1 && (count >= PackedSow::MaxEvents - 1 || rng.between(0, 1) == 0)) {
            sow->removeEvent(count);
        } else {
            farmdata::PackedEvent event{};
            event.EventDate = count ? sow->event(count).EventDate + 1 : Day;
            event.EventNum = farmdata::SowEventCode::BodyWeight;
            sow->appendEvent(event);
        }
        farmdata::applyStatusRule(*sow);
        sow->Breed.setText(sowMarker(*sow));
        sow->AltID.setText(QString::number(serial));
        const QString key = QStringLiteral("%1 %2").arg(id).arg(serial);
        log.line(QStringLiteral("try-sow ") + key);
        if (data->PutSow(true, *sow) == 0)
            log.line(QStringLiteral("sow ") + key);
        else
            log.line(QStringLiteral("refused sow-save ") + lastMessage(messages));
    }
}

int readerWorker(const QString &root, const QStringList &ids, Log &log)
{
    core::ScriptedMessageScope messages;
    const QSet<QString> watched(ids.cbegin(), ids.cend());
    auto sow = std::make_unique<PackedSow>();
    for (;;) {
        farmdata::SowUnitReader reader;
        if (!reader.open(farmRoot(root), SowUnit)) {
            log.line(QStringLiteral("err walk ") + reader.error());
            continue;
        }
        int animals = 0;
        int half = 0;
        while (reader.next(*sow)) {
            if (!watched.contains(sow->SowID.text()))
                continue;
            ++animals;
            half += sow->Breed.text() != sowMarker(*sow) ? 1 : 0;
        }
        log.line(QStringLiteral("walk %1 %2").arg(animals).arg(half));
    }
}

int runWorker(const QString &role, const QString &root, const QStringList &ids, int index)
{
    Log log(QDir(logFolder(root)).filePath(QStringLiteral("%1-%2.log").arg(role).arg(index)));
    bench::Rng rng(quint64(QCoreApplication::applicationPid()) * 7919 + quint64(index));
    for (;;) {
        try {
            if (role == QLatin1String("stock"))
                return stockWorker(root, log, rng);
            if (role == QLatin1String("sow"))
                return sowWorker(root, ids, log, rng);
            return readerWorker(root, ids, log);
        } catch (const db::DbError &e) {
            // Told and counted; the worker starts over as a user would.
            log.line(QStringLiteral("err %1 %2").arg(e.code()).arg(e.message().simplified()));
        }
    }
}

// --- The farm -----------------------------------------------------------------------------

// The farm: 3 products with a first return each, and a sow unit of 400 animals; the ids of
// the animals the sow writers share (their markers set).
QStringList makeFarm(const QString &root)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    bench::makeStockFarm(
        root, ctx,
        {{SowUnitNumber, 1, SowUnit, 52, 1.0, QString(), QString(), 1, false, 0.0},
         {2, 1, QStringLiteral("สำนักงาน"), 51, 1.0, QString(), QString(), 1, false, 0.0}});
    ctx = stressContext(root);
    {
        bench::TableWriter products(ctx.zqFarmFilePath + File::Product, productTableDef());
        for (int code = 1; code <= Products; ++code)
            products.add({code, 601, 0, QStringLiteral("สินค้า %1").arg(code), QString(),
                          ScaleCode::Piece, true, 0.0, 0.0, true, true, false, 1, 0});
        products.finish(Products + 1);
    }
    QDir().mkpath(logFolder(root));
    Log log(QDir(logFolder(root)).filePath(QStringLiteral("farm.log")));
    TInvData data(ctx);
    TMovementEntry returns(data, MovementKind::Return);
    if (!returns.Open())
        throw db::DbError(0, QStringLiteral("the return table did not open"));
    for (int code = 1; code <= Products; ++code) {
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec stock;
        returns.ReadProduct(code, product, scale, stock);
        TTransacRec line{0, Day, code, 0, 500, 10000, SowUnitNumber, 0};
        if (!returns.Save(line, product, scale, stock))
            throw db::DbError(0, QStringLiteral("the first return was refused"));
        log.line(QStringLiteral("save ") + movementKey(QStringLiteral("R"), code, Day, 500));
    }

    bench::makeSowUnit(ctx.zqFarmFilePath, SowUnit, 400);
    QStringList ids;
    {
        db::Query query(ctx.zqFarmFilePath);
        for (const QVariantList &row : query.selectAll(
                 QStringLiteral("select SowID from {%1SH.DB} where Rectype = 'S' order by SowID "
                                "limit %2")
                     .arg(SowUnit)
                     .arg(Animals)))
            ids << row[0].toString();
    }
    farmdata::SowContext sowContext;
    farmdata::HerdParams params{};
    auto sowData = openSowData(ctx, sowContext, params);
    auto sow = std::make_unique<PackedSow>();
    for (const QString &id : ids) {
        if (sowData->LoadSow(id, true, *sow) != 0)
            throw db::DbError(0, QStringLiteral("animal %1 did not load").arg(id));
        sow->Breed.setText(sowMarker(*sow));
        sow->AltID.setText(QStringLiteral("0"));
        if (sowData->PutSow(true, *sow) != 0)
            throw db::DbError(0, QStringLiteral("animal %1 was not saved").arg(id));
    }
    return ids;
}

// --- The check, in a process of its own that opens the farm first ---------------------------

struct Told {
    QHash<QString, int> tried, done; // by key
};

struct Logs {
    Told saves, deletes, sows;
    QMap<QString, int> refusals; // by the message told
    QMap<QString, int> errors;
    long walks = 0, walkedAnimals = 0, readHalf = 0;
    long english = 0; // refusals and failures told without a Thai letter
};

// Whether a text a user was told holds no Thai letter ("-" and "elsewhere" stand for a
// refusal without a box and the one Thai text of a row changed elsewhere).
bool notThai(const QString &told)
{
    if (told == QLatin1String("-") || told == QLatin1String("elsewhere"))
        return false;
    return std::none_of(told.cbegin(), told.cend(),
                        [](QChar c) { return c.unicode() >= 0x0E01 && c.unicode() <= 0x0E5B; });
}

Logs readLogs(const QString &root)
{
    Logs logs;
    const QDir dir(logFolder(root));
    for (const QString &name : dir.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QString word = line.section(QLatin1Char(' '), 0, 0);
            const QString rest = line.section(QLatin1Char(' '), 1);
            if (word == QLatin1String("try-save"))
                ++logs.saves.tried[rest];
            else if (word == QLatin1String("save"))
                ++logs.saves.done[rest];
            else if (word == QLatin1String("try-del"))
                ++logs.deletes.tried[rest];
            else if (word == QLatin1String("del"))
                ++logs.deletes.done[rest];
            else if (word == QLatin1String("try-sow"))
                ++logs.sows.tried[rest];
            else if (word == QLatin1String("sow"))
                ++logs.sows.done[rest];
            else if (word == QLatin1String("refused")) {
                ++logs.refusals[rest];
                // "refused <what> <text>", the text as the box showed it.
                static const QString readOnly = QStringLiteral("sow-load (read-only) ");
                const QString told = rest.startsWith(readOnly) ? rest.mid(readOnly.size())
                                                               : rest.section(QLatin1Char(' '), 1);
                logs.english += notThai(told) ? 1 : 0;
            } else if (word == QLatin1String("err")) {
                ++logs.errors[rest];
                // "err <class> <text>": a table error as the program's top shows it, or a
                // walk's error; class 0 is this bench's own word for a step that failed.
                const QString kind = rest.section(QLatin1Char(' '), 0, 0);
                logs.english +=
                    kind != QLatin1String("0") && notThai(rest.section(QLatin1Char(' '), 1)) ? 1
                                                                                             : 0;
            } else if (word == QLatin1String("walk")) {
                ++logs.walks;
                logs.walkedAnimals += rest.section(QLatin1Char(' '), 0, 0).toLong();
                logs.readHalf += rest.section(QLatin1Char(' '), 1, 1).toLong();
            }
        }
    }
    return logs;
}

long total(const QHash<QString, int> &counts)
{
    long sum = 0;
    for (int n : counts)
        sum += n;
    return sum;
}

int runCheck(const QString &root, const QStringList &ids)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stressContext(root);
    const QString farm = ctx.zqFarmFilePath;
    // The first open of the folder in this process rolls back what the kills left half done.
    try {
        db::recovery::prepareFolder(QDir(farm).absolutePath());
    } catch (const db::DbError &e) {
        std::printf("  recovery refused the folder: %s  FAILED\n", qPrintable(e.message()));
        return 1;
    }
    const Logs logs = readLogs(root);
    long lost = 0, torn = 0, twice = 0, wrong = 0;

    // Movement rows: what is on file against what the workers were told.
    QHash<QString, int> present;
    db::Query query(farm);
    query.setReadOnly(true);
    for (const auto &[letter, file] : {std::pair{QStringLiteral("R"), File::Return},
                                       std::pair{QStringLiteral("W"), File::TranSac}})
        for (const QVariantList &row :
             query.selectAll(QStringLiteral("select %1, %2, %3 from {%4}")
                                 .arg(fld::ProdCode, fld::Date, fld::PerAmount, file)))
            ++present[movementKey(letter, row[0].toInt(), row[1].toDouble(), row[2].toDouble())];
    QSet<QString> keys;
    for (const QHash<QString, int> *counts : std::initializer_list<const QHash<QString, int> *>{
             &present, &logs.saves.done, &logs.saves.tried, &logs.deletes.done, &logs.deletes.tried})
        for (auto it = counts->cbegin(); it != counts->cend(); ++it)
            keys.insert(it.key());
    long lostSaves = 0, lostDeletes = 0;
    for (const QString &key : keys) {
        const int rows = present.value(key);
        const int saved = logs.saves.done.value(key);
        // Every worker's save and delete is tried in its log before it is made.
        const int maybeSaved = std::max(saved, logs.saves.tried.value(key));
        const int deleted = logs.deletes.done.value(key);
        const int maybeDeleted = std::max(deleted, logs.deletes.tried.value(key));
        // Told saved, not deleted by any attempt, yet gone.
        lostSaves += std::max(0, saved - maybeDeleted - rows);
        // Told deleted, yet still there.
        lostDeletes += std::max(0, rows - (maybeSaved - deleted));
        // More deletes told done than the row was ever saved.
        twice += std::max(0, deleted - maybeSaved);
    }
    lost += lostSaves + lostDeletes;

    // The running stock against the recomputation from the movement rows.
    TInvData data(ctx);
    if (!data.OpenCheckFile()) {
        std::printf("  the stock tables did not open  FAILED\n");
        return 1;
    }
    QStringList productLines;
    for (int code = 1; code <= Products; ++code) {
        TCheckInvRec recomputed;
        data.FindInventory(code, {}, false, recomputed, Day + 400);
        const QList<QVariantList> running = query.selectAll(
            QStringLiteral("select %1, %2 from {%3} where %4 = ?")
                .arg(fld::TotalStdUnit, fld::TotalValue, File::Inventor, fld::ProdCode),
            {code});
        const double quantity = running.isEmpty() ? 0 : running[0][0].toDouble();
        const double value = running.isEmpty() ? 0 : running[0][1].toDouble();
        const bool quantityRight =
            running.size() == 1 && std::fabs(quantity - recomputed.TotalStdUnit) < 1e-6;
        const bool valueRight = std::fabs(value - recomputed.TotalValue) < 0.005;
        torn += quantityRight ? 0 : 1;
        wrong += quantityRight && !valueRight ? 1 : 0;
        productLines << QStringLiteral("    product %1: running %2 units %3 baht, rows %4 units %5 "
                                       "baht (%6 running rows)")
                            .arg(code)
                            .arg(quantity, 0, 'f', 6)
                            .arg(value, 0, 'f', 2)
                            .arg(recomputed.TotalStdUnit, 0, 'f', 6)
                            .arg(recomputed.TotalValue, 0, 'f', 2)
                            .arg(running.size());
    }

    // The animals: header marker against the event rows, serials against what was told.
    long tornSows = 0, lostSows = 0;
    {
        farmdata::SowContext sowContext;
        farmdata::HerdParams params{};
        auto sowData = openSowData(ctx, sowContext, params);
        auto sow = std::make_unique<PackedSow>();
        QHash<QString, int> lastSerial;
        for (const QString &id : ids) {
            if (sowData->LoadSow(id, false, *sow) != 0) {
                ++tornSows;
                continue;
            }
            tornSows += sow->Breed.text() != sowMarker(*sow) ? 1 : 0;
            lastSerial[id] = sow->AltID.text().toInt();
        }
        for (auto it = logs.sows.done.cbegin(); it != logs.sows.done.cend(); ++it) {
            const QString id = it.key().section(QLatin1Char(' '), 0, 0);
            const int serial = it.key().section(QLatin1Char(' '), 1, 1).toInt();
            // Two saves told the same serial: one overwrote the other unseen.
            lostSows += it.value() - 1;
            lostSows += serial > lastSerial.value(id) ? 1 : 0;
        }
    }
    lost += lostSows;
    torn += tornSows;

    // What the kills left in the folder after the recovery: a journal still hot (its header
    // holds the journal's magic; a spent one is zeroed), a super-journal, an import's draft.
    static const QByteArray hotMagic = QByteArray::fromHex("d9d505f920a163d7");
    int leftovers = 0;
    for (const QFileInfo &info : QDir(farm).entryInfoList(QDir::Files)) {
        const QString name = info.fileName();
        QFile file(info.filePath());
        const bool hot = name.endsWith(QLatin1String("-journal")) &&
                         file.open(QIODevice::ReadOnly) && file.read(8) == hotMagic;
        if (hot || db::recovery::isSuperJournalName(name) || name.endsWith(QLatin1String(".imp")) ||
            name.startsWith(QLatin1String("tables.swp."))) {
            std::printf("  left: %s\n", qPrintable(name));
            ++leftovers;
        }
    }

    auto bar = [](long n) { return n == 0 ? "" : "  FAILED"; };
    std::printf("  stock saves told done      %ld (%ld tried)\n", total(logs.saves.done),
                total(logs.saves.tried));
    std::printf("  stock deletes told done    %ld (%ld tried)\n", total(logs.deletes.done),
                total(logs.deletes.tried));
    std::printf("  sow saves told done        %ld (%ld tried)\n", total(logs.sows.done),
                total(logs.sows.tried));
    std::printf("  walks                      %ld (%ld watched animals read)\n", logs.walks,
                logs.walkedAnimals);
    for (auto it = logs.refusals.cbegin(); it != logs.refusals.cend(); ++it)
        std::printf("  refused, told              %d x %s\n", it.value(), qPrintable(it.key()));
    for (auto it = logs.errors.cbegin(); it != logs.errors.cend(); ++it)
        std::printf("  failure                    %d x %s\n", it.value(), qPrintable(it.key()));
    for (const QString &line : productLines)
        std::printf("%s\n", qPrintable(line));
    std::printf("  lost changes               %ld (stock saves %ld, stock deletes %ld, sow saves "
                "%ld)%s\n",
                lost, lostSaves, lostDeletes, lostSows, bar(lost));
    std::printf("  torn changes               %ld (products %ld, animals %ld)%s\n", torn,
                torn - tornSows, tornSows, bar(torn));
    std::printf("  twice-reversed deletes     %ld%s\n", twice, bar(twice));
    std::printf("  wrongly valued products    %ld%s\n", wrong, bar(wrong));
    std::printf("  animals read half          %ld%s\n", logs.readHalf, bar(logs.readHalf));
    std::printf("  English messages           %ld%s\n", logs.english, bar(logs.english));
    std::printf("  files left after recovery  %d%s\n", leftovers, bar(leftovers));
    return lost + torn + twice + wrong + logs.readHalf + logs.english + leftovers == 0 ? 0 : 1;
}

// --- The run ------------------------------------------------------------------------------

struct Worker {
    QString role;
    std::unique_ptr<QProcess> process;
};

std::unique_ptr<QProcess> startWorker(const QString &role, const QString &root,
                                      const QStringList &ids, int index)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(
        QDir(logFolder(root)).filePath(QStringLiteral("%1-%2.err").arg(role).arg(index)));
    process->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--worker"), role, root, ids.join(QLatin1Char(',')),
                    QString::number(index)});
    return process;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--worker"))
        return runWorker(args.value(2), args.value(3), args.value(4).split(QLatin1Char(',')),
                         args.value(5).toInt());
    if (args.value(1) == QLatin1String("--check"))
        return runCheck(args.value(2), args.value(3).split(QLatin1Char(',')));

    const bench::Options options(args);
    const int processes = std::clamp(options.number(QStringLiteral("--processes"), 6), 4, 8);
    const int seconds = options.number(QStringLiteral("--seconds"),
                                       60 * options.number(QStringLiteral("--minutes"), 1));
    const int killMs = options.number(QStringLiteral("--kill-ms"), 300);
    QTemporaryDir temporary;
    const QString root = options.value(QStringLiteral("--folder"), temporary.path());
    std::printf("stress: %d processes, %d s, a kill every %d to %d ms; load average %s\n",
                processes, seconds, killMs, 2 * killMs, qPrintable(bench::loadAverage()));

    QStringList ids;
    try {
        ids = makeFarm(root);
    } catch (const db::DbError &e) {
        std::printf("the farm was not made: %s\n", qPrintable(e.message()));
        return 1;
    }

    // A third reads, the rest saves stock and animals about equally.
    const int readers = std::max(1, processes / 3);
    const int sowWriters = std::max(1, (processes - readers) / 2);
    std::vector<Worker> workers;
    int started = 0;
    for (int i = 0; i < processes; ++i) {
        const QString role = i < readers                ? QStringLiteral("reader")
                             : i < readers + sowWriters ? QStringLiteral("sow")
                                                        : QStringLiteral("stock");
        workers.push_back({role, startWorker(role, root, ids, ++started)});
    }
    std::printf("  workers                    %d stock, %d sow, %d readers\n",
                processes - readers - sowWriters, sowWriters, readers);

    bench::Rng rng(quint64(QCoreApplication::applicationPid()));
    int kills = 0, exits = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000) {
        QThread::msleep(ulong(killMs + rng.between(0, killMs)));
        Worker &victim = workers[size_t(rng.between(0, int(workers.size()) - 1))];
        victim.process->kill();
        victim.process->waitForFinished(-1);
        ++kills;
        victim.process = startWorker(victim.role, root, ids, ++started);
        // A worker that ended by itself is started again and counted.
        for (Worker &w : workers) {
            if (w.process->state() == QProcess::NotRunning) {
                ++exits;
                w.process = startWorker(w.role, root, ids, ++started);
            }
        }
    }
    for (Worker &w : workers) {
        w.process->kill();
        w.process->waitForFinished(-1);
    }
    std::printf("  kills                      %d (%d worker processes in all, %d ended by "
                "themselves)\n",
                kills + processes, started, exits);
    std::fflush(stdout);

    QProcess check;
    check.setProcessChannelMode(QProcess::ForwardedChannels);
    check.start(app.applicationFilePath(),
                {QStringLiteral("--check"), root, ids.join(QLatin1Char(','))});
    check.waitForFinished(-1);
    std::printf("  load average at the end    %s\n", qPrintable(bench::loadAverage()));
    return check.exitStatus() == QProcess::NormalExit ? check.exitCode() : 1;
}
