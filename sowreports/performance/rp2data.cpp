/*
 * Reads a farm's product catalogue and its purchase, withdrawal, return and loss tables for the
 * input usage. OpenDataFiles must succeed before ProdData and ForEachMovement return anything;
 * both do nothing while the tables are closed. ForEachMovement narrows one movement table to a
 * unit and date range through its index, visits each row, and lifts the range again.
 */
#include "sowreports/performance/rp2data.h"

#include "db/storage.h"
#include "farmtables/farmtables.h"

#include <QFileInfo>

namespace sowreports {

namespace File = farmtables::File;
namespace fld = farmtables::fld;

TRp2Data::TRp2Data(QObject *parent) : QObject(parent) {}

TRp2Data::~TRp2Data() = default;

bool TRp2Data::OpenDataFiles(const QString &farmFolder)
{
    // Closing first lets one object be reopened on another farm, and the cleared error keeps a
    // later missing-table result silent.
    CloseDataFiles();
    m_error.clear();
    const std::pair<db::Table *, QString> tables[] = {{&m_product, File::Product},
                                                      {&m_transac, File::TranSac},
                                                      {&m_return, File::Return},
                                                      {&m_lost, File::Lost},
                                                      {&m_purchase, File::Purchase}};
    // A farm without any one of them has no input usage at all.
    for (const auto &[table, name] : tables) {
        // Checked before anything is opened, so a missing table returns with the error empty and
        // no table open.
        if (!QFileInfo(db::storage::resolveTablePath(farmFolder, name)).isFile())
            return false;
    }
    try {
        for (const auto &[table, name] : tables) {
            table->setDatabaseName(farmFolder);
            table->setTableName(name);
            table->setReadOnly(true);
        }
        m_product.setIndexFieldNames(fld::ProdCode);
        // Each movement index is unit then date, the key order that setRange uses in
        // ForEachMovement.
        m_purchase.setIndexFieldNames(fld::EndInUnit + QLatin1Char(';') + fld::Date);
        for (db::Table *table : {&m_transac, &m_return, &m_lost})
            table->setIndexFieldNames(fld::TargetUnit + QLatin1Char(';') + fld::Date);
        for (const auto &[table, name] : tables)
            table->open();
    } catch (const db::DbError &error) {
        // A table that fails closes all five, and m_open is set only after every table opened, so
        // it is never true with some closed.
        m_error = error.message();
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
    if (!m_open || !m_product.findKey({prodCode}))
        return kind;
    const int prodClass = m_product.fieldByName(fld::ProdClass).asInteger();
    // Semen and pigs are no production inputs.
    if (prodClass >= farmtables::ProductClass::Semen &&
        prodClass <= farmtables::ProductClass::LastPig)
        return kind;
    kind.prodClass = prodClass;
    kind.subClass = m_product.fieldByName(fld::SubClass).asInteger();
    kind.name = m_product.fieldByName(fld::ProdName).asString();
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
    // Loss falls out of the switch so that every path returns a table.
    return m_lost;
}

void TRp2Data::ForEachMovement(StockMovementKind kind, int unit, double first, double last,
                               const MovementVisitor &visit)
{
    if (!m_open)
        return;
    db::Table &table = tableOf(kind);
    table.setRange({unit, first}, {unit, last});
    // The field handles are taken once and read on each row the loop reaches.
    const db::Field code = table.fieldByName(fld::ProdCode);
    const db::Field amount = table.fieldByName(fld::PerAmount);
    const db::Field value = table.fieldByName(fld::TotalValue);
    // The isEmpty test ends the loop at once when no row lies in the range.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        visit(code.asInteger(), amount.asFloat(), value.asFloat());
    // Lifting the range leaves the table whole for the next unit or period.
    table.cancelRange();
}

} // namespace sowreports
