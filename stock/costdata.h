#pragma once

#include "db/table.h"
#include "stock/stockrecords.h"

#include <QObject>
#include <QString>

#include <memory>

namespace core {
struct GlobalContext;
}

namespace stock {

class PigCountAsAt;

// The report data module: read-only views of the farm's stock and pig tables for the stock
// count, the stock and pig count reports and the cost engines. It never writes a farm table.
// Its two computations are the stock of a product and the pig count of a unit as at a date,
// each started from the latest count on or before the date and touching only the rows of
// that product or unit (index range scans).
class TCostData : public QObject {
    Q_OBJECT
public:
    explicit TCostData(core::GlobalContext &ctx, QObject *parent = nullptr);
    ~TCostData() override;

    db::Table &ProductTB() { return m_product; }
    db::Table &ScaleTB() { return m_scale; }
    db::Table &UnitTB() { return m_unit; }

    // The stock set: the input products (classes other than 616 to 625) in name order and the
    // site's units unfiltered. True when every table is open.
    bool OpenInventory();
    void CloseInventory();
    // The pig count set: the pig products (617 to 625) and the current farm's units.
    bool OpenPigInventory();
    void ClosePigInventory();

    // Stock of the product as at the date in base units: 1, or -1 with a zeroed record when
    // the product is not in the open set. Unit prices are 0 when their quantity is not above
    // 0; a sale without drawn value takes the average price before it.
    int FindInventory(int prodCode, TCheckInvRec &record, double date);
    // The pig count of the unit (of the given type) as at the date.
    void GetPigInventory(int unitNumber, qint16 unitType, TCheckPigRec &record, double date);
    // A count row by its number; -1 with the error box when it no longer exists.
    int GetCheckInvRecord(TCheckInvRec &record, int invNo);
    int GetCheckPigRecord(TCheckPigRec &record, int pigInvNo);

    QString ProdName(int prodCode);  // empty when not found
    QString ScaleName(int prodCode); // of the product's standard unit; empty when not found
    int GetUnitType(int unitNumber); // -1 when not found

private:
    struct StockStatements;
    QString farmFolder() const;
    QString siteFolder() const;
    void bindTable(db::Table &table, const QString &folder, const QString &file,
                   const QString &indexFields, const QString &filter);

    core::GlobalContext &m_ctx;
    db::Table m_product, m_scale, m_unit;
    std::unique_ptr<StockStatements> m_stock;
    std::unique_ptr<PigCountAsAt> m_pigs;
};

} // namespace stock
