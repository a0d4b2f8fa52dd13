#pragma once

#include "db/table.h"
#include "farmtables/farmrecords.h"
#include "stock/movementreader.h"
#include "stock/stockrecords.h"
#include "stock/stockrule.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace core {
struct GlobalContext;
}

namespace stock {

class StockChange;
struct RecordLayer;
struct ChangeStock;
class ProductLedger;

// One movement posted to a product's running stock: amounts and value positive, standard
// amounts in the unit of the product's scale.
struct StockPosting {
    double date = 0;
    double amount = 0;    // ordinary units
    double stdAmount = 0; // standard units
    double value = 0;
    qint16 sign = 1;  // +1 into stock, -1 out
    bool post = true; // false: a dry run that only tells the row as it would be
    // A movement out valued at the average the stock held at its own place in replay order
    // (the running row's for one that comes last), not at `value`.
    bool averagePrice = false;
    // Takes back a movement on file that the change deletes (or corrects): its row as stored,
    // `sign` the opposite of the row's direction. The caller deletes or rewrites the row in
    // the same change.
    bool takeBack = false;
};

// What AdJustInventory made of a posting.
struct PostingResult {
    bool accepted = false;
    TCheckInvRec stock;    // the running row as posted or as it would be (the scale's unit)
    double rowValue = 0;   // the value the movement's own row carries (positive)
    double addedValue = 0; // what it added to the running row (signed; 0 when a count holds it)
    explicit operator bool() const { return accepted; }
};

// One active unit of the current farm as the unit query gives it.
struct ActiveUnitRow {
    qint32 UnitNumber = 0;
    QString UnitName;
    qint16 UnitType = 0;
};

// The stock data module: the way the stock entry forms reach the farm's product, running
// stock, movement, count and mixing tables, and the base of the trading data module
// (trading::TTradeData). It owns one cursor per table, groups them into table sets (each
// entry form opens exactly one), computes the display fields, filters rows, and completes
// rows before they are posted. On top of the sets sit the record layer (plain records
// copied to and from rows), the running stock at moving average cost and the unit and
// product-class movement rules.
//
// Failures the user can meet are told through the message service and reported in the
// result (-1 from get, put and add, 0 from a refused posting); errors of the table layer
// that the routines do not name are raised as db::DbError, with every lock released and
// every unfinished change undone.
class TInvData : public QObject {
    Q_OBJECT
public:
    explicit TInvData(core::GlobalContext &ctx, QObject *parent = nullptr);
    explicit TInvData(QObject *parent = nullptr); // the program's context
    ~TInvData() override;

    // The data sources each set binds: the tables its form's grids and master links show
    // (Grid1 the set's first table) and those its lookup combos list (once S1 to S4 and SA to
    // SD).
    enum class Source { Grid1, Grid2, Grid3, Grid4, Lookup1, Lookup2, Lookup3, Lookup4 };
    db::Table *DataSource(Source source) const;

    // --- Components ------------------------------------------------------------------------
    db::Table &ScaleTB() { return m_scale; }
    db::Table &ProductTB() { return m_product; }
    db::Table &SoldTB() { return m_sold; }
    // "Purchase.DB", read-only: the purchases beside a count (the name keeps its old
    // spelling, which the other data modules share).
    db::Table &BougthTB() { return m_bought; }
    db::Table &TransacTB() { return m_transac; } // TranSac.DB, Return.DB or Lost.DB
    db::Table &ReturnTB() { return m_return; }
    db::Table &LostTB() { return m_lost; }
    db::Table &InventorTB() { return m_inventor; }
    db::Table &CheckInvTB() { return m_checkInv; }
    db::Table &TempInvTB() { return m_tempInv; }
    db::Table &DietNameTB() { return m_dietName; }
    db::Table &DietHeadTB() { return m_dietHead; }
    db::Table &DietBodyTB() { return m_dietBody; }
    db::Table &MixHeadTB() { return m_mixHead; }
    db::Table &MixBodyTB() { return m_mixBody; }
    db::Table &ShowMixTB() { return m_showMix; }
    db::Table &GrowViewTB() { return m_growView; }
    db::Table &UnitTB() { return m_unit; }
    db::Table &ULookupTB() { return m_unitLookup; }
    db::Table &PLookupTB() { return m_productLookup; }
    db::Table &CodeTB() { return m_code; }
    db::Table &TrackTB() { return m_track; }
    // The farm's active units (the unit query, its old name kept), as last run by a set that
    // names it.
    const QList<ActiveUnitRow> &qUName() const { return m_activeUnits; }
    void RunUnitQuery();

    // --- Table sets ------------------------------------------------------------------------
    // Each open routine binds its tables (folder, name, order, access, filter, master link),
    // the data sources, and opens the tables one by one through the safe open, going on after
    // a failure. True when every table of the set is open.
    bool OpenProductFile();
    void CloseProductFile();
    bool OpenTransacFile();
    void CloseTransacFile();
    bool OpenReturnFile();
    void CloseReturnFile();
    bool OpenLostFile();
    void CloseLostFile();
    bool OpenCheckFile();
    void CloseCheckFile();
    bool OpenMixFiles();
    void CloseMixFiles();
    bool OpenGrowView();
    void CloseGrowView();
    bool OpenTrackTBFiles();
    void CloseTrackTBfiles();

    // Creates the farm's audit table from the program folder's template when it is missing
    // (see db::fileset::createMissingTable). False, told in Thai, when it cannot.
    bool CreateTrackTable();

    // Creation check: tells the user when the network control file is missing.
    void InvDataCreate();

    // --- Record filters and row completion ------------------------------------------------
    // The filters as filter text, so that the table layer selects the rows: the current
    // farm's units in use, the products in use. A set's condition applies in addition.
    QString UnitTBFilter() const;
    static QString ProductTBFilter();
    void TempInvTBBeforePost(db::Table &table);
    void ShowMixTBBeforePost(db::Table &table);

    // --- Unit lookups (the current farm's units through UnitTB) ------------------------------
    int GetUnitType(int unitNumber);                     // -1 when absent
    int GetUnitNumber(const QString &unitName);          // letter case ignored; -1 when absent
    void GetUnitName(int unitNumber, QString &unitName); // empty when absent

    // --- Record layer -------------------------------------------------------------------------
    // Get returns the key or -1 (error box naming the routine and the key, record zeroed);
    // Put returns the key or -1; Add the new key or -1; Del does nothing when the key is
    // missing. `convert` turns standard amounts of weight and volume scales between the
    // scale's unit (records) and the base unit (tables).
    int GetProdRecord(TProductRec &record, int prodCode);
    int PutProdRecord(const TProductRec &record, int prodCode);
    int AddProdRecord(const TProductRec &record);
    void DelProdRecord(int prodCode);
    void UnDelProdRecord(int prodCode);
    int GetScaleRecord(TScaleRec &record, int scaleCode);
    int GetInvRecord(TCheckInvRec &record, int invNo, bool convert);
    int PutInvRecord(const TCheckInvRec &record, int invNo, bool convert); // caller holds the locks
    int AddInvRecord(const TCheckInvRec &record, bool convert);
    int GetCheckInvRecord(TCheckInvRec &record, int invNo, bool convert);
    int PutCheckInvRecord(const TCheckInvRec &record, int invNo, bool convert);
    int AddCheckInvRecord(const TCheckInvRec &record, bool convert);
    int GetTransacRecord(TTransacRec &record, int itemNo, bool convert);
    int PutTransacRecord(const TTransacRec &record, int itemNo, bool convert);
    int AddTransacRecord(const TTransacRec &record, bool convert);
    void DelTranSacRecord(int itemNo);
    int GetDietHead(TDietHeadRec &record, int dietNo);
    int PutDietHead(const TDietHeadRec &record, int dietNo);
    int AddDietHead(const TDietHeadRec &record);
    void DelDietHead(int dietNo);
    int GetDietBody(TDietBodyRec &record, int bodyNo);
    int PutDietBody(const TDietBodyRec &record, int bodyNo);
    int AddDietBody(const TDietBodyRec &record);
    void DelDietBody(int bodyNo);
    int GetMixHead(TMixHeadRec &record, int headRef);
    int PutMixHead(const TMixHeadRec &record, int headRef);
    int AddMixHead(const TMixHeadRec &record);
    void DelMixHead(int headRef);
    int GetMixBody(TMixBodyRec &record, int bodyRef);
    int PutMixBody(const TMixBodyRec &record, int bodyRef);
    int AddMixBody(const TMixBodyRec &record);
    void DelMixBody(int bodyRef);

    // --- Product, scale and price lookups ----------------------------------------------------
    // ProdCode and ProdName move ProductTB (so its details follow) among the products the
    // set lets through; the record is zeroed, and filled when `fill` is set.
    int ProdCode(const QString &name, TProductRec &record, bool fill);
    void ProdName(int prodCode, TProductRec &record, QString &name, bool fill);
    void ScaleName(int scaleCode, TScaleRec &record, QString &name, bool fill);
    int ScaleCode(const QString &name, TScaleRec &record, bool fill);
    void ProdCodeGetScaleRec(int prodCode, TScaleRec &record);
    double ProdCodeScaleUnit(int prodCode); // the factor when above 0, else -1

    // --- Running stock ------------------------------------------------------------------------
    // The running row and the stock as at a date follow one rule: stock::PostToStock
    // (stock/stockrule.h), where it is written down.
    //
    // Posts one movement of the product to its running row at moving average cost. Inside a
    // StockChange the posting joins the change; otherwise it is a change of its own. Accepted
    // when posted, in a dry run postable, or dated on or before the product's latest count
    // (which holds it: the row is left alone); refused (told) otherwise. The product table,
    // its running row and counts and the scale table stay where the caller had them.
    PostingResult AdJustInventory(const TProductRec &product, const TScaleRec &scale,
                                  const StockPosting &posting);
    // The value a movement of `stdAmount` (in the unit of the product's scale) dated `date`
    // is proposed at: the quantity at the average the stock holds at its place. A draw
    // (`sign` -1) is proposed as AdJustInventory would store it with `averagePrice` now: all
    // that is left's value for all that is left, at most the quantity at the highest price
    // posted in. Reads without locks; 0 for a product without a running row. Leaves the
    // cursors as AdJustInventory does.
    double ProposedValue(const TProductRec &product, double date, double stdAmount, qint16 sign);
    // The value a draw of `stdAmount` (in the unit of the product's scale) typed at `value` is
    // stored at by AdJustInventory: `value`, or the quantity at the highest price the product
    // was posted in at when `value` is above that (then the result over `stdAmount` is that
    // price). Reads without locks, or inside the active change what it knows.
    double StoredDrawValue(const TProductRec &product, double stdAmount, double value);

    // Stock of a product as at a date, from its latest count on or before the date and the
    // movements after it replayed in date order through the running row's rule (standard
    // amounts in base units unless `convert`). 1, or -1 with a
    // zeroed record when the product is not in ProductTB's current set.
    int FindInventory(int prodCode, const TScaleRec &scale, bool convert, TCheckInvRec &record,
                      double date);

    // The day of the product's last movement of stock on file (a purchase or sale by the day it
    // moved stock), whatever its date; 0 without one.
    double LastMovementDay(int prodCode);

    // The pig count of a unit as at a date (the same rules as the report data module's).
    void GetPigInventory(int unitNumber, qint16 unitType, farmtables::TCheckPigRec &record,
                         double date);

    // --- Movement rules -----------------------------------------------------------------------
    // Whether a unit of the farm may take in (direction 1) or give out (0) a product of the
    // class. A refusal is told and empties the name and sets the number to 0; a name that is
    // not one of the farm's units in use changes nothing.
    void TestUnitProductCompat(QString &unitName, int &unitNumber, int direction, int prodClass);

    // The audit row (table name, row number, action) with today's date, the time and the user.
    void AddToTrack(const QString &tableName, int number, int action);

    core::GlobalContext &context() { return m_ctx; }

protected:
    friend class StockChange;
    friend struct RecordLayer;
    friend class ProductLedger;
    // What a set gives one of its tables.
    struct TableBinding {
        db::Table *table = nullptr;
        QString folder;
        QString fileName;
        QString indexName;   // or
        QString indexFields; // an ordering field list
        bool readOnly = false;
        bool exclusive = false;
        db::Table *master = nullptr;
        QString masterFields;
    };
    void setUpTables();
    void bind(const TableBinding &binding);
    bool openTables(std::initializer_list<db::Table *> tables);
    void closeTables(std::initializer_list<db::Table *> tables);
    void setSources(std::initializer_list<std::pair<Source, db::Table *>> sources);
    // Conditions of the sets on a code field, as filter text.
    static QString codesBetween(const QString &field, int first, int last);
    static QString codesOutside(const QString &field, int first, int last);
    static QString codeIsNot(const QString &field, int code);
    void clearSources();
    void bindLookups();
    void bindCodeBook(bool readOnly);
    void bindUnitTable(const QString &typeCondition, bool readOnly);
    void bindProductTable(const QString &index, const QString &fields,
                          const QString &classCondition, bool filtered, bool readOnly);
    void bindDetailOfProduct(db::Table &table, const QString &fileName, const QString &index,
                             bool readOnly);
    void bindScale(bool readOnly);
    bool openTransacSet(const QString &fileName);
    bool openUnitRowsSet(db::Table &table, const QString &fileName, const QString &typeCondition);
    void closeUnitRowsSet(db::Table &table);
    void setTransacLabels(const QString &fileName);
    bool openUnitsAfterOpen();
    QList<ActiveUnitRow> activeUnits(); // the unit query
    QString farmFolder() const;
    QString siteFolder() const;
    QString programFolder() const;

    // Gives each component its name.
    static void nameComponents(std::initializer_list<std::pair<db::Table *, const char *>> names);
    // Calculated fields of the components; a derived module computes those of its own
    // components and leaves the rest to this one.
    virtual void calcFields(db::Table &table);
    // The display fields the components add.
    static db::FieldDef displayField(const QString &name, int size, const QString &label);
    static db::FieldDef numberField(const QString &name, const QString &label,
                                    const QString &format);
    void addThaiDateField(db::Table &table, const QString &name, const QString &label);
    void addUnitLookup(db::Table &table, const QString &name, int size, const QString &label,
                       const QString &keyField);
    void addProductLookup(db::Table &table, int size, const QString &label);
    void calculateFields(db::Table &table); // the table's display fields come from calcFields
    // Pieces of the display fields.
    static QString yesNo(bool value);
    static QString thaiDate(double date); // "-" for 0 and below
    static void setThaiDate(db::Table &table, const QString &target, const QString &source);
    void setPerAmountX(db::Table &table, const QString &source, const QString &target);
    QString unitNameOf(int unitNumber);
    QString codeName(int group, int code);
    double scaleFactorOf(int prodCode);
    // Base units per standard unit of the product as shown: its scale's for weight and
    // volume, else 1.
    double stdFactorOf(int prodCode);

    // The record layer's common steps.
    bool findKey(db::Table &table, const QString &keyField, int key);
    bool coveredByChange(const db::Table &table) const;

    core::GlobalContext &m_ctx;
    db::Table m_scale, m_product, m_sold, m_bought, m_transac, m_return, m_lost, m_inventor,
        m_checkInv, m_tempInv, m_dietName, m_dietHead, m_dietBody, m_mixHead, m_mixBody, m_showMix,
        m_growView, m_unit, m_unitLookup, m_productLookup, m_code, m_track;
    std::array<db::Table *, 8> m_sources{};
    QList<ActiveUnitRow> m_activeUnits;
    StockChange *m_change = nullptr;
    // The statements over the movement tables (the stock as at a date, the postings' reads),
    // prepared on first use and kept while the set is open.
    std::unique_ptr<MovementReader> m_reader;
    MovementReader &movementReader();
    // What the active change read of its products' stock and posted to it (rows not on file
    // before it lands); made on the change's first posting, dropped when it ends.
    std::unique_ptr<ChangeStock> m_changeStock;
    ProductLedger &ledgerOf(int prodCode);
    // The ledger a reading asks: inside a change, what the change knows; otherwise `own`, a
    // reading of its own (with the losses' units read for it).
    ProductLedger &readingLedger(int prodCode, std::optional<ProductLedger> &own);
    std::optional<MovementReader::LossUnits> m_readingUnits;
    // Where a movement of the product dated `date` stands: the latest count and the running
    // row (stored units). False (told) when a row cannot be read.
    struct Place {
        TCheckInvRec counted; // the latest count, where a replay starts (empty without one)
        TCheckInvRec running;
        int invNo = 0;     // the running row's, 0 without one
        bool held = false; // dated on or before the latest count, which holds it
    };
    bool placeOf(int prodCode, double date, Place &place);
    // The stock (stored units) just before the movement `edit` at its place in replay order.
    TCheckInvRec figureBefore(ProductLedger &ledger, const Place &place, const MovementEdit &edit);
    // The value (positive, stored units) a draw `edit` is stored at: its value, or with
    // `atAverage` the value at the average at its place; at most the quantity at the highest
    // price posted in.
    double drawValue(ProductLedger &ledger, const Place &place, const MovementEdit &edit,
                     bool atAverage);
    // The movements up to `day` after the product's latest count before it (`start`, or an
    // empty figure), with the change's rows: where a movement held by a later count stood.
    std::vector<StockMovement> rowsBeforeCount(ProductLedger &ledger, int prodCode, double day,
                                               TCheckInvRec &start);
};

} // namespace stock
