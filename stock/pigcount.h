#pragma once

#include "farmtables/farmrecords.h"

#include <QHash>
#include <QString>

#include <memory>

// The pig head count of a unit as at a date: the unit's latest count on or before the date,
// then its in/out events, purchases, sales, produce transfers and pig moves after the count
// up to the date. Both stock data modules use it.
namespace stock {

// Which counter of a unit of the type takes a quantity of a pig product of the class; null
// when the quantity is not counted (classes outside 617 to 625, types outside 52 to 59).
qint32 farmtables::TCheckPigRec::*PigInventoryCategory(int unitType, int prodClass);

class PigCountAsAt {
public:
    explicit PigCountAsAt(const QString &farmFolder);
    ~PigCountAsAt();
    PigCountAsAt(const PigCountAsAt &) = delete;
    PigCountAsAt &operator=(const PigCountAsAt &) = delete;

    // Reads the classes of the farm's pig products again (products added since).
    void reloadProducts();
    // Fills the record; PigInvNo is the count's (0 when none).
    void compute(int unitNumber, int unitType, farmtables::TCheckPigRec &record, double date);

private:
    struct Statements;
    QString m_folder;
    QHash<int, int> m_pigClass; // ProdCode -> ProdClass of the pig products
    std::unique_ptr<Statements> m_s;
};

} // namespace stock
