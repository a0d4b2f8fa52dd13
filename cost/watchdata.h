#pragma once

#include "db/schema.h"
#include "db/table.h"

#include <QObject>
#include <QString>

#include <array>

namespace core {
struct GlobalContext;
}

// Watch sets: named lists of up to 12 products per farm that the withdrawal comparison
// and the money and stock reports recall by name, with the product and scale tables to pick
// them from and read access to the farm's withdrawals.
namespace cost {

namespace WatchFile {
inline const QString Head = QStringLiteral("WatchHead.DB");
inline const QString Body = QStringLiteral("WatchBody.DB");
} // namespace WatchFile

namespace WatchFields {
inline const QString RefNo = QStringLiteral("RefNo");
inline const QString SetName = QStringLiteral("SetName");
inline const QString HeadNo = QStringLiteral("HeadNo");
inline const QString ProdName = QStringLiteral("ProdName");
inline const QString ProdCode = QStringLiteral("ProdCode");
inline const QString SetNameInd = QStringLiteral("SetNameInd");
inline const QString ProdNameInd = QStringLiteral("ProdNameInd");
} // namespace WatchFields

constexpr int MaxWatchItems = 12;
constexpr int SetNameLength = 20;
constexpr int WatchProdNameLength = 30;

db::TableDef watchHeadTableDef();
db::TableDef watchBodyTableDef();

// One product of a list; `UnitName` is the unit of measure a report shows (empty when read
// from a set).
struct IngredRecord {
    QString ProdName;
    int ProdCode = 0;
    QString UnitName;
};

// One unit of a list.
struct UnitRecord {
    QString UnitName;
    int UnitNumber = 0;
    qint16 UnitType = 0;
};

// A list of at most 12 items and its count.
template <typename Item> struct WatchList {
    std::array<Item, MaxWatchItems> items{};
    int count = 0;
    void clear() { count = 0; }
    bool append(const Item &item)
    {
        if (count >= MaxWatchItems)
            return false;
        items[count++] = item;
        return true;
    }
};
using IngredList = WatchList<IngredRecord>;
using UnitList = WatchList<UnitRecord>;

// The tables of the watch sets of the farm in ctx.zqFarmFilePath. The product list and
// the unit list are shared by the report forms that work with one module during a run.
class TWatchData : public QObject {
public:
    explicit TWatchData(core::GlobalContext &ctx, QObject *parent = nullptr);
    ~TWatchData() override;

    // Copies the set templates into the farm folder when one is missing, then opens the
    // products (classes 616 to 625 left out), the scales and the two set tables, the body
    // following the head. A table that does not open stays closed (the user has been told).
    void OpenWatchFiles();
    void CloseWatchFiles();
    bool WatchFilesOpen() const;
    // The farm's withdrawals, read-only, in unit and date order.
    void OpenTransacFiles();
    void CloseTransacFiles();

    // Reads the set named `setName` (any letter case) into the list, whose count then is
    // the set's size. An unknown name leaves list and count as they are; false then.
    bool GetWatchSet(const QString &setName, IngredList &list);
    // Saves the first `list.count` items as the set `setName`: the head row (made when the
    // name is new, kept in its first spelling otherwise) and exactly those body rows, as one
    // change under the write locks of both tables. False (nothing changed) when the locks
    // cannot be had or the change cannot be written; the user has been told.
    bool PutWatchSet(const QString &setName, const IngredList &list);
    // The stored set names, in name order.
    QStringList SetNames();

    db::Table &WatchHeadTB() { return m_head; }
    db::Table &WatchBodyTB() { return m_body; }
    db::Table &ProductTB() { return m_product; }
    db::Table &ScaleTB() { return m_scale; }
    db::Table &TransacTB() { return m_transac; }
    core::GlobalContext &context() { return m_ctx; }

    IngredList Ingreds; // the product list being worked on
    UnitList Units;     // the unit list of the withdrawal comparison

private:
    bool locateSet(const QString &setName);

    core::GlobalContext &m_ctx;
    db::Table m_head;
    db::Table m_body;
    db::Table m_product;
    db::Table m_scale;
    db::Table m_transac;
};

} // namespace cost
