#pragma once

#include "db/table.h"
#include "sowreports/performance/inputusage.h"

#include <QObject>
#include <QString>

// The input-usage data module of the herd performance reports: a farm's product catalogue
// and its four movement tables (farmtables/farmtables.h), read-only; it reads only the fields
// the input usage needs.
namespace sowreports {

class TRp2Data : public QObject, public StockMovementSource {
    Q_OBJECT
public:
    explicit TRp2Data(QObject *parent = nullptr);
    ~TRp2Data() override;

    db::Table &ProductTB() { return m_product; }
    db::Table &TransacTB() { return m_transac; }
    db::Table &ReturnTB() { return m_return; }
    db::Table &LostTB() { return m_lost; }
    db::Table &PurchaseTB() { return m_purchase; }

    // True while the five tables are open.
    bool InputTablesOpen() const { return m_open; }

    bool OpenDataFiles(const QString &farmFolder) override;
    void CloseDataFiles() override;
    QString error() const override { return m_error; }
    ProductKind ProdData(int prodCode) override;
    void ForEachMovement(StockMovementKind kind, int unit, double first, double last,
                         const MovementVisitor &visit) override;

private:
    db::Table &tableOf(StockMovementKind kind);

    db::Table m_product;
    db::Table m_transac;
    db::Table m_return;
    db::Table m_lost;
    db::Table m_purchase;
    bool m_open = false;
    QString m_error;
};

} // namespace sowreports
