/*
 * Opens and closes named sets of database cursors for the cost screens, and answers stock, pig and
 * lookup questions over them. Each set is a list of Aim descriptions: aim() resets and configures
 * a cursor, openAims opens the list in order so masters open before their details, and closeAims
 * undoes it in reverse. The first failure of an opening is kept for RaiseLastFailure.
 * FilterStageData narrows the unit table to a production section and makes the movement tables
 * follow the unit numbers it collects. Stock figures come from StockStatements, which exist only
 * after OpenInventory succeeded: the latest count is read, then later movements are replayed onto
 * it.
 */
#include "stock/costdata.h"

#include "core/global.h"
#include "core/codebooktable.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/storage.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "farmtables/recordlayout.h"
#include "stock/productledger.h"
#include "stock/pigcount.h"
#include "stock/recordlayer.h"

#include <QDir>

#include <array>
#include <optional>
#include <vector>

namespace stock {

using namespace farmtables;

namespace Unit = farmdata::UnitNameFields;
using farmdata::UnitType;

// The stock as at a date as prepared statements over the farm folder: the latest count, and
// the movements after it replayed through the running stock's rule (stock/stockrule.h), so
// the reports give the figure the running row holds.
struct TCostData::StockStatements {
    // Builds two prepared statements over CheckInv. Both share one select list and the product
    // condition, and differ only in their date condition and ordering.
    StockStatements(const QString &folder, const QString &siteFolder, int herdRef)
        : count(folder), counts(folder), moves(folder, siteFolder, herdRef)
    {
        // Read-only, since both statements only select.
        count.setReadOnly(true);
        // cp and cd are the storage's key expressions for the product and date fields. Using them
        // in both the conditions and the ordering keeps the two in agreement.
        const db::TableDef checks = checkInvTableDef();
        const QString cp = db::storage::keyExpression(*checks.field(fld::ProdCode), false);
        const QString cd = db::storage::keyExpression(*checks.field(fld::Date), false);
        // The shared prefix ends in "and " so that each statement appends its own date condition.
        const QString rows = QStringLiteral("select %1 from {%2} where ")
                                 .arg(selectList(stockRowLayout()), File::CheckInv) +
                             cp + QStringLiteral(" = :product and ");
        // The product is fixed by :product, so the descending order with limit 1 yields the latest
        // count. Example: counts on days 10 and 20 with :date 15 leave only the day-10 row.
        count.prepare(rows + cd + QStringLiteral(" <= :date order by ") + cp +
                      QStringLiteral(" desc, ") + cd + QStringLiteral(" desc limit 1"));
        counts.setReadOnly(true);
        // :after is exclusive, so the count an opening was built from is not read again. :upTo is
        // inclusive.
        counts.prepare(rows + cd + QStringLiteral(" > :after and ") + cd +
                       QStringLiteral(" <= :upTo order by ") + cp + QStringLiteral(", ") + cd);
    }

    db::Query count;  // the latest count on or before a date
    db::Query counts; // the counts of a period, in date order
    // Replays movement rows over the farm and site folders for the context's herd.
    MovementReader moves;
};

enum class TCostData::Set {
    Send,
    PigInventory,
    Inventory,
    Transac,
};

// An inclusive range test on the product-class field. For example, first 3 and last 5 keep classes
// 3, 4 and 5.
QString TCostData::classesBetween(int first, int last)
{
    return QStringLiteral("(%1 >= %2 and %1 <= %3)").arg(fld::ProdClass).arg(first).arg(last);
}

// The complement of classesBetween: rows whose class lies in first..last are dropped, both ends
// included.
QString TCostData::classesOutside(int first, int last)
{
    return QStringLiteral("(%1 < %2 or %1 > %3)").arg(fld::ProdClass).arg(first).arg(last);
}

// A message naming the template and the table. ensureWorkTables keeps it when a copy left the
// table missing.
QString TCostData::noTemplateText(const QString &table, const QString &templateName)
{
    return QStringLiteral("ไม่พบแฟ้มต้นแบบ ") + templateName +
           QStringLiteral(" ในโฟลเดอร์โปรแกรม จึงสร้างแฟ้ม ") + table + QStringLiteral(" ไม่ได้ครับ !!!");
}

namespace {

// The unit types of each production section: the one place of the rule. The office and the
// feed house belong to every section; the whole farm takes every unit.
constexpr int FirstUnitType = int(UnitType::Office);
// Each unit type from Office to FeedHouse gets the bit (type - Office). SectionTakesUnitType
// refuses types outside that range before shifting.
constexpr int LastUnitType = int(UnitType::FeedHouse);

// Example: a type two steps past Office sets bit 2, so the mask becomes 4.
constexpr unsigned unitTypes(std::initializer_list<UnitType> types)
{
    unsigned mask = 0;
    for (UnitType type : types)
        mask |= 1u << (int(type) - FirstUnitType);
    return mask;
}

// The office and feed-house bits, ORed into every section's mask below.
constexpr unsigned EverySection = unitTypes({UnitType::Office, UnitType::FeedHouse});

struct SectionRule {
    int section;
    unsigned types;
};

// WholeFarm is not listed because SectionTakesUnitType answers it before reading this table. A
// section with no entry here takes no unit.
constexpr std::array<SectionRule, 5> SectionRules{{
    {TCostData::WeaningSection, EverySection | unitTypes({UnitType::Sow, UnitType::ParentStock,
                                                          UnitType::ParentStockNursery})},
    {TCostData::NurserySection, EverySection | unitTypes({UnitType::Nursery})},
    {TCostData::FinishingSection, EverySection | unitTypes({UnitType::Finisher})},
    {TCostData::SemenSection, EverySection | unitTypes({UnitType::Boar})},
    {TCostData::ReplacementSection, EverySection | unitTypes({UnitType::ReplacementGilt})},
}};

// Back to a bare cursor: closed, unlinked, unfiltered, shared, aimed nowhere.
void resetTable(db::Table &table)
{
    table.close();
    // Unlinking the master matters: otherwise a cursor reused by another set would still follow
    // the master of the previous one.
    table.setMasterSource(nullptr);
    table.setMasterFields({});
    table.setOnFilterRecord(nullptr);
    table.setFilter({});
    table.setFiltered(false);
    table.setExclusive(false);
    table.setIndexName({});
    table.setTableName({});
    table.setDatabaseName({});
}

} // namespace

// Pairs every member cursor with its object name. The constructor names the cursors from this list
// and the destructor unlinks their masters.
TCostData::Cursors TCostData::cursors()
{
    return {
        {&m_sendProd, "SendProdTB"},   {&m_pigPrice, "PigPriceTB"},
        {&m_bought, "BougthTB"},       {&m_sold, "SoldTB"},
        {&m_transac, "TransacTB"},     {&m_return, "ReturnTB"},
        {&m_payable, "PayableTB"},     {&m_mixHead, "MixHeadTB"},
        {&m_mixBody, "MixBodyTB"},     {&m_checkPigInv, "CheckPigInvTB"},
        {&m_runPigInv, "RunPigInvTB"}, {&m_checkInv, "CheckInvTB"},
        {&m_inventor, "InventorTB"},   {&m_lost, "LostTB"},
        {&m_unit, "UnitTB"},           {&m_movePig, "MovePigTB"},
        {&m_unitEquip, "UnitEquipTB"}, {&m_product, "ProductTB"},
        {&m_scale, "ScaleTB"},
    };
}

// Each name is converted from Latin-1 and set once, at construction.
void TCostData::nameCursors(const Cursors &list)
{
    for (const auto &[table, name] : list)
        table->setObjectName(QString::fromLatin1(name));
}

// Clears every master link before the members are destroyed, so no cursor keeps a master pointer
// while the others are torn down.
void TCostData::releaseMasters(const Cursors &list)
{
    for (const auto &[table, name] : list)
        table->setMasterSource(nullptr);
}

TCostData::TCostData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("CostData"));
    nameCursors(cursors());
}

TCostData::~TCostData()
{
    releaseMasters(cursors());
}

// Returns whatever openAims last published for the source, or null once closeAims has cleared it.
db::Table *TCostData::DataSource(Source source) const
{
    return m_sources[size_t(source)];
}

// A value outside the enum gives an empty path.
QString TCostData::folderOf(Folder folder) const
{
    switch (folder) {
    case Folder::Farm:
        return m_ctx.zqFarmFilePath;
    case Folder::Site:
        return m_ctx.zqMainFilePath;
    case Folder::Program:
        return m_ctx.programpath;
    case Folder::Private:
        return m_ctx.zqPrivateDir;
    }
    return {};
}

// --- Table sets --------------------------------------------------------------------------------

// The stock set; every product, when asked, for the stock summary and the stock card.
std::vector<TCostData::Aim> TCostData::stockAims(bool allProducts)
{
    // Product comes first, because every movement table below is its detail. Unless every product
    // is asked for, classes from Semen through LastPig are filtered out.
    std::vector<Aim> list{
        {.table = &m_product,
         .file = File::Product,
         .index = ind::ProdNameInd,
         .filter =
             allProducts ? QString() : classesOutside(ProductClass::Semen, ProductClass::LastPig),
         .filtered = !allProducts,
         .shownBy = Source::Grid1},
        {.table = &m_inventor,
         .file = File::Inventor,
         .index = ind::ProdCodeInd,
         .master = &m_product,
         .masterFields = fld::ProdCode},
    };
    // Each movement table follows the current product through ProdCode, in product/date order.
    // Only CheckInv is published, as Grid2.
    const std::pair<db::Table *, const QString *> movements[] = {
        {&m_checkInv, &File::CheckInv}, {&m_mixHead, &File::MixHead}, {&m_mixBody, &File::MixBody},
        {&m_bought, &File::Purchase},   {&m_sold, &File::Sold},       {&m_transac, &File::TranSac},
        {&m_return, &File::Return},     {&m_lost, &File::Lost},
    };
    for (const auto &[table, file] : movements)
        list.push_back(
            {.table = table,
             .file = *file,
             .index = ind::ProdCodeDateInd,
             .master = &m_product,
             .masterFields = fld::ProdCode,
             .shownBy = table == &m_checkInv ? std::optional(Source::Grid2) : std::nullopt});
    // The unit table is read from the site folder by unit number. It has no master and no farm
    // filter here.
    list.push_back({.table = &m_unit,
                    .folder = Folder::Site,
                    .file = File::UnitName,
                    .indexFields = Unit::UnitNumber});
    // The scale table is added only for the every-product case, and follows the product's standard
    // unit.
    if (allProducts)
        list.push_back({.table = &m_scale,
                        .file = File::Scale,
                        .indexFields = fld::ScaleCode,
                        .master = &m_product,
                        .masterFields = fld::StdUnit});
    return list;
}

// One movement table in date order with its product, the product's unit of measure and the
// movement's unit.
std::vector<TCostData::Aim> TCostData::movementListAims(db::Table &movement, const QString &file,
                                                        const QString &unitField)
{
    // The movement table is the master of product and unit, and product is the master of scale.
    // The list order puts each master before its details, which openAims relies on.
    return {
        {.table = &movement, .file = file, .index = ind::DateInd, .shownBy = Source::Grid1},
        {.table = &m_product,
         .file = File::Product,
         .indexFields = fld::ProdCode,
         .master = &movement,
         .masterFields = fld::ProdCode,
         .shownBy = Source::Grid2},
        {.table = &m_scale,
         .file = File::Scale,
         .indexFields = fld::ScaleCode,
         .master = &m_product,
         .masterFields = fld::StdUnit},
        {.table = &m_unit,
         .folder = Folder::Site,
         .file = File::UnitName,
         .master = &movement,
         .masterFields = unitField},
    };
}

// Bought and sold share the index the caller names: product/date for Send, end-in-unit/date for
// PigInventory.
std::vector<TCostData::Aim> TCostData::tradeAims(const QString &index)
{
    return {{.table = &m_bought, .file = File::Purchase, .index = index},
            {.table = &m_sold, .file = File::Sold, .index = index}};
}

// Appends the extra aims after the list, keeping the list's order, which is also the opening
// order.
std::vector<TCostData::Aim> TCostData::joined(std::vector<Aim> list,
                                              std::initializer_list<Aim> more)
{
    list.insert(list.end(), more);
    return list;
}

// Builds fresh descriptions on every call. closeSet rebuilds the same list that openSet used and
// walks it in reverse.
std::vector<TCostData::Aim> TCostData::aims(Set set)
{
    switch (set) {
    // Send: bought and sold, the farm's units with their equipment as a detail, then the products
    // and the date-ordered movement lists.
    case Set::Send:
        return joined(
            tradeAims(ind::ProdCodeDateInd),
            {{.table = &m_unit,
              .folder = Folder::Site,
              .file = File::UnitName,
              .indexFields = Unit::UnitNumber,
              .farmUnits = true},
             {.table = &m_unitEquip,
              .folder = Folder::Site,
              .file = File::UnitEquip,
              .index = ind::UnitNo,
              .master = &m_unit,
              .masterFields = Unit::UnitNumber},
             {.table = &m_product,
              .file = File::Product,
              .indexFields = fld::ProdCode,
              .filtered = true},
             {.table = &m_sendProd, .file = File::SendProd, .index = ind::DateInd},
             {.table = &m_pigPrice, .file = File::PigPrice, .index = ind::ProdCodeDateInd},
             {.table = &m_transac, .file = File::TranSac, .index = ind::DateInd},
             {.table = &m_return, .file = File::Return, .index = ind::DateInd},
             {.table = &m_payable, .file = File::Payable, .index = ind::EndInd},
             {.table = &m_mixHead, .file = File::MixHead, .index = ind::DateInd}});
    // PigInventory: the products are limited to the pig classes, and the pig counts are read in
    // unit/date order.
    case Set::PigInventory:
        return joined(
            tradeAims(ind::EndInUnitDateInd),
            {{.table = &m_unit,
              .folder = Folder::Site,
              .file = File::UnitName,
              .indexFields = Unit::UnitNumber,
              .farmUnits = true},
             {.table = &m_product,
              .file = File::Product,
              .indexFields = fld::ProdCode,
              .filter = classesBetween(ProductClass::FirstPig, ProductClass::LastPig),
              .filtered = true},
             {.table = &m_checkPigInv, .file = File::CheckPigInv, .index = ind::UnitNumberDateInd},
             {.table = &m_runPigInv, .file = File::RunPigInv, .index = ind::UnitNumberDateInd},
             {.table = &m_sendProd, .file = File::SendProd, .index = ind::DateInd},
             {.table = &m_movePig, .file = File::MovePig, .index = ind::DateInd}});
    case Set::Inventory:
        return stockAims(false);
    // Transactions, with their target unit as the movement's unit.
    case Set::Transac:
        return movementListAims(m_transac, File::TranSac, fld::TargetUnit);
    }
    return {};
}

// Configures a cursor without opening it. Index fields take precedence over an index name, and the
// master link is set last.
void TCostData::aim(const Aim &a)
{
    db::Table &table = *a.table;
    resetTable(table);
    table.setDatabaseName(folderOf(a.folder));
    table.setTableName(a.file);
    if (!a.indexFields.isEmpty())
        table.setIndexFieldNames(a.indexFields);
    else
        table.setIndexName(a.index);
    // Only the private work tables are writable.
    table.setReadOnly(a.folder != Folder::Private);
    table.setExclusive(a.exclusive);
    table.setFilter(a.filter);
    if (a.farmUnits)
        table.setOnFilterRecord([this](db::Table &unit) { return UnitTBFilterRecord(unit); });
    // The farm-unit filter needs filtering turned on even when the aim asks for none.
    table.setFiltered(a.filtered || a.farmUnits);
    if (a.master) {
        table.setMasterSource(a.master);
        table.setMasterFields(a.masterFields);
    }
}

// Only the first failure since the last reset is kept. Later ones are dropped, so RaiseLastFailure
// reports the earliest.
void TCostData::keepFailure(const db::DbError &error)
{
    if (!m_failure)
        m_failure = error;
}

// Wraps a plain message as a general database error.
void TCostData::keepFailure(const QString &message)
{
    keepFailure(db::DbError(db::ErrorCode::General, message));
}

// Runs an open routine without losing a failure kept before it (a missing template is the
// cause of the table that then does not open).
bool TCostData::keepingFailure(const std::function<bool()> &open)
{
    // Example: ensureWorkTables keeps a missing-template message, then openAims resets the failure
    // and keeps the table's open error. Restoring the earlier failure makes the template message
    // the one reported. With no earlier failure, the routine's own failure stays.
    const std::optional<db::DbError> before = m_failure;
    const bool opened = open();
    if (before)
        m_failure = before;
    return opened;
}

// Always throws: the kept failure, or a general message when none was kept.
void TCostData::RaiseLastFailure() const
{
    if (m_failure)
        throw *m_failure;
    throw db::DbError(db::ErrorCode::General, QStringLiteral("เปิดแฟ้มข้อมูลไม่ได้ครับ"));
}

bool TCostData::openSet(Set set)
{
    return openAims(aims(set));
}

void TCostData::closeSet(Set set)
{
    closeAims(aims(set));
}

bool TCostData::openAims(const std::vector<Aim> &list)
{
    // Reset so the kept failure belongs to this opening only.
    m_failure.reset();
    // Every cursor is configured and linked before any of them opens.
    for (const Aim &a : list)
        aim(a);
    bool all = true;
    // An open error closes that cursor and keeps its error, and the loop goes on with the rest of
    // the list.
    for (const Aim &a : list) {
        try {
            a.table->open();
        } catch (const db::DbError &error) {
            a.table->close();
            keepFailure(error);
        }
        // A detail whose master stayed closed would show every row as if it were its own.
        if (a.master && !a.master->isOpen())
            a.table->close();
        // One closed cursor makes the whole result false, but later cursors are still opened.
        all = a.table->isOpen() && all;
    }
    // Every aim with a source is published, whether or not its cursor opened.
    for (const Aim &a : list)
        if (a.shownBy)
            m_sources[size_t(*a.shownBy)] = a.table;
    return all;
}

void TCostData::closeAims(const std::vector<Aim> &list)
{
    // Details before their masters.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // Cleared from the sources before the reset, so DataSource never hands out a cursor of a
        // closed set.
        for (db::Table *&source : m_sources)
            if (source == it->table)
                source = nullptr;
        resetTable(*it->table);
    }
}

// Copies the missing work tables from the program folder's templates; a template that is not
// there is said once, and the tables then stay closed.
void TCostData::ensureWorkTables(const QStringList &files,
                                 bool (*copy)(const QString &, const QString &))
{
    // When no listed file is missing, nothing is copied.
    const QString work = folderOf(Folder::Private);
    if (db::fileset::missingFiles(work, files).isEmpty())
        return;
    // The copy routine gets the program folder and the work folder. On refusal no failure is kept
    // here.
    if (!copy(folderOf(Folder::Program), work))
        return; // refused for lack of space, which it has said
    // Files still missing after the copy had no template. Only the first of them reaches the kept
    // failure.
    for (const QString &name : db::fileset::missingFiles(work, files))
        keepFailure(noTemplateText(name, File::NullTemplate(name)));
}

bool TCostData::OpenSendFiles()
{
    // Clears the units of an earlier section filter. FilterStageData rebuilds them.
    m_sectionUnits.clear();
    return openSet(Set::Send);
}

void TCostData::CloseSendFiles()
{
    // closeSet resets only the Send set's cursors; the lost table, for one, is not in that set.
    closeSet(Set::Send);
    // The section filters also reach tables outside the set.
    for (const auto &[table, handler] : stageTables()) {
        table->setOnFilterRecord(nullptr);
        table->setFiltered(false);
    }
    m_sectionUnits.clear();
}

bool TCostData::OpenPigInventory()
{
    // Dropped first, so a failed opening leaves no count behind.
    m_pigs.reset();
    // The count reads every table of the set: without one of them there is none.
    if (!openSet(Set::PigInventory))
        return false;
    // Built only after every table opened. Until then GetPigInventory returns an empty record.
    m_pigs = std::make_unique<PigCountAsAt>(folderOf(Folder::Farm));
    return true;
}

void TCostData::ClosePigInventory()
{
    // The count goes before the tables it reads.
    m_pigs.reset();
    closeSet(Set::PigInventory);
}

bool TCostData::openStockAims(const std::vector<Aim> &list)
{
    // Dropped first, so a failed opening leaves stockProduct refusing every product.
    m_stock.reset();
    // The figures read every movement table of the set: without one of them there are none.
    if (!openAims(list))
        return false;
    // Prepared over the farm and site folders for the context's herd.
    m_stock = std::make_unique<StockStatements>(folderOf(Folder::Farm), folderOf(Folder::Site),
                                                m_ctx.HerdRef);
    return true;
}

void TCostData::closeStockAims(const std::vector<Aim> &list)
{
    // The statements go before the tables they were prepared beside.
    m_stock.reset();
    closeAims(list);
}

bool TCostData::OpenInventory()
{
    return openStockAims(aims(Set::Inventory));
}

void TCostData::CloseInventory()
{
    closeStockAims(aims(Set::Inventory));
}

bool TCostData::OpenTransacFiles()
{
    return openSet(Set::Transac);
}

void TCostData::CloseTransacFiles()
{
    closeSet(Set::Transac);
}

// --- Production sections -----------------------------------------------------------------------

bool TCostData::SectionTakesUnitType(int section, int unitType)
{
    // The whole farm takes every type, even one outside the mask's range.
    if (section == WholeFarm)
        return true;
    // Out-of-range types are refused, which keeps the shift below inside the mask.
    if (unitType < FirstUnitType || unitType > LastUnitType)
        return false;
    // Example: for the nursery section, Office is bit 0 of EverySection and is taken; Finisher's
    // bit is not set, so it is refused.
    for (const SectionRule &rule : SectionRules)
        if (rule.section == section)
            return (rule.types >> (unitType - FirstUnitType)) & 1u;
    return false;
}

// A unit belongs to a section when its herd is the context's HerdRef and its type is one the
// section takes.
bool TCostData::unitOfSection(db::Table &unit, int section) const
{
    return unit.fieldByName(Unit::HerdNumber).asInteger() == m_ctx.HerdRef &&
           SectionTakesUnitType(section, unit.fieldByName(Unit::UnitType).asInteger());
}

// The farm filter: through WholeFarm every type passes, so only the herd is tested.
bool TCostData::UnitTBFilterRecord(db::Table &unit)
{
    return unitOfSection(unit, WholeFarm);
}

bool TCostData::UnitTBWeanStage(db::Table &unit)
{
    return unitOfSection(unit, WeaningSection);
}

bool TCostData::UnitTBNurseryStage(db::Table &unit)
{
    return unitOfSection(unit, NurserySection);
}

bool TCostData::UnitTBFinishingStage(db::Table &unit)
{
    return unitOfSection(unit, FinishingSection);
}

bool TCostData::UnitTBSemenStage(db::Table &unit)
{
    return unitOfSection(unit, SemenSection);
}

bool TCostData::UnitTBReplaceStage(db::Table &unit)
{
    return unitOfSection(unit, ReplacementSection);
}

// A row passes when its unit field holds a collected unit number. An empty set hides every row.
bool TCostData::rowInSection(db::Table &row, const QString &unitField) const
{
    return m_sectionUnits.contains(row.fieldByName(unitField).asInteger());
}

bool TCostData::SendProdTBFilterRecord(db::Table &row)
{
    return rowInSection(row, fld::SendUnit);
}

bool TCostData::BougthTBFilterRecord(db::Table &row)
{
    return rowInSection(row, fld::EndInUnit);
}

bool TCostData::SoldTBFilterRecord(db::Table &row)
{
    return rowInSection(row, fld::EndInUnit);
}

bool TCostData::TransacTBFilterRecord(db::Table &row)
{
    return rowInSection(row, fld::TargetUnit);
}

bool TCostData::ReturnTBFilterRecord(db::Table &row)
{
    return rowInSection(row, fld::TargetUnit);
}

bool TCostData::LostTBFilterRecord(db::Table &row)
{
    return rowInSection(row, fld::TargetUnit);
}

bool TCostData::PayableTBFilterRecord(db::Table &row)
{
    return rowInSection(row, fld::CauseUnit);
}

// Each movement table with its filter, which reads the send, end-in, target or cause unit field of
// the row.
std::vector<std::pair<db::Table *, TCostData::RecordFilter>> TCostData::stageTables()
{
    return {{&m_sendProd, &TCostData::SendProdTBFilterRecord},
            {&m_bought, &TCostData::BougthTBFilterRecord},
            {&m_sold, &TCostData::SoldTBFilterRecord},
            {&m_transac, &TCostData::TransacTBFilterRecord},
            {&m_return, &TCostData::ReturnTBFilterRecord},
            {&m_lost, &TCostData::LostTBFilterRecord},
            {&m_payable, &TCostData::PayableTBFilterRecord}};
}

void TCostData::FilterStageData(int section)
{
    // Indexed by section minus WholeFarm, so the order has to follow the section numbers.
    static constexpr RecordFilter unitFilters[] = {
        &TCostData::UnitTBFilterRecord, &TCostData::UnitTBWeanStage,
        &TCostData::UnitTBNurseryStage, &TCostData::UnitTBFinishingStage,
        &TCostData::UnitTBSemenStage,   &TCostData::UnitTBReplaceStage};
    // A section out of range leaves every filter as it was.
    if (section >= WholeFarm && section <= ReplacementSection) {
        const RecordFilter unitFilter = unitFilters[section - WholeFarm];
        m_unit.setOnFilterRecord(
            [this, unitFilter](db::Table &u) { return (this->*unitFilter)(u); });
        m_unit.setFiltered(true);
        // The movement rows follow the unit table as now filtered, read once here.
        m_sectionUnits.clear();
        // Walks the filtered unit table once with controls disabled, so the views do not follow
        // each step, then returns to the first row. A closed unit table leaves the set empty.
        if (section != WholeFarm && m_unit.isOpen()) {
            m_unit.disableControls();
            for (m_unit.first(); !m_unit.eof(); m_unit.next())
                m_sectionUnits.insert(m_unit.fieldByName(Unit::UnitNumber).asInteger());
            m_unit.first();
            m_unit.enableControls();
        }
        // The whole farm removes the movement filters rather than using the empty set, which would
        // hide every row.
        for (const auto &[table, handler] : stageTables()) {
            if (section == WholeFarm) {
                table->setOnFilterRecord(nullptr);
                table->setFiltered(false);
            } else {
                table->setOnFilterRecord(
                    [this, handler](db::Table &row) { return (this->*handler)(row); });
                table->setFiltered(true);
            }
        }
    }
}

// False until OpenInventory has succeeded and the product table is open. Otherwise the product
// cursor is positioned on prodCode.
bool TCostData::stockProduct(int prodCode)
{
    if (!m_stock || !m_product.isOpen())
        return false;
    // Every move of the product takes its movement views along: move only when it is
    // elsewhere, and read the table again only for a product added since.
    const bool there =
        !m_product.isEmpty() && m_product.fieldByName(fld::ProdCode).asInteger() == prodCode;
    // A failed locate refreshes the table and tries once more. A code the product filter hides
    // still fails.
    if (!there && !m_product.locate(fld::ProdCode, {prodCode})) {
        m_product.refresh();
        if (!m_product.locate(fld::ProdCode, {prodCode}))
            return false;
    }
    return true;
}

// Starts from a cleared record. With no count on or before the date, only the product code and the
// Movement action are set, and the Date keeps its default, which the replay then starts from.
void TCostData::latestCount(int prodCode, double date, TCheckInvRec &record)
{
    StockStatements &s = *m_stock;
    record = TCheckInvRec{};
    s.count.bindValue(QStringLiteral("product"), prodCode);
    s.count.bindValue(QStringLiteral("date"), date);
    s.count.exec();
    if (s.count.next()) {
        readColumns(stockRowLayout(), record, [&s](int i) { return s.count.value(i); });
    } else {
        record.ProdCode = prodCode;
        record.ActionCode = ActionCode::Movement;
    }
}

// -1 when the stock set is not open or the product cannot be positioned; otherwise 1, with the
// record as at the date.
int TCostData::FindInventory(int prodCode, TCheckInvRec &record, double date)
{
    record = TCheckInvRec{};
    if (!stockProduct(prodCode))
        return -1;
    // Which losses leave stock, as the units stand now.
    return stockAsAt(prodCode, record, date, m_stock->moves.readLossUnits());
}

// Replays from the count's own date up to the asked date, then stamps the asked date on the
// record, so it reads as the stock at that date.
int TCostData::stockAsAt(int prodCode, TCheckInvRec &record, double date,
                         const MovementReader::LossUnits &units)
{
    latestCount(prodCode, date, record);
    m_stock->moves.replay(units, prodCode, record.Date, date, record);
    record.Date = date;
    return 1;
}

// Example: firstDay 100 and lastDay 130 give an opening as at day 99 and the counts from day 100
// to 130. WalkPeriod then combines those counts with the period's movement rows.
int TCostData::ReadStockPeriod(int prodCode, double firstDay, double lastDay, StockPeriod &period)
{
    period = StockPeriod{};
    if (!stockProduct(prodCode))
        return -1;
    StockStatements &s = *m_stock;
    // The opening and the period read with one reading of the losses' units.
    const MovementReader::LossUnits units = s.moves.readLossUnits();
    stockAsAt(prodCode, period.opening, firstDay - 1, units);
    std::vector<TCheckInvRec> counts;
    s.counts.bindValue(QStringLiteral("product"), prodCode);
    // stockAsAt left the opening's Date at firstDay - 1, so counts the opening already took in are
    // not read again.
    s.counts.bindValue(QStringLiteral("after"), period.opening.Date);
    s.counts.bindValue(QStringLiteral("upTo"), lastDay);
    s.counts.exec();
    while (s.counts.next()) {
        TCheckInvRec count;
        readColumns(stockRowLayout(), count, [&s](int i) { return s.counts.value(i); });
        counts.push_back(count);
    }
    WalkPeriod(period, s.moves.periodRows(units, prodCode, firstDay, lastDay), counts);
    period.closing.Date = lastDay;
    return 1;
}

// Leaves an empty record until OpenPigInventory has succeeded.
void TCostData::GetPigInventory(int unitNumber, qint16 unitType, TCheckPigRec &record, double date)
{
    record = TCheckPigRec{};
    if (!m_pigs)
        return;
    m_pigs->compute(unitNumber, unitType, record, date);
}

// Runs its own query, without any open set. No row keeps a message and returns -1; otherwise invNo
// is returned and the first row is read.
int TCostData::GetCheckInvRecord(TCheckInvRec &record, int invNo)
{
    m_failure.reset();
    record = TCheckInvRec{};
    db::Query q(folderOf(Folder::Farm));
    q.setReadOnly(true);
    const auto rows =
        q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                        .arg(selectList(stockRowLayout()), File::CheckInv, fld::InvNo),
                    {invNo});
    if (rows.isEmpty()) {
        keepFailure(QStringLiteral("GetCheckInvRecord ไม่พบ InvNo ") + QString::number(invNo));
        return -1;
    }
    const QVariantList &r = rows.first();
    readColumns(stockRowLayout(), record, [&r](int i) { return r[i]; });
    return invNo;
}

// The same lookup as GetCheckInvRecord, for CheckPigInv by PigInvNo.
int TCostData::GetCheckPigRecord(TCheckPigRec &record, int pigInvNo)
{
    m_failure.reset();
    record = TCheckPigRec{};
    db::Query q(folderOf(Folder::Farm));
    q.setReadOnly(true);
    const auto rows =
        q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                        .arg(selectList(checkPigLayout()), File::CheckPigInv, fld::PigInvNo),
                    {pigInvNo});
    if (rows.isEmpty()) {
        keepFailure(QStringLiteral("GetCheckPigRecord ไม่พบ PigInvNo ") + QString::number(pigInvNo));
        return -1;
    }
    const QVariantList &r = rows.first();
    readColumns(checkPigLayout(), record, [&r](int i) { return r[i]; });
    return pigInvNo;
}

// Empty when the product table is closed or the code is not found. Locating moves the product
// cursor, and with it any linked detail views.
QString TCostData::ProdName(int prodCode)
{
    if (!m_product.isOpen() || !m_product.locate(fld::ProdCode, {prodCode}))
        return {};
    return m_product.fieldByName(fld::ProdName).asString();
}

// The scale is found through the product's standard unit. Both cursors move.
QString TCostData::ScaleName(int prodCode)
{
    if (!m_product.isOpen() || !m_scale.isOpen() || !m_product.locate(fld::ProdCode, {prodCode}))
        return {};
    const int scale = m_product.fieldByName(fld::StdUnit).asInteger();
    if (!m_scale.locate(fld::ScaleCode, {scale}))
        return {};
    return m_scale.fieldByName(fld::ScaleName).asString();
}

// -1 when the unit table is closed or the number is not found.
int TCostData::GetUnitType(int unitNumber)
{
    if (!m_unit.isOpen() || !m_unit.locate(Unit::UnitNumber, {unitNumber}))
        return -1;
    return m_unit.fieldByName(Unit::UnitType).asInteger();
}

} // namespace stock
