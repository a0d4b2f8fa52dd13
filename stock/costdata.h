#pragma once

#include "db/errors.h"
#include "db/table.h"
#include "farmtables/farmrecords.h"
#include "stock/movementreader.h"
#include "stock/stockperiod.h"
#include "stock/stockrecords.h"
#include "stock/stockrule.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace core {
struct GlobalContext;
}

namespace stock {

class PigCountAsAt;

// The cost data module behind the cost, stock and pig count figures: one cursor per farm table
// they read and the site's unit tables, aimed at their files in named table sets. The money
// and stock reports' module (cashreports::TReportData) extends it with their sets, the code
// book and the report work tables. Each Open* routine aims and opens the tables of its set
// (true when every one opened; a table that fails stays closed and the others still open);
// the matching Close* closes them and removes the links, filters and exclusive access it set.
// Sets share cursors: close one set before opening another that uses the same cursor.
//
// It never writes a farm table: every farm, site and program-folder table opens read-only.
// Its two computations are the stock of a product and the pig count of a unit as at a
// date, each started from the latest count on or before the date and touching only the rows
// of that product or unit (index range scans).
class TCostData : public QObject {
    Q_OBJECT
public:
    explicit TCostData(core::GlobalContext &ctx, QObject *parent = nullptr);
    ~TCostData() override;

    // --- Cursors -------------------------------------------------------------------------
    db::Table &SendProdTB() { return m_sendProd; }
    db::Table &PigPriceTB() { return m_pigPrice; }
    db::Table &BougthTB() { return m_bought; } // "Purchase.DB"
    db::Table &SoldTB() { return m_sold; }
    db::Table &TransacTB() { return m_transac; }
    db::Table &ReturnTB() { return m_return; }
    db::Table &PayableTB() { return m_payable; }
    db::Table &MixHeadTB() { return m_mixHead; }
    db::Table &MixBodyTB() { return m_mixBody; }
    db::Table &CheckPigInvTB() { return m_checkPigInv; }
    db::Table &RunPigInvTB() { return m_runPigInv; }
    db::Table &CheckInvTB() { return m_checkInv; }
    db::Table &InventorTB() { return m_inventor; }
    db::Table &LostTB() { return m_lost; }
    db::Table &UnitTB() { return m_unit; }
    db::Table &MovePigTB() { return m_movePig; }
    db::Table &UnitEquipTB() { return m_unitEquip; }
    db::Table &ProductTB() { return m_product; }
    db::Table &ScaleTB() { return m_scale; }

    // The data sources the sets bind for the reports' grids and master links (null when
    // unbound; once S1 to S4).
    enum class Source { Grid1, Grid2, Grid3, Grid4 };
    db::Table *DataSource(Source source) const;

    // --- Failures ----------------------------------------------------------------------------
    // Why the last routine that failed did: the table layer's error class and message (a
    // table held exclusively elsewhere is FileBusy). Each open routine clears it first.
    const std::optional<db::DbError> &LastFailure() const { return m_failure; }
    // Raises the last failure (a DbError of class General when none was kept).
    [[noreturn]] void RaiseLastFailure() const;

    // --- Table sets --------------------------------------------------------------------------
    // The produce-transfer set of the cost and expense engines; FilterStageData narrows it.
    bool OpenSendFiles();
    void CloseSendFiles();
    // The pig count set: the pig products (617 to 625) and the current farm's units.
    bool OpenPigInventory();
    void ClosePigInventory();
    // The stock set: the input products (classes other than 616 to 625) in name order, each
    // the master of its movement rows, and the site's units unfiltered.
    bool OpenInventory();
    void CloseInventory();
    // The withdrawals in date order, each row bringing its product, the product's unit of
    // measure and the unit it concerns.
    bool OpenTransacFiles();
    void CloseTransacFiles();

    // --- Production sections ---------------------------------------------------------------
    enum Section {
        WholeFarm = 1,
        WeaningSection,
        NurserySection,
        FinishingSection,
        SemenSection,
        ReplacementSection
    };
    // Narrows the produce-transfer set to the units of a section (1 to 6; any other value
    // changes nothing).
    void FilterStageData(int section);
    // Whether a unit of the type belongs to the section (the office and the feed house
    // belong to every one; every type to the whole farm).
    static bool SectionTakesUnitType(int section, int unitType);

    // Record filters of "UnitName.DB": units of the current farm, of the whole farm or of
    // one section.
    bool UnitTBFilterRecord(db::Table &unit);
    bool UnitTBWeanStage(db::Table &unit);
    bool UnitTBNurseryStage(db::Table &unit);
    bool UnitTBFinishingStage(db::Table &unit);
    bool UnitTBSemenStage(db::Table &unit);
    bool UnitTBReplaceStage(db::Table &unit);
    // Record filters of the movement tables: the row's unit is one of the unit table as
    // filtered when the section was applied.
    bool SendProdTBFilterRecord(db::Table &row);
    bool BougthTBFilterRecord(db::Table &row);
    bool SoldTBFilterRecord(db::Table &row);
    bool TransacTBFilterRecord(db::Table &row);
    bool ReturnTBFilterRecord(db::Table &row);
    bool LostTBFilterRecord(db::Table &row);
    bool PayableTBFilterRecord(db::Table &row);

    // --- Computations and look-ups -----------------------------------------------------------
    // Stock of the product as at the date in base units: 1, or -1 with a zeroed record when
    // the product is not in the open stock set. The latest count and the movements after it
    // replayed through the running stock's rule (stock/stockrule.h), as TInvData::FindInventory
    // does.
    int FindInventory(int prodCode, TCheckInvRec &record, double date);
    // The product's stock from `firstDay` to `lastDay` as the stock reports show it
    // (stock/stockperiod.h): the opening as at the day before (FindInventory), every row of
    // its movement tables in the period valued as the running stock took it, the counts, the
    // values the rule set that no row carries, and the closing (the stock as at the last day).
    // 1, or -1 with nothing filled when the product is not in the open stock set.
    int ReadStockPeriod(int prodCode, double firstDay, double lastDay, StockPeriod &period);
    // The pig count of the unit (of the given type) as at the date.
    void GetPigInventory(int unitNumber, qint16 unitType, farmtables::TCheckPigRec &record,
                         double date);
    // A count row by its number; -1 (and the failure kept) when it no longer exists.
    int GetCheckInvRecord(TCheckInvRec &record, int invNo);
    int GetCheckPigRecord(farmtables::TCheckPigRec &record, int pigInvNo);

    QString ProdName(int prodCode);  // empty when not found
    QString ScaleName(int prodCode); // of the product's standard unit; empty when not found
    int GetUnitType(int unitNumber); // -1 when not found

protected:
    enum class Folder { Farm, Site, Program, Private };
    // What a set gives one of its tables. Farm, site and program-folder tables open
    // read-only; only the private work folder's tables are written through this module.
    struct Aim {
        db::Table *table = nullptr;
        Folder folder = Folder::Farm;
        QString file{};
        QString index{};       // an index name; with no index fields either, the primary key
        QString indexFields{}; // or the leading fields of an index
        QString filter{};      // filter text
        bool filtered = false;
        bool farmUnits = false; // UnitTBFilterRecord switched on
        db::Table *master = nullptr;
        QString masterFields{};
        bool exclusive = false;
        std::optional<Source> shownBy{};
    };
    QString folderOf(Folder folder) const;
    // Cursors with their component names: named once, and let go of their masters before
    // they go, whatever the order of destruction.
    using Cursors = std::vector<std::pair<db::Table *, const char *>>;
    static void nameCursors(const Cursors &list);
    static void releaseMasters(const Cursors &list);
    // The stock set; every product, when asked, for the stock summary and the stock card.
    std::vector<Aim> stockAims(bool allProducts);
    // Purchases and sales by the given index.
    std::vector<Aim> tradeAims(const QString &index);
    static std::vector<Aim> joined(std::vector<Aim> list, std::initializer_list<Aim> more);
    // One movement table in date order with its product, the product's unit of measure and
    // the movement's unit.
    std::vector<Aim> movementListAims(db::Table &movement, const QString &file,
                                      const QString &unitField);
    // Aims and opens the tables of a set (the failure kept, the data sources bound); closes
    // them again, details before their masters.
    bool openAims(const std::vector<Aim> &list);
    void closeAims(const std::vector<Aim> &list);
    // A stock set: its tables and the statements of the stock as at a date.
    bool openStockAims(const std::vector<Aim> &list);
    void closeStockAims(const std::vector<Aim> &list);
    void ensureWorkTables(const QStringList &files, bool (*copy)(const QString &, const QString &));
    void clearFailure() { m_failure.reset(); }
    void keepFailure(const db::DbError &error);
    void keepFailure(const QString &message);
    bool keepingFailure(const std::function<bool()> &open);
    // The message of a table that could not be made from its template.
    static QString noTemplateText(const QString &table, const QString &templateName);
    // Conditions on the product class, as filter text.
    static QString classesBetween(int first, int last);
    static QString classesOutside(int first, int last);

    core::GlobalContext &m_ctx;
    db::Table m_sendProd, m_pigPrice, m_bought, m_sold, m_transac, m_return, m_payable, m_mixHead,
        m_mixBody, m_checkPigInv, m_runPigInv, m_checkInv, m_inventor, m_lost, m_unit, m_movePig,
        m_unitEquip, m_product, m_scale;

private:
    struct StockStatements;
    enum class Set;
    // Every cursor of the module with its component name.
    Cursors cursors();
    std::vector<Aim> aims(Set set);
    bool openSet(Set set);
    void closeSet(Set set);
    void aim(const Aim &aim);
    using RecordFilter = bool (TCostData::*)(db::Table &);
    std::vector<std::pair<db::Table *, RecordFilter>> stageTables();
    bool unitOfSection(db::Table &unit, int section) const;
    bool rowInSection(db::Table &row, const QString &unitField) const;
    // Stands the product table on the product of the open stock set; false when it is not.
    bool stockProduct(int prodCode);
    // The product's latest count on or before the date (an empty figure of the product
    // without one).
    void latestCount(int prodCode, double date, TCheckInvRec &record);
    // FindInventory with the losses' units read for the run.
    int stockAsAt(int prodCode, TCheckInvRec &record, double date,
                  const MovementReader::LossUnits &units);

    std::array<db::Table *, 4> m_sources{};
    QSet<int> m_sectionUnits; // units of the section last applied (sections 2 to 6)
    std::unique_ptr<StockStatements> m_stock;
    std::unique_ptr<PigCountAsAt> m_pigs;
    std::optional<db::DbError> m_failure;
};

} // namespace stock
