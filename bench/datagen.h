#pragma once

#include "db/schema.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

// Test data of realistic shape and size for the benchmarks: a breeding unit's header and
// event tables, a purchase table and a product table. Everything follows from the seed, so
// two runs measure the same rows. Tables are written straight into new table files, far
// faster than through a cursor.
namespace bench {

// A small, fast generator (splitmix64); the same seed gives the same rows everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    int between(int low, int high); // both included
    double unit();                  // [0, 1)

private:
    std::uint64_t m_state;
};

// Fills a fresh table file (any file of that name is removed first) through one prepared
// insert inside one transaction; table errors are raised as db::DbError.
class TableWriter {
public:
    TableWriter(const QString &path, const db::TableDef &def);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // One row's values in the definition's field order.
    void add(const QVariantList &values);
    // Commits, the table's next AutoInc value set to `nextAutoInc`.
    void finish(qint64 nextAutoInc);

private:
    db::TableDef m_def;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

// The sow-herd pair: "<unit>SH.DB" (one row per animal, keyed by Rectype;SowID ignoring case)
// and "<unit>SE.DB" (every event, keyed by RecNo; "StandardInd" = RefNo;Parity;EventDate
// links the events to their header's SowRef).
db::TableDef sowHeaderDef();
db::TableDef sowEventDef();
// The farm's own purchase table (key PurchaseNo; DateInd, ProdCodeDateInd carrying the row,
// EndInUnitDateInd).
db::TableDef purchaseDef();
// A product list with 30-character names (key ProdCode; ProdNameInd ignoring case). Not the
// farm's product table: the case-insensitive locate measured needs a name index that ignores
// case, which the farm's table does not have.
db::TableDef productDef();

// One purchase row's values in purchaseDef() field order (PurchaseNo left empty).
QVariantList purchaseRow(Rng &rng, int products, int units);
// A product name of exactly 30 characters, mixed case, unique for each number.
QString productName(int number);

struct BreedingUnit {
    QString headerPath;
    QString eventPath;
    int headers = 0;
    int events = 0;
};

// Writes "<unit>SH.DB" and "<unit>SE.DB" into `folder`: `headers` animals with `events`
// events between them, appended in date order across the herd as a farm records them.
BreedingUnit makeBreedingUnit(const QString &folder, const QString &unit, int headers, int events,
                              std::uint64_t seed = 1);
// Writes a purchase table of `rows` rows (file name "Purchase.DB" unless given).
QString makePurchases(const QString &folder, int rows, std::uint64_t seed = 2,
                      const QString &fileName = QStringLiteral("Purchase.DB"));
// Writes a product table of `rows` rows named productName(1..rows).
QString makeProducts(const QString &folder, int rows,
                     const QString &fileName = QStringLiteral("Product.DB"));

} // namespace bench
