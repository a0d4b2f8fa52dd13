/*
 * Builds reproducible benchmark tables. Rng supplies every value to the row builders, and
 * TableWriter puts each table into a fresh table file through one prepared insert inside one
 * transaction. makeBreedingUnit shares the event total among the animals. It then writes one
 * header row per animal while collecting that animal's events, and writes the events after sorting
 * them by date, numbering RecNo in that order. makePurchases and makeProducts write one row per
 * number with purchaseRow and productName. Values come from the Rng in a fixed call order, so
 * moving any draw changes the rows a seed produces.
 */
#include "bench/datagen.h"

#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/storage.h"
#include "farmtables/farmtables.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace bench {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::IndexOption;
using db::TableDef;

std::uint64_t Rng::next()
{
    // Each call advances the state by a fixed odd increment, then mixes the new state with shifts,
    // xors and multiplies; the state alone decides the sequence.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Rng::between(int low, int high)
{
    // Remainder over the range size: between(3, 30) returns 3 + next() % 28.
    return low + int(next() % std::uint64_t(high - low + 1));
}

double Rng::unit()
{
    // The top 53 bits divided by 2^53, so the result is at least 0 and below 1.
    return double(next() >> 11) / double(1ULL << 53);
}

TableWriter::TableWriter(const QString &path, const TableDef &def) : m_def(def)
{
    // Any existing file is removed before the new table is created, so rows never add to old ones.
    db::fileset::removeTableFile(path);
    db::storage::createTableFile(path, def);
    m_db = db::sql::openConnection(path, SQLITE_OPEN_READWRITE);
    // A 64 MiB page cache (a negative size counts KiB) and one transaction held open until
    // finish(), so inserts are not committed one by one.
    db::sql::execute(m_db, QStringLiteral("PRAGMA cache_size = -65536; BEGIN"));
    QStringList columns;
    QStringList marks;
    // Columns are listed in the definition's field order, which is the order add() expects its
    // values in.
    for (const FieldDef &f : def.fields) {
        columns << db::storage::quoteIdentifier(f.name);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO data (%1) VALUES (%2)")
                               .arg(columns.join(','), marks.join(','))
                               .toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &m_insert, nullptr) != SQLITE_OK)
        db::storage::raiseSqlite(m_db, sqlite3_errcode(m_db), path);
}

TableWriter::~TableWriter()
{
    sqlite3_finalize(m_insert);
    db::sql::close(m_db);
}

void TableWriter::add(const QVariantList &values)
{
    // Reset before binding so the statement can run again after the previous row; values.value(i)
    // yields an empty QVariant for any field past the end of the list.
    sqlite3_reset(m_insert);
    for (int i = 0; i < m_def.fields.size(); ++i)
        db::storage::bindValue(m_insert, i + 1, values.value(i), m_def.fields[i].type);
    // A finished insert returns SQLITE_DONE; any other code, a duplicate key among them, is raised
    // with the table's file name.
    const int rc = sqlite3_step(m_insert);
    if (rc != SQLITE_DONE)
        db::storage::raiseSqlite(m_db, rc, m_def.fileName);
}

void TableWriter::finish(qint64 nextAutoInc)
{
    // Stores the next AutoInc value the table hands out and commits the transaction opened in the
    // constructor, which holds every row added so far.
    db::sql::execute(m_db, QStringLiteral("UPDATE _meta SET value = %1 WHERE key = "
                                          "'nextAutoInc'; COMMIT")
                               .arg(nextAutoInc));
}

namespace {

using db::makeField;

constexpr db::IndexOptions CaseInsensitive = IndexOption::CaseInsensitive;
constexpr double FirstDay = 42005; // 1 January 2015

// One event before RecNo is numbered: refNo is the animal's SowRef, code the event number, f1 to
// f4 the event's text fields.
struct Event {
    int refNo;
    int parity;
    double date;
    int code;
    QString f1, f2, f3, f4;
};

const char *const Breeds[] = {"LW", "LR", "DU", "LWxLR", "LRxLW"};
const char *const Origins[] = {"ฟาร์มบ้านนา", "ฟาร์มหนองบัว", "CP", "Betagro", "ฟาร์มตัวเอง"};

// One animal's history: an entry, then service, check, farrowing and weaning cycles.
void animalEvents(Rng &rng, int sowRef, bool boar, int count, double start, std::vector<Event> &out,
                  int *lastParity, int *status, double *last)
{
    double day = start;
    int parity = 0;
    // The entry event, code 11 for a boar and 0 otherwise, at parity 0 with an origin; it is
    // pushed even when count is 0.
    out.push_back(
        {sowRef, 0, day, boar ? 11 : 0, QString::fromUtf8(Origins[rng.between(0, 4)]), {}, {}, {}});
    *status = boar ? 10 : 1;
    // Sow events repeat this order: i = 1 gives 1, 2 gives 2, 3 gives 4, 4 gives 6, and 5 starts
    // again at 1.
    static const int cycle[] = {1, 2, 4, 6};
    for (int i = 1; i < count; ++i) {
        // Days only grow, 3 to 30 apart, so one animal's events come in strictly increasing date
        // order.
        day += rng.between(3, 30);
        Event e{sowRef, parity, day, 0, {}, {}, {}, {}};
        if (boar) {
            e.code = 9; // body weight
            e.f1 = QString::number(150 + rng.unit() * 150, 'f', 1);
        } else {
            e.code = cycle[(i - 1) % 4];
            switch (e.code) {
            case 1:
                e.f1 = QStringLiteral("B%1").arg(rng.between(1, 400), 5, 10, QLatin1Char('0'));
                *status = 2;
                break;
            case 2:
                // Status follows the drawn value: "0" sets 3, 1 or 2 sets 4.
                e.f1 = QString::number(rng.between(0, 2));
                *status = e.f1 == QLatin1String("0") ? 3 : 4;
                break;
            case 4:
                // Parity rises at code 4 and that event carries the new parity; later events keep
                // it until the next code 4.
                ++parity;
                e.parity = parity;
                e.f1 = QString::number(rng.between(6, 16));
                e.f2 = QString::number(rng.between(0, 3));
                e.f3 = QString::number(rng.between(0, 2));
                e.f4 = QString::number(10 + rng.unit() * 12, 'f', 2);
                *status = 6;
                break;
            default:
                e.f1 = QString::number(rng.between(6, 14));
                e.f2 = QString::number(40 + rng.unit() * 50, 'f', 2);
                *status = 8;
                break;
            }
        }
        out.push_back(e);
    }
    *lastParity = parity;
    *last = day;
}

} // namespace

TableDef sowHeaderDef()
{
    TableDef def;
    def.fileName = QStringLiteral("SH.DB");
    def.fields = {
        makeField("Rectype", FieldType::Alpha, 1),  makeField("SowID", FieldType::Alpha, 12),
        makeField("Lastevent", FieldType::Date),    makeField("Status", FieldType::Short),
        makeField("LastEdit", FieldType::Date),     makeField("BirthDate", FieldType::Date),
        makeField("Breed", FieldType::Alpha, 12),   makeField("Sire", FieldType::Alpha, 12),
        makeField("Dam", FieldType::Alpha, 12),     makeField("Origin", FieldType::Alpha, 12),
        makeField("FirstParity", FieldType::Short), makeField("LastParity", FieldType::Short),
        makeField("AltID", FieldType::Alpha, 12),   makeField("SowRef", FieldType::AutoInc)};
    // The key is the first two fields, Rectype and SowID, matching the primary index.
    def.keyFieldCount = 2;
    def.indexes = {
        IndexDef{QString(),
                 {"Rectype", "SowID"},
                 IndexOption::Primary | IndexOption::Unique | IndexOption::CaseInsensitive},
        IndexDef{"OriginInd", {"Origin"}, CaseInsensitive},
        IndexDef{"DamInd", {"Dam"}, CaseInsensitive},
        IndexDef{"SireInd", {"Sire"}, CaseInsensitive},
        IndexDef{"StatusInd", {"Status", "Lastevent"}, CaseInsensitive},
        IndexDef{"BreedInd", {"Breed"}, CaseInsensitive},
        IndexDef{"SowRefInd", {"SowRef"}, CaseInsensitive},
        IndexDef{"AltIdInd", {"AltID"}, CaseInsensitive}};
    return def;
}

TableDef sowEventDef()
{
    TableDef def;
    def.fileName = QStringLiteral("SE.DB");
    def.fields = {makeField("RefNo", FieldType::Long),     makeField("RecNo", FieldType::AutoInc),
                  makeField("Parity", FieldType::Short),   makeField("EventDate", FieldType::Date),
                  makeField("EventNum", FieldType::Short), makeField("F1", FieldType::Alpha, 20),
                  makeField("F2", FieldType::Alpha, 20),   makeField("F3", FieldType::Alpha, 20),
                  makeField("F4", FieldType::Alpha, 20)};
    def.keyFieldCount = 1;
    // StandardInd orders events by animal, parity and date, the path from a header's SowRef to its
    // events.
    def.indexes = {IndexDef{QString(), {"RecNo"}, IndexOption::Primary | IndexOption::Unique},
                   IndexDef{"EventNumInd", {"EventNum"}, CaseInsensitive},
                   IndexDef{"StandardInd", {"RefNo", "Parity", "EventDate"}, CaseInsensitive},
                   IndexDef{"EventNumBoarIdInd", {"EventNum", "F1"}, CaseInsensitive}};
    return def;
}

TableDef purchaseDef()
{
    return farmtables::purchaseTableDef(farmtables::File::Purchase);
}

TableDef productDef()
{
    TableDef def;
    def.fileName = farmtables::File::Product;
    // Field order here is the order makeProducts passes values in: code, name, class, standard
    // unit, deleted.
    def.fields = {makeField("ProdCode", FieldType::Long),
                  makeField("ProdName", FieldType::Alpha, 30),
                  makeField("ProdClass", FieldType::Short), makeField("StdUnit", FieldType::Long),
                  makeField("Deleted", FieldType::Short)};
    def.keyFieldCount = 1;
    def.indexes = {IndexDef{"ProdNameInd", {"ProdName"}, CaseInsensitive}};
    return def;
}

QVariantList purchaseRow(Rng &rng, int products, int units)
{
    // Dates fall within 3650 days after FirstDay; the value is the amount times a price from 5 to
    // under 405.
    const double date = FirstDay + rng.between(0, 3650);
    const double amount = rng.between(1, 500);
    const double value = amount * (5 + rng.unit() * 400);
    // About 80% of rows are received; only those get a second date 0 to 30 days after the first,
    // the rest an empty QVariant.
    const bool received = rng.unit() < 0.8;
    return {QVariant(),
            date,
            rng.between(1, products),
            amount,
            amount * 25,
            rng.unit() < 0.6,
            rng.unit() < 0.9,
            value,
            rng.between(0, 90),
            rng.between(0, 30),
            received,
            received ? QVariant(date + rng.between(0, 30)) : QVariant(),
            rng.between(1, units),
            rng.between(0, 20000),
            rng.between(1, 3),
            QStringLiteral("ร้านค้า %1").arg(rng.between(1, 300)),
            value * 0.95,
            0,
            0,
            0,
            0};
}

QString productName(int number)
{
    static const char *const prefixes[] = {"Starter Feed",   "Grower Pellet", "Finisher Mash",
                                           "Vitamin Premix", "Sow Lactation", "Piglet Creep"};
    // Prefix chosen by number % 6, then the number in six zero-padded digits: 1 gives "Grower
    // Pellet Lot 000001 ", 25 characters.
    QString name = QStringLiteral("%1 Lot %2 ")
                       .arg(QLatin1String(prefixes[number % 6]))
                       .arg(number, 6, 10, QLatin1Char('0'));
    static const char tail[] = "aBcDeFgHiJkLmNoPqRsTuVwXyZ";
    int i = number;
    // Padding letters come from tail at index i % 26, then i = i / 3 + 7: for 1 the indexes are 1,
    // 7, 9, 10, 10, adding "BHJkk" to reach 30 characters.
    while (name.size() < 30) {
        name += QLatin1Char(tail[i % 26]);
        i = i / 3 + 7;
    }
    return name.left(30);
}

BreedingUnit makeBreedingUnit(const QString &folder, const QString &unit, int headers, int events,
                              std::uint64_t seed)
{
    Rng rng(seed);
    BreedingUnit result;
    result.headerPath = QDir(folder).filePath(unit + QStringLiteral("SH.DB"));
    result.eventPath = QDir(folder).filePath(unit + QStringLiteral("SE.DB"));
    result.headers = headers;
    result.events = events;

    // Event counts per animal: around the mean, summing exactly to `events`.
    std::vector<int> counts(size_t(headers), events / headers);
    for (int i = 0; i < events % headers; ++i)
        ++counts[size_t(i)];
    // Each animal may give up to half its count to a random animal; the total stays the same, and
    // a move is made only if the giver keeps at least one event.
    for (int i = 0; i < headers; ++i) {
        const int j = rng.between(0, headers - 1);
        const int move = rng.between(0, counts[size_t(i)] / 2);
        if (counts[size_t(i)] - move >= 1) {
            counts[size_t(i)] -= move;
            counts[size_t(j)] += move;
        }
    }

    TableDef headerDef = sowHeaderDef();
    headerDef.fileName = unit + QStringLiteral("SH.DB");
    TableWriter headerWriter(result.headerPath, headerDef);
    std::vector<Event> all;
    all.reserve(size_t(events));
    for (int sowRef = 1; sowRef <= headers; ++sowRef) {
        // About 5% of animals are boars; entry days fall up to 2500 days after FirstDay.
        const bool boar = rng.unit() < 0.05;
        const double start = FirstDay + rng.between(0, 2500);
        int lastParity = 0;
        int status = 0;
        double last = start;
        animalEvents(rng, sowRef, boar, counts[size_t(sowRef - 1)], start, all, &lastParity,
                     &status, &last);
        // IDs are "b" for a boar or "S", then sowRef * 7 % 1000003 in seven zero-padded digits: a
        // sow with sowRef 2 gets "S0000014".
        const QString id = QStringLiteral("%1%2")
                               .arg(boar ? QStringLiteral("b") : QStringLiteral("S"))
                               .arg(sowRef * 7 % 1000003, 7, 10, QLatin1Char('0'));
        // Values in sowHeaderDef() field order; Lastevent and LastEdit are both the last event's
        // day, and SowRef is sowRef, matching the events' refNo.
        headerWriter.add(
            {boar ? QStringLiteral("B") : QStringLiteral("S"), id, last, status, last,
             start - rng.between(180, 260), QString::fromUtf8(Breeds[rng.between(0, 4)]),
             QStringLiteral("B%1").arg(rng.between(1, 400), 5, 10, QLatin1Char('0')),
             QStringLiteral("S%1").arg(rng.between(1, 100000), 7, 10, QLatin1Char('0')),
             QString::fromUtf8(Origins[rng.between(0, 4)]), 0, lastParity,
             QStringLiteral("T%1").arg(sowRef), sowRef});
    }
    headerWriter.finish(headers + 1);

    // The events go in as a farm records them: day by day across the herd.
    std::stable_sort(all.begin(), all.end(),
                     [](const Event &a, const Event &b) { return a.date < b.date; });
    TableDef eventDef = sowEventDef();
    eventDef.fileName = unit + QStringLiteral("SE.DB");
    TableWriter eventWriter(result.eventPath, eventDef);
    // RecNo is numbered after the sort, so it follows date order; because the sort is stable,
    // animals sharing a date stay in SowRef order.
    int recNo = 0;
    for (const Event &e : all)
        eventWriter.add({e.refNo, ++recNo, e.parity, e.date, e.code, e.f1, e.f2, e.f3, e.f4});
    eventWriter.finish(recNo + 1);
    return result;
}

QString makePurchases(const QString &folder, int rows, std::uint64_t seed, const QString &fileName)
{
    Rng rng(seed);
    const QString path = QDir(folder).filePath(fileName);
    TableDef def = purchaseDef();
    def.fileName = fileName;
    TableWriter writer(path, def);
    for (int i = 1; i <= rows; ++i) {
        // Each row draws from 2000 product codes and 60 units; the empty first value becomes the
        // row number, the PurchaseNo key.
        QVariantList row = purchaseRow(rng, 2000, 60);
        row[0] = i;
        writer.add(row);
    }
    writer.finish(rows + 1);
    return path;
}

QString makeProducts(const QString &folder, int rows, const QString &fileName)
{
    // A fixed seed of 3, so the products do not depend on any caller's seed.
    Rng rng(3);
    const QString path = QDir(folder).filePath(fileName);
    TableDef def = productDef();
    def.fileName = fileName;
    TableWriter writer(path, def);
    for (int i = 1; i <= rows; ++i)
        writer.add({i, productName(i), rng.between(600, 630), rng.between(1, 20), 1});
    writer.finish(rows + 1);
    return path;
}

} // namespace bench
