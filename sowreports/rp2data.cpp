/*
 * Gives read-only access to a farm's five stock tables. OpenDataFiles must succeed first: it
 * checks that every table file exists, then points, indexes and opens each table. ProdData looks a
 * product up by code, and ForEachMovement hands each movement of one unit between two days to a
 * visitor. While the files are closed, both return an empty result without touching the tables.
 */
#include "sowreports/rp2data.h"

#include "db/storage.h"

#include <QFileInfo>

namespace sowreports {

TRp2Data::TRp2Data(QObject *parent) : QObject(parent) {}

TRp2Data::~TRp2Data() = default;

bool TRp2Data::OpenDataFiles(const QString &farmFolder)
{
    // Closing first lets the object be reopened on another farm folder, and a stale error from an
    // earlier open is cleared.
    CloseDataFiles();
    m_error.clear();
    using namespace StockTables;
    const std::pair<db::Table *, QString> tables[] = {{&m_product, Product},
                                                      {&m_transac, Transac},
                                                      {&m_return, Return},
                                                      {&m_lost, Lost},
                                                      {&m_purchase, Purchase}};
    // A farm without any one of them has no input usage at all.
    for (const auto &[table, name] : tables) {
        // A missing file returns false with m_error still empty, which tells it apart from a
        // table-layer failure.
        if (!QFileInfo(db::storage::resolveTablePath(farmFolder, name)).isFile())
            return false;
    }
    try {
        for (const auto &[table, name] : tables) {
            table->setDatabaseName(farmFolder);
            table->setTableName(name);
            table->setReadOnly(true);
        }
        m_product.setIndexFieldNames(ProdCode);
        // Movement tables are indexed by unit then date, so ForEachMovement's setRange can bound
        // both keys.
        m_purchase.setIndexFieldNames(EndInUnit + QLatin1Char(';') + Date);
        for (db::Table *table : {&m_transac, &m_return, &m_lost})
            table->setIndexFieldNames(TargetUnit + QLatin1Char(';') + Date);
        for (const auto &[table, name] : tables)
            table->open();
    } catch (const db::DbError &error) {
        m_error = error.message();
        // Tables opened before the failing one are closed again, and m_open stays false.
        CloseDataFiles();
        return false;
    }
    m_open = true;
    return true;
}

void TRp2Data::CloseDataFiles()
{
    for (db::Table *table : {&m_product, &m_transac, &m_return, &m_lost, &m_purchase})
        table->close();
    m_open = false;
}

ProductKind TRp2Data::ProdData(int prodCode)
{
    ProductKind kind;
    // A closed object or an unknown code gives a default ProductKind, the same as an excluded
    // class.
    if (!m_open || !m_product.findKey({prodCode}))
        return kind;
    using namespace StockTables;
    const int prodClass = m_product.fieldByName(ProdClass).asInteger();
    // Semen and pigs are no production inputs.
    if (prodClass >= 616 && prodClass <= 625)
        return kind;
    kind.prodClass = prodClass;
    kind.subClass = m_product.fieldByName(SubClass).asInteger();
    kind.name = m_product.fieldByName(ProdName).asString();
    return kind;
}

db::Table &TRp2Data::tableOf(StockMovementKind kind)
{
    switch (kind) {
    case StockMovementKind::Purchase:
        return m_purchase;
    case StockMovementKind::Withdrawal:
        return m_transac;
    case StockMovementKind::Return:
        return m_return;
    case StockMovementKind::Loss:
        break;
    }
    // Loss, and any value outside the listed cases, falls through to m_lost.
    return m_lost;
}

void TRp2Data::ForEachMovement(StockMovementKind kind, int unit, double first, double last,
                               const MovementVisitor &visit)
{
    if (!m_open)
        return;
    using namespace StockTables;
    db::Table &table = tableOf(kind);
    // Bounds the unit-then-date index to this unit between `first` and `last`.
    table.setRange({unit, first}, {unit, last});
    const db::Field code = table.fieldByName(ProdCode);
    const db::Field amount = table.fieldByName(PerAmount);
    const db::Field value = table.fieldByName(TotalValue);
    // isEmpty stops the loop at once when the range holds no rows.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        visit(code.asInteger(), amount.asFloat(), value.asFloat());
    // Lifts the range so that the next call on this table starts unbounded.
    table.cancelRange();
}

} // namespace sowreports
