/*
 * Holds the stock module's tables and prepares them for each screen. Each Open… method binds a set
 * of tables to their file, folder, index, filter, read-only and exclusive settings and master
 * links, records which tables the screen's grids and lookups use (DataSource), and then opens
 * them. The matching Close… closes them, cuts their master links and clears those sources.
 * Display-only fields (Thai dates, amounts per standard unit, an edited flag) are added once in
 * setUpTables and filled by one calcFields handler that tells the tables apart by address. Unit,
 * product and scale names are read through lookups, so the screens' cursors do not move.
 */
#include "stock/invdata.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/productledger.h"
#include "stock/movementrules.h"
#include "stock/stockchange.h"

#include <QTime>
#include <QDir>

namespace stock {

using namespace farmtables;

namespace {

using T = db::FieldType;
namespace Unit = farmdata::UnitNameFields; // "UnitName.DB" of the site folder

int classOf(db::Table &table)
{
    return table.fieldByName(fld::ProdClass).asInteger();
}

} // namespace

// Text column of the given width, used for every calculated and lookup display column added below.
db::FieldDef TInvData::displayField(const QString &name, int size, const QString &label)
{
    return db::makeField(name, T::Alpha, size, label);
}

// Numeric columns get width 0. The format, such as "#.##" or "0.00", affects only how the value is
// shown.
db::FieldDef TInvData::numberField(const QString &name, const QString &label, const QString &format)
{
    db::FieldDef def = db::makeField(name, T::Number, 0, label);
    def.displayFormat = format;
    return def;
}

QString TInvData::yesNo(bool value)
{
    return value ? QStringLiteral("ใช่") : QStringLiteral("ไม่ใช่");
}

// A date number of 0 or less is treated as no date and shown as "-".
QString TInvData::thaiDate(double date)
{
    return date > 0 ? ZqDate::ThaiDateText(0, date) : QStringLiteral("-");
}

// Reads the source field as a date number and writes its Thai text into the calculated target
// field.
void TInvData::setThaiDate(db::Table &table, const QString &target, const QString &source)
{
    table.fieldByName(target).setAsString(thaiDate(table.fieldByName(source).asDateTime()));
}

void TInvData::addThaiDateField(db::Table &table, const QString &name, const QString &label)
{
    table.addCalculatedField(displayField(name, 20, label));
}

void TInvData::addUnitLookup(db::Table &table, const QString &name, int size, const QString &label,
                             const QString &keyField)
{
    // Shows UnitName from m_unitLookup for the row whose UnitNumber equals keyField. The names
    // appear only while m_unitLookup is bound and open (see bindLookups).
    table.addLookupField(displayField(name, size, label), keyField, &m_unitLookup, Unit::UnitNumber,
                         Unit::UnitName);
}

void TInvData::addProductLookup(db::Table &table, int size, const QString &label)
{
    // Looks up ProdName in m_productLookup by the row's ProdCode, so a name is shown without
    // moving m_product's cursor.
    table.addLookupField(displayField(fld::ProdName, size, label), fld::ProdCode, &m_productLookup,
                         fld::ProdCode, fld::ProdName);
}

void TInvData::nameComponents(std::initializer_list<std::pair<db::Table *, const char *>> names)
{
    for (const auto &[table, name] : names)
        table->setObjectName(QString::fromLatin1(name));
}

void TInvData::calculateFields(db::Table &table)
{
    // Every table shares the one calcFields handler, which picks its work by comparing the table's
    // address with the members.
    table.setOnCalcFields([this](db::Table &t) { calcFields(t); });
}

// The tables are named and given their extra fields before anything else, because the Open methods
// only rebind them and never add fields.
TInvData::TInvData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("InvData"));
    setUpTables();
    // Only warns when the network control file is missing. Construction goes on and the tables
    // stay closed until an Open method runs.
    InvDataCreate();
}

TInvData::TInvData(QObject *parent) : TInvData(core::globalContext(), parent) {}

TInvData::~TInvData()
{
    // Each table is unlinked from its master before it is closed, and in this list details come
    // before their masters: m_mixBody before m_mixHead, m_checkInv before m_product, m_growView
    // before m_unit.
    for (db::Table *table :
         {&m_showMix, &m_mixBody,    &m_mixHead,       &m_dietBody, &m_dietHead, &m_dietName,
          &m_tempInv, &m_checkInv,   &m_inventor,      &m_lost,     &m_return,   &m_transac,
          &m_bought,  &m_sold,       &m_growView,      &m_track,    &m_scale,    &m_product,
          &m_unit,    &m_unitLookup, &m_productLookup, &m_code}) {
        table->setMasterSource(nullptr);
        table->close();
    }
}

void TInvData::InvDataCreate()
{
    if (!core::Global::NetworkControlFileExists(m_ctx.zqnetfilepath))
        core::ErrorSoundBox(QStringLiteral("ไม่พบ Network Control File, PDOXUSRS.NET"));
}

QString TInvData::farmFolder() const
{
    return m_ctx.zqFarmFilePath;
}

QString TInvData::siteFolder() const
{
    return m_ctx.zqMainFilePath;
}

QString TInvData::programFolder() const
{
    return m_ctx.programpath;
}

db::Table *TInvData::DataSource(Source source) const
{
    // Gives nullptr for a source that the current Open method did not set, and for every source
    // after a Close.
    return m_sources[size_t(source)];
}

// --- Components: display fields, filters and row completion --------------------------------

void TInvData::setUpTables()
{
    // The Latin-1 object names set here are the names the tables are known by.
    nameComponents({
        {&m_scale, "ScaleTB"},        {&m_product, "ProductTB"},       {&m_sold, "SoldTB"},
        {&m_bought, "BougthTB"},      {&m_transac, "TransacTB"},       {&m_return, "ReturnTB"},
        {&m_lost, "LostTB"},          {&m_inventor, "InventorTB"},     {&m_checkInv, "CheckInvTB"},
        {&m_tempInv, "TempInvTB"},    {&m_dietName, "DietNameTB"},     {&m_dietHead, "DietHeadTB"},
        {&m_dietBody, "DietBodyTB"},  {&m_mixHead, "MixHeadTB"},       {&m_mixBody, "MixBodyTB"},
        {&m_showMix, "ShowMixTB"},    {&m_growView, "GrowViewTB"},     {&m_unit, "UnitTB"},
        {&m_unitLookup, "ULookupTB"}, {&m_productLookup, "PLookupTB"}, {&m_code, "CodeTB"},
        {&m_track, "TrackTB"},
    });

    // Products.
    m_product.addCalculatedField(displayField(fld::ProClassName, 20, QStringLiteral("ชื่อกลุ่มสินค้า")));
    m_product.addCalculatedField(
        displayField(fld::SubClassName, 20, QStringLiteral("ประเภทอาหาร")));
    m_product.addCalculatedField(
        displayField(fld::StdUnitName, 20, QStringLiteral("ชื่อหน่วยมาตรฐาน")));
    calculateFields(m_product);

    // Withdrawals, returns and losses.
    addUnitLookup(m_transac, fld::TargetUnitName, 8, QStringLiteral("ชื่อยูนิตขอเบิก"), fld::TargetUnit);
    addProductLookup(m_transac, 20, QStringLiteral("ชื่อสินค้า"));
    addThaiDateField(m_transac, fld::DateThai, QStringLiteral("วันที่เบิก"));
    m_transac.addCalculatedField(
        numberField(fld::PerAmountX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("#.##")));
    calculateFields(m_transac);

    // Stock rows, counts and the count screen's work table.
    addThaiDateField(m_checkInv, fld::DateThai, QStringLiteral("วันที่ยันยอด"));
    m_checkInv.addCalculatedField(
        numberField(fld::TotalStdUnitX, QStringLiteral("จำนวนมาตรฐาน"), QStringLiteral("0.00")));
    m_checkInv.addCalculatedField(numberField(
        fld::ValueStdUnitX, QStringLiteral("ราคา/หน่วยมาตรฐาน"), QStringLiteral("0.00")));
    calculateFields(m_checkInv);
    addThaiDateField(m_tempInv, fld::DateThai, QStringLiteral("วันที่เช๊คสต๊อค"));
    m_tempInv.addCalculatedField(displayField(fld::WasEdit, 6, QStringLiteral("ถูกแก้ไข")));
    calculateFields(m_tempInv);
    // Every row posted to the count work table passes through TempInvTBBeforePost first.
    m_tempInv.setBeforePost([this](db::Table &t) { TempInvTBBeforePost(t); });

    // Formulas and mixings.
    addThaiDateField(m_dietHead, fld::DateThai, QStringLiteral("วันที่ใช้สูตร"));
    calculateFields(m_dietHead);
    addProductLookup(m_dietBody, 30, QStringLiteral("ชื่อวัตถุดิบ"));
    addThaiDateField(m_mixHead, fld::DateThai, QStringLiteral("วันที่ผสม"));
    addUnitLookup(m_mixHead, fld::UnitName, 10, QStringLiteral("ชื่อยูนิตที่ผสม"), fld::UnitNumber);
    calculateFields(m_mixHead);
    addProductLookup(m_mixBody, 30, QStringLiteral("ชื่อวัตถุดิบ"));
    addProductLookup(m_showMix, 30, QStringLiteral("ชื่อวัตถุดิบ"));
    // The hook is attached to m_showMix but does nothing yet, so posting changes no fields.
    m_showMix.setBeforePost([this](db::Table &t) { ShowMixTBBeforePost(t); });

    // Groups.
    addThaiDateField(m_growView, fld::BegDateThai, QStringLiteral("วันเปิดชุด"));
    addThaiDateField(m_growView, fld::EndDateThai, QStringLiteral("วันปิดชุด"));
    calculateFields(m_growView);
}

QString TInvData::UnitTBFilter() const
{
    // Keeps only the units of the current herd whose Status is 1. activeUnits applies the same
    // rule in SQL.
    return Unit::HerdNumber + QStringLiteral(" = %1 and ").arg(m_ctx.HerdRef) + Unit::Status +
           QStringLiteral(" = 1");
}

QString TInvData::ProductTBFilter()
{
    return fld::Deleted + QStringLiteral(" = 1");
}

void TInvData::TempInvTBBeforePost(db::Table &table)
{
    // Any post marks the row as edited. The WasEdit column shows ActionCode != 0 as yes.
    table.fieldByName(fld::ActionCode).setAsInteger(1);
    // Negative totals are stored as 0 before the value and the price are matched below.
    for (const QString &name : {fld::TotalUnit, fld::TotalStdUnit, fld::TotalValue})
        if (table.fieldByName(name).asFloat() < 0)
            table.fieldByName(name).setAsFloat(0);
    const double value = table.fieldByName(fld::TotalValue).asFloat();
    const double stdUnits = table.fieldByName(fld::TotalStdUnit).asFloat();
    // The total value wins when it is positive: value 300 over 60 standard units gives a price of
    // 5, and 0 units gives a price of 0. Otherwise the value is rebuilt from the price, so a price
    // of 5 over 60 units gives 300.
    if (value > 0)
        table.fieldByName(fld::ValueStdUnit).setAsFloat(stdUnits > 0 ? value / stdUnits : 0);
    else
        table.fieldByName(fld::TotalValue)
            .setAsFloat(table.fieldByName(fld::ValueStdUnit).asFloat() * stdUnits);
}

void TInvData::ShowMixTBBeforePost(db::Table &) {}

QString TInvData::unitNameOf(int unitNumber)
{
    // Returns an empty name while the unit lookup is closed, so calculated columns stay blank
    // instead of failing.
    if (!m_unitLookup.isOpen())
        return {};
    return m_unitLookup.lookup(Unit::UnitNumber, {unitNumber}, Unit::UnitName).toString();
}

QString TInvData::codeName(int group, int code)
{
    QString name;
    // Stays empty when the code book is not open.
    if (m_code.isOpen())
        ZqUtil::CodeToName(m_code, qint16(group), code, name);
    return name;
}

// The factor of the product's standard unit, found without moving any cursor; -1 when the
// product, its scale or a positive factor is missing.
double TInvData::scaleFactorOf(int prodCode)
{
    // Prefers the lookup copy, so m_product's filter and cursor play no part. It falls back to
    // m_product when the lookup is closed.
    db::Table &products = m_productLookup.isOpen() ? m_productLookup : m_product;
    if (!products.isOpen() || !m_scale.isOpen())
        return -1.0;
    const QVariant scale = products.lookup(fld::ProdCode, {prodCode}, fld::StdUnit);
    if (!scale.isValid())
        return -1.0;
    // The product's StdUnit is a scale code, and the scale row's StdUnit is the factor. Example:
    // scale factor 25 gives 25, while a factor of 0 or a missing one gives -1.
    const double factor = m_scale.lookup(fld::ScaleCode, {scale.toInt()}, fld::StdUnit).toDouble();
    return factor > 0 ? factor : -1.0;
}

void TInvData::setPerAmountX(db::Table &t, const QString &source, const QString &target)
{
    const double amount = t.fieldByName(source).asFloat();
    const double factor = scaleFactorOf(t.fieldByName(fld::ProdCode).asInteger());
    // With a factor of 25, an amount of 50 shows as 2. Without a positive factor the amount is
    // shown unchanged.
    t.fieldByName(target).setAsFloat(factor > 0 ? amount / factor : amount);
}

void TInvData::calcFields(db::Table &t)
{
    // m_product gets its class name from the code book, its feed type name and, while m_scale is
    // open, the name of its standard unit.
    if (&t == &m_product) {
        t.fieldByName(fld::ProClassName)
            .setAsString(codeName(farmdata::CodeGroup::ProductClass, classOf(t)));
        t.fieldByName(fld::SubClassName)
            .setAsString(FeedTypeName(t.fieldByName(fld::SubClass).asInteger()));
        if (m_scale.isOpen())
            t.fieldByName(fld::StdUnitName)
                .setAsString(m_scale
                                 .lookup(fld::ScaleCode, {t.fieldByName(fld::StdUnit).asInteger()},
                                         fld::ScaleName)
                                 .toString());
    } else if (&t == &m_transac) {
        setThaiDate(t, fld::DateThai, fld::Date);
        setPerAmountX(t, fld::PerAmount, fld::PerAmountX);
    } else if (&t == &m_checkInv) {
        setThaiDate(t, fld::DateThai, fld::Date);
        const double stdUnits = t.fieldByName(fld::TotalStdUnit).asFloat();
        const double factor = scaleFactorOf(t.fieldByName(fld::ProdCode).asInteger());
        // Example: 100 stored standard units with a factor of 50 show as 2, and a total value of
        // 300 then gives 150 per shown unit. A shown amount of 0 gives a price of 0 instead of
        // dividing.
        const double shown = factor > 0 ? stdUnits / factor : stdUnits;
        t.fieldByName(fld::TotalStdUnitX).setAsFloat(shown);
        t.fieldByName(fld::ValueStdUnitX)
            .setAsFloat(shown > 0 ? t.fieldByName(fld::TotalValue).asFloat() / shown : 0);
    } else if (&t == &m_tempInv) {
        setThaiDate(t, fld::DateThai, fld::Date);
        t.fieldByName(fld::WasEdit)
            .setAsString(yesNo(t.fieldByName(fld::ActionCode).asInteger() != 0));
    } else if (&t == &m_growView) {
        setThaiDate(t, fld::BegDateThai, fld::BeginDate);
        setThaiDate(t, fld::EndDateThai, fld::EndDate);
    } else {
        setThaiDate(t, fld::DateThai, fld::Date);
    }
}

// --- Binding and opening -----------------------------------------------------------------

void TInvData::bind(const TableBinding &binding)
{
    db::Table &table = *binding.table;
    // The table is closed and unlinked first, so every setting below starts with no master, no
    // filter and no leftover index from an earlier screen.
    table.close();
    table.setMasterSource(nullptr);
    table.setMasterFields(QString());
    table.setDatabaseName(binding.folder);
    table.setTableName(binding.fileName);
    // Index field names take precedence. The index name is used only when no fields are given.
    if (!binding.indexFields.isEmpty())
        table.setIndexFieldNames(binding.indexFields);
    else
        table.setIndexName(binding.indexName);
    table.setReadOnly(binding.readOnly);
    table.setExclusive(binding.exclusive);
    table.setFilter(QString());
    table.setFiltered(false);
    // A master link is set last, and only when the binding names a master.
    if (binding.master) {
        table.setMasterSource(binding.master);
        table.setMasterFields(binding.masterFields);
    }
}

bool TInvData::openTables(std::initializer_list<db::Table *> tables)
{
    // Every table is tried even after one fails, so the others still open. The result is false if
    // any table stayed closed.
    bool all = true;
    for (db::Table *table : tables) {
        ZqUtil::OpenTableSafe(*table);
        all = table->isOpen() && all;
    }
    return all;
}

void TInvData::closeTables(std::initializer_list<db::Table *> tables)
{
    // A closed set keeps no hold on the movement tables either.
    if (!m_change)
        m_reader.reset();
    for (db::Table *table : tables)
        table->close();
}

void TInvData::setSources(std::initializer_list<std::pair<Source, db::Table *>> sources)
{
    // Clearing first means sources from an earlier screen never linger next to the new ones.
    clearSources();
    for (const auto &[source, table] : sources)
        m_sources[size_t(source)] = table;
}

void TInvData::clearSources()
{
    m_sources.fill(nullptr);
}

void TInvData::bindLookups()
{
    // Both lookup copies are read-only and indexed on their key field, which is what
    // addProductLookup and addUnitLookup search by.
    bind({&m_productLookup, farmFolder(), File::Product, {}, fld::ProdCode, true});
    bind({&m_unitLookup, siteFolder(), File::UnitName, {}, Unit::UnitNumber, true});
}

void TInvData::bindCodeBook(bool readOnly)
{
    bind({&m_code, programFolder(), core::CodeBookFileName, ind::CodeGroupInd, {}, readOnly});
}

void TInvData::bindUnitTable(const QString &typeCondition, bool readOnly)
{
    bind({&m_unit, siteFolder(), File::UnitName, {}, Unit::HerdNumber, readOnly});
    // An extra condition is joined with "and", so units are always limited to the herd's active
    // ones.
    m_unit.setFilter(typeCondition.isEmpty()
                         ? UnitTBFilter()
                         : UnitTBFilter() + QStringLiteral(" and ") + typeCondition);
    m_unit.setFiltered(true);
}

bool TInvData::openUnitsAfterOpen()
{
    // After opening, the index switches from HerdNumber to UnitNameInd.
    ZqUtil::OpenTableSafe(m_unit);
    if (m_unit.isOpen())
        m_unit.setIndexName(ind::UnitNameInd);
    return m_unit.isOpen();
}

void TInvData::bindProductTable(const QString &index, const QString &fields,
                                const QString &classCondition, bool filtered, bool readOnly)
{
    bind({&m_product, farmFolder(), File::Product, index, fields, readOnly});
    m_product.setFilter(classCondition.isEmpty()
                            ? ProductTBFilter()
                            : ProductTBFilter() + QStringLiteral(" and ") + classCondition);
    m_product.setFiltered(filtered);
}

void TInvData::bindDetailOfProduct(db::Table &table, const QString &fileName, const QString &index,
                                   bool readOnly)
{
    // Detail tables follow the current m_product row through ProdCode, so they show only that
    // product's rows.
    bind({&table, farmFolder(), fileName, index, {}, readOnly, false, &m_product, fld::ProdCode});
}

void TInvData::bindScale(bool readOnly)
{
    bind({&m_scale, farmFolder(), File::Scale, {}, fld::ScaleCode, readOnly});
}

QString TInvData::codesBetween(const QString &field, int first, int last)
{
    // Example: codesBetween("UnitType", 60, 60) gives "(UnitType >= 60 and UnitType <= 60)", a
    // range that holds one code.
    return QStringLiteral("(%1 >= %2 and %1 <= %3)").arg(field).arg(first).arg(last);
}

QString TInvData::codesOutside(const QString &field, int first, int last)
{
    return QStringLiteral("(%1 < %2 or %1 > %3)").arg(field).arg(first).arg(last);
}

QString TInvData::codeIsNot(const QString &field, int code)
{
    return QStringLiteral("%1 <> %2").arg(field).arg(code);
}

bool TInvData::OpenProductFile()
{
    // Closed before rebinding. Here the scale is bound writable on its name index for the product
    // screen, and m_product is bound without a filter.
    closeTables({&m_scale, &m_product, &m_code});
    bind({&m_scale, farmFolder(), File::Scale, ind::ScaleNameInd});
    bindProductTable(ind::ProdNameInd, {}, {}, false, false);
    bindCodeBook(false);
    setSources(
        {{Source::Grid1, &m_product}, {Source::Grid2, &m_scale}, {Source::Lookup1, &m_product}});
    return openTables({&m_scale, &m_product, &m_code});
}

void TInvData::CloseProductFile()
{
    closeTables({&m_scale, &m_product, &m_code});
    clearSources();
}

bool TInvData::CreateTrackTable()
{
    QString error;
    // Copies the track table's file from the program folder into the farm folder only when it is
    // missing there. A failure shows the error and returns false.
    if (db::fileset::createMissingTable(core::Global::ResolveFile(programFolder(), File::TrackTB),
                                        QDir(farmFolder()).filePath(File::TrackTB), &error))
        return true;
    core::ErrorBox(error);
    return false;
}

bool TInvData::openTransacSet(const QString &fileName)
{
    bindLookups();
    bindCodeBook(false);
    bindScale(false);
    // Lists products outside the Semen to LastPig classes and sorts them by name.
    bindProductTable({}, fld::ProdName,
                     codesOutside(fld::ProdClass, ProductClass::Semen, ProductClass::LastPig), true,
                     false);
    bindUnitTable({}, false);
    bindDetailOfProduct(m_inventor, File::Inventor, ind::ProdCodeInd, false);
    bindDetailOfProduct(m_checkInv, File::CheckInv, ind::ProdCodeDateInd, false);
    bind({&m_transac, farmFolder(), fileName, ind::DateInd});
    setSources({{Source::Grid1, &m_product},
                {Source::Grid2, &m_unit},
                {Source::Lookup1, &m_product},
                {Source::Lookup2, &m_unit}});
    // Lookups, code book, scale and m_product open before m_unit and before the product's detail
    // tables. All three groups are opened even if an earlier one fails, and the result ANDs them.
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product});
    const bool units = openUnitsAfterOpen();
    const bool rest = openTables({&m_inventor, &m_checkInv, &m_transac});
    setTransacLabels(fileName);
    return all && units && rest;
}

void TInvData::setTransacLabels(const QString &fileName)
{
    if (!m_transac.isOpen())
        return;
    // File names are compared case-insensitively. Only the return and loss files relabel the
    // shared m_transac fields. Any other file leaves the labels unchanged.
    const bool returns = fileName.compare(File::Return, Qt::CaseInsensitive) == 0;
    const bool losses = fileName.compare(File::Lost, Qt::CaseInsensitive) == 0;
    if (!returns && !losses)
        return;
    const QString item = returns ? QStringLiteral("รหัสคืน") : QStringLiteral("รหัสเสียหาย");
    const QString date = returns ? QStringLiteral("วันที่คืน") : QStringLiteral("วันที่พบเสียหาย");
    const QString unit = returns ? QStringLiteral("ยูนิตที่คืน") : QStringLiteral("ยูนิตพบเสียหาย");
    m_transac.fieldByName(fld::ItemNo).setDisplayLabel(item);
    m_transac.fieldByName(fld::Date).setDisplayLabel(date);
    m_transac.fieldByName(fld::DateThai).setDisplayLabel(date);
    m_transac.fieldByName(fld::TargetUnitName).setDisplayLabel(unit);
    m_transac.fieldByName(fld::TargetUnit).setDisplayLabel(QStringLiteral("รหัสยูนิต"));
}

bool TInvData::OpenTransacFile()
{
    return openTransacSet(File::TranSac);
}

bool TInvData::OpenReturnFile()
{
    return openTransacSet(File::Return);
}

bool TInvData::OpenLostFile()
{
    return openTransacSet(File::Lost);
}

void TInvData::CloseTransacFile()
{
    closeTables({&m_transac, &m_checkInv, &m_inventor, &m_unit, &m_product, &m_scale, &m_code,
                 &m_unitLookup, &m_productLookup});
    clearSources();
}

void TInvData::CloseReturnFile()
{
    CloseTransacFile();
}

void TInvData::CloseLostFile()
{
    CloseTransacFile();
}

bool TInvData::OpenCheckFile()
{
    // Drops any movement reader before the tables it reads are rebound.
    m_reader.reset();
    bindLookups();
    bindCodeBook(true);
    bindScale(true);
    // The count screen also leaves out the ByProduct class, on top of the Semen to LastPig range.
    bindProductTable(ind::ProdNameInd, {},
                     codesOutside(fld::ProdClass, ProductClass::Semen, ProductClass::LastPig) +
                         QStringLiteral(" and ") +
                         codeIsNot(fld::ProdClass, ProductClass::ByProduct),
                     true, true);
    bindDetailOfProduct(m_inventor, File::Inventor, ind::ProdCodeInd, false);
    bindDetailOfProduct(m_checkInv, File::CheckInv, ind::ProdCodeDateInd, false);
    // The count work table is bound writable and exclusive.
    bind({&m_tempInv, farmFolder(), File::TempInv, ind::ProdNameInd, {}, false, true});
    bindDetailOfProduct(m_mixHead, File::MixHead, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_mixBody, File::MixBody, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_bought, File::Purchase, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_sold, File::Sold, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_transac, File::TranSac, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_return, File::Return, ind::ProdCodeDateInd, true);
    bindDetailOfProduct(m_lost, File::Lost, ind::ProdCodeDateInd, true);
    bindUnitTable({}, true);
    // Set after bindUnitTable and not changed by openUnitsAfterOpen, so on this screen m_unit
    // stays indexed on UnitNumber.
    m_unit.setIndexFieldNames(Unit::UnitNumber);
    setSources(
        {{Source::Grid1, &m_product}, {Source::Grid2, &m_checkInv}, {Source::Grid3, &m_tempInv}});
    const bool all = openTables({&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product,
                                 &m_inventor, &m_checkInv, &m_tempInv, &m_mixHead, &m_mixBody,
                                 &m_bought, &m_sold, &m_transac, &m_return, &m_lost, &m_unit});
    // The stock as at a date walks the movement views product by product: their reads go in
    // batches (each batch sees others' changes again after a moment).
    for (db::Table *table :
         {&m_mixHead, &m_mixBody, &m_bought, &m_sold, &m_transac, &m_return, &m_lost, &m_product})
        table->setReadBatch(table->isOpen());
    return all;
}

void TInvData::CloseCheckFile()
{
    // Unlike closeTables, this always drops the reader.
    m_reader.reset();
    for (db::Table *table : {&m_unit, &m_lost, &m_return, &m_transac, &m_sold, &m_bought,
                             &m_mixBody, &m_mixHead, &m_tempInv, &m_checkInv, &m_inventor,
                             &m_product, &m_scale, &m_code, &m_unitLookup, &m_productLookup}) {
        table->close();
        table->setMasterSource(nullptr);
    }
    clearSources();
}

void TInvData::RunUnitQuery()
{
    m_activeUnits = activeUnits();
}

QList<ActiveUnitRow> TInvData::activeUnits()
{
    QList<ActiveUnitRow> units;
    db::Query query(siteFolder());
    query.setReadOnly(true);
    // Uses the same herd and Status 1 rule as UnitTBFilter, with HerdRef passed as a bound
    // parameter. Rows come ordered by unit type, then by name.
    const auto rows = query.selectAll(
        QStringLiteral("select ") + Unit::UnitNumber + QStringLiteral(", ") + Unit::UnitName +
            QStringLiteral(", ") + Unit::UnitType + QStringLiteral(" from {") + File::UnitName +
            QStringLiteral("} where ") + Unit::HerdNumber + QStringLiteral(" = ? and ") +
            Unit::Status + QStringLiteral(" = 1 order by ") + Unit::UnitType +
            QStringLiteral(", ") + Unit::UnitName,
        {m_ctx.HerdRef});
    for (const QVariantList &row : rows)
        units.append({row[0].toInt(), row[1].toString(), qint16(row[2].toInt())});
    return units;
}

bool TInvData::OpenMixFiles()
{
    bindLookups();
    bindCodeBook(true);
    bindScale(true);
    bindProductTable({}, fld::ProdName, {}, true, true);
    bind({&m_inventor, farmFolder(), File::Inventor, ind::ProdCodeInd});
    bind({&m_checkInv, farmFolder(), File::CheckInv, ind::ProdCodeDateInd});
    // The mixing screen lists only units of type 60.
    bindUnitTable(codesBetween(Unit::UnitType, 60, 60), true);
    bind({&m_dietName, farmFolder(), File::DietName, ind::DietNameInd, {}, false, true});
    // Formulas chain from m_dietName to m_dietHead by ProdCode and from there to m_dietBody by
    // DietNo. Mixings chain from m_dietName to m_mixHead by ProdCode and from there to m_mixBody
    // by HeadRef.
    bind({&m_dietHead,
          farmFolder(),
          File::DietHead,
          ind::ProdCodeDateInd,
          {},
          false,
          false,
          &m_dietName,
          fld::ProdCode});
    bind({&m_dietBody,
          farmFolder(),
          File::DietBody,
          ind::DietNoInd,
          {},
          false,
          false,
          &m_dietHead,
          fld::DietNo});
    bind({&m_mixHead,
          farmFolder(),
          File::MixHead,
          ind::ProdCodeDateInd,
          {},
          false,
          false,
          &m_dietName,
          fld::ProdCode});
    bind({&m_mixBody,
          farmFolder(),
          File::MixBody,
          ind::HeadRefInd,
          {},
          false,
          false,
          &m_mixHead,
          fld::HeadRef});
    // m_showMix is bound exclusive here but not opened by this method.
    bind({&m_showMix, farmFolder(), File::ShowMix, {}, {}, false, true});
    setSources({{Source::Grid1, &m_dietName},
                {Source::Lookup1, &m_dietName},
                {Source::Grid2, &m_dietHead},
                {Source::Grid3, &m_mixHead}});
    const bool all = openTables(
        {&m_productLookup, &m_unitLookup, &m_code, &m_scale, &m_product, &m_inventor, &m_checkInv});
    const bool units = openUnitsAfterOpen();
    // The formula and mixing tables open after their product and unit tables. This openTables call
    // runs even when the earlier ones failed.
    return openTables({&m_dietName, &m_dietHead, &m_dietBody, &m_mixHead, &m_mixBody}) && all &&
           units;
}

void TInvData::CloseMixFiles()
{
    for (db::Table *table : {&m_showMix, &m_mixBody, &m_mixHead, &m_dietBody, &m_dietHead,
                             &m_dietName, &m_unit, &m_checkInv, &m_inventor, &m_product, &m_scale,
                             &m_code, &m_unitLookup, &m_productLookup}) {
        table->close();
        table->setMasterSource(nullptr);
    }
    clearSources();
}

bool TInvData::OpenGrowView()
{
    // Groups are read for units of types 56 and 57 only. m_growView then follows the current unit
    // through UnitNumber.
    bindUnitTable(codesBetween(Unit::UnitType, 56, 57), true);
    bind({&m_growView,
          farmFolder(),
          File::GrowView,
          ind::StandardInd,
          {},
          false,
          false,
          &m_unit,
          Unit::UnitNumber});
    setSources({{Source::Grid1, &m_unit}, {Source::Grid2, &m_growView}});
    // The master units open before m_growView, its detail.
    const bool units = openUnitsAfterOpen();
    return openTables({&m_growView}) && units;
}

void TInvData::CloseGrowView()
{
    for (db::Table *table : {&m_growView, &m_unit}) {
        table->close();
        table->setMasterSource(nullptr);
    }
    clearSources();
}

bool TInvData::OpenTrackTBFiles()
{
    if (!CreateTrackTable())
        return false;
    bind({&m_track, farmFolder(), File::TrackTB, ind::StandardInd});
    return openTables({&m_track});
}

void TInvData::CloseTrackTBfiles()
{
    closeTables({&m_track});
}

void TInvData::AddToTrack(const QString &tableName, int number, int action)
{
    // If the write lock cannot be taken, nothing is recorded and the caller is not told.
    ZqUtil::TableWriteLock lock(m_track, m_ctx);
    if (!lock.locked())
        return;
    // Refreshed under the lock so the new row is appended after rows that other users have
    // written.
    m_track.refresh();
    m_track.append();
    m_track.fieldByName(fld::Date).setAsDateTime(core::Global::CurrentDateNumber());
    // The time is stored as a fraction of a day: 12:00 is 43200000 ms out of 86400000, which gives
    // 0.5.
    m_track.fieldByName(fld::Time).setAsDateTime(QTime::currentTime().msecsSinceStartOfDay() /
                                                 86400000.0);
    m_track.fieldByName(fld::TabName).setAsString(tableName);
    m_track.fieldByName(fld::TrackNo).setAsInteger(number);
    m_track.fieldByName(fld::Action).setAsInteger(action);
    m_track.fieldByName(fld::UserName).setAsString(m_ctx.LoginName);
    m_track.post();
    // Commits the lock only after the row is posted.
    lock.commit();
}

// --- Units ---------------------------------------------------------------------------------

int TInvData::GetUnitType(int unitNumber)
{
    // Returns -1 both when the unit table is closed and when no unit has that number.
    if (!m_unit.isOpen())
        return -1;
    const QVariant type = m_unit.lookup(Unit::UnitNumber, {unitNumber}, Unit::UnitType);
    return type.isValid() ? type.toInt() : -1;
}

int TInvData::GetUnitNumber(const QString &unitName)
{
    if (!m_unit.isOpen())
        return -1;
    // Unlike lookup, locate moves m_unit's cursor onto the match. The name is matched
    // case-insensitively within the current herd.
    if (!m_unit.locate(Unit::UnitName + QLatin1Char(';') + Unit::HerdNumber,
                       {unitName, m_ctx.HerdRef}, db::LocateOption::CaseInsensitive))
        return -1;
    return m_unit.fieldByName(Unit::UnitNumber).asInteger();
}

void TInvData::GetUnitName(int unitNumber, QString &unitName)
{
    unitName.clear();
    if (m_unit.isOpen())
        unitName = m_unit.lookup(Unit::UnitNumber, {unitNumber}, Unit::UnitName).toString();
}

void TInvData::TestUnitProductCompat(QString &unitName, int &unitNumber, int direction,
                                     int prodClass)
{
    // An unknown unit name returns with both arguments unchanged.
    if (!m_unit.isOpen() ||
        !m_unit.locate(Unit::UnitName + QLatin1Char(';') + Unit::HerdNumber,
                       {unitName, m_ctx.HerdRef}, db::LocateOption::CaseInsensitive))
        return;
    unitNumber = m_unit.fieldByName(Unit::UnitNumber).asInteger();
    const int type = m_unit.fieldByName(Unit::UnitType).asInteger();
    const QString name = unitName;
    QString text;
    // MovementRule judges whether the unit's type may send or receive this product class in the
    // given direction.
    switch (MovementRule(type, prodClass, direction)) {
    case MovementVerdict::Allowed:
        return;
    case MovementVerdict::FeedHouseRefused:
        text = QStringLiteral("ชนิดปัจจัยการผลิต ไม่สมเหตุผลสำหรับโรงอาหารครับ !");
        break;
    case MovementVerdict::UnitRefused:
        text = QStringLiteral("ชนิดของยูนิตและสินค้า ไม่สมเหตุผลครับ !");
        break;
    case MovementVerdict::CannotSend:
        text = name + QStringLiteral(" ไม่น่าจะส่งผลผลิตลักษณะนี้ได้");
        break;
    }
    // A refused movement clears the name, sets the number to 0 and tells the user why.
    unitName.clear();
    unitNumber = 0;
    core::ErrorSoundBox(text);
}

} // namespace stock
