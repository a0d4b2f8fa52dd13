/*
 * Keeps the feed diet formulas and the feed mixings on top of the TInvData module's cursors. The
 * list calls read through their own read-only queries of the farm folder, so they never move the
 * module's cursors. Every write goes through the cursors under a table write lock or a
 * StockChange. Open must succeed before the cursor-based calls: it claims "DietName.DB", links the
 * running rows and counts to the product table, and rebuilds the formula names, and Close undoes
 * this. A mixing draws each ingredient from stock, adds the feed made at the sum drawn, and
 * records one head with a body row per ingredient; deleting or correcting a mixing takes those
 * postings back and posts them again.
 */
#include "stock/dietmix.h"

#include "db/transaction.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/query.h"
#include "db/storage.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/stockchange.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace stock {

using namespace farmtables;

namespace {

// A recorded mixing's head as stored; none, said, when another workstation deleted it.
struct MixingHead {
    // The mixing's date, the feed's product code, and the kilograms made with their stored total
    // value.
    double date = 0;
    int feedCode = 0;
    double kilograms = 0, value = 0;
};
// On success the heads cursor is left standing on the row, and CorrectIngredient relies on this to
// edit it.
std::optional<MixingHead> readHead(db::Table &heads, int headRef)
{
    if (!heads.locate(fld::HeadRef, {headRef})) {
        core::ErrorSoundBox(QStringLiteral("ข้อมูลการผสมอาหารนี้ถูกลบไปแล้วครับ !!!"));
        return std::nullopt;
    }
    return MixingHead{
        heads.fieldByName(fld::Date).asDateTime(), heads.fieldByName(fld::ProdCode).asInteger(),
        heads.fieldByName(fld::Amount).asFloat(), heads.fieldByName(fld::TotalValue).asFloat()};
}

// A feed's diet versions and mixings are ranges of their tables' product index when the
// condition is the index's own key.
QString productKey(const db::TableDef &def)
{
    // The condition text comes from the table definition's product field, so that the queries
    // compare the feed code against the same key expression the product index uses.
    return db::storage::keyExpression(*def.field(fld::ProdCode), false);
}

// The only unit type that FeedHouseNames lists and that FeedHouse and Confirm accept as the place
// of a mixing.
constexpr int FeedHouseType = 60;

// The unit a mixing's kilograms are shown in, and an ingredient's price a unit of.
const QString MixedKilogram = QStringLiteral("กิโลกรัม");

// Shown when Open cannot get the exclusive hold on "DietName.DB", whether at the probe or when the
// mix set opens.
const QString OneWorkstationOnly =
    QStringLiteral("กรุณาออกจากส่วนผสมอาหารทันทีที่หน้าจอปรากฏขึ้น เพราะอาจเกิดปัญหารุนแรงกับไฟล์ฐานข้อมูลได้ "
                   "เนื่องจากมีผู้ใช้อื่นกำลังลงบันทึกผสมอาหารเหมือนท่านอยู่ซึ่งโปรแกรมอนุญาตให้บันทึกผสมอาหารได้"
                   "เพียง 1 ท่านในวงเครือข่ายครับ !!!");
// Shown when an order lacks a feed, a date, a version, a feed house or positive kilograms, or when
// Confirm gets no lines or a zero total.
const QString Incomplete = QStringLiteral("ข้อมูลไม่ครบ ไม่สามารถบันทึกการผสมอาหารได้ครับ !!!");

// Shows only the rows of one key of a table's active index while it lives.
class KeyRange {
public:
    // The key is matched against whichever index is active, so callers pass a value of that
    // index's key: a DietNo for the diet bodies, a HeadRef for the mixing bodies.
    KeyRange(db::Table &table, int key) : m_table(table)
    {
        m_table.setRange({key}, {key});
        m_table.first();
    }
    // Cancelling in the destructor restores the full table on every way out of the scope, early
    // returns included.
    ~KeyRange() { m_table.cancelRange(); }

private:
    db::Table &m_table;
};

// The write locks of the tables, each read again once they are held; null (the user told)
// when they cannot be had.
std::unique_ptr<ZqUtil::TableWriteLock> lockAndRead(std::initializer_list<db::Table *> tables,
                                                    const core::GlobalContext &ctx)
{
    // The lock covers every table in the list together; if any of them cannot be locked, none is
    // written.
    auto lock = std::make_unique<ZqUtil::TableWriteLock>(tables, ctx);
    if (!lock->locked())
        return nullptr;
    // Read again only once the locks are held, so that rows another workstation posted just before
    // are seen by the locate or delete that follows.
    for (db::Table *table : tables)
        table->refresh();
    return lock;
}

// Removes every row of the key range of the table's active index.
void deleteKeyRows(db::Table &table, int key)
{
    KeyRange range(table, key);
    // Always the first row is deleted rather than stepping with next, because a deletion moves the
    // cursor. For example, three body rows of one version take three passes, and the loop ends
    // when the range is empty.
    while (!table.isEmpty()) {
        table.first();
        table.deleteRecord();
    }
}

} // namespace

// Gives a warning beep with an information box, for incomplete orders and missing stock, where
// refusals of stored data use ErrorSoundBox.
void MixInfoBox(const QString &text)
{
    core::messages().beep(core::Beep::Warning);
    core::InfoBox(text);
}

// Gives the value of one unit of amount, and 0 when the amount is zero or negative, which avoids
// dividing by zero. For example, 40 units worth 500 give 12.5.
double IngredientUnitPrice(const IngredientRecord &record)
{
    return record.Amount > 0 ? record.TotalValue / record.Amount : 0;
}

// Only a reference is kept, so the data module must outlive this object; the destructor still uses
// it through Close.
TDietMix::TDietMix(TInvData &data) : m_data(data) {}

TDietMix::~TDietMix()
{
    // Close does nothing unless Open succeeded.
    Close();
}

QString TDietMix::folder() const
{
    // The farm folder that both the queries and the template copies in Open use.
    return m_data.context().zqFarmFilePath;
}

// A read-only query of the farm's tables: the rows of its result.
QList<QVariantList> TDietMix::select(const QString &sql, const QVariantList &values)
{
    // A fresh query for each call, separate from the module's cursors.
    db::Query q(folder());
    q.setReadOnly(true);
    return q.selectAll(sql, values);
}

// The classes accepted as diet ingredients. Class 626 is also a mixed-feed class, so one mixed
// feed can be an ingredient of another; AddIngredient refuses only the feed itself.
bool TDietMix::IsIngredientClass(int prodClass)
{
    switch (prodClass) {
    case 602:
    case 605:
    case 606:
    case 611:
    case 612:
    case 626:
        return true;
    default:
        return false;
    }
}

// The classes whose products get formula names and that Confirm accepts as the feed made.
bool TDietMix::IsMixedFeedClass(int prodClass)
{
    return prodClass == 615 || prodClass == 626;
}

bool TDietMix::Open()
{
    const QDir farm(folder());
    // A farm made before these tables existed gets them from the program folder's templates.
    for (const QString &file : {File::DietName, File::ShowMix}) {
        // A template is copied only when the farm lacks the file, so an existing table is never
        // overwritten.
        if (!QFile::exists(core::Global::ResolveFile(core::Global::WithSeparator(folder()), file)))
            QFile::copy(core::Global::ResolveFile(
                            core::Global::WithSeparator(m_data.context().programpath), file),
                        farm.filePath(file));
    }
    {
        // The probe tells another workstation's claim apart from any other failure to open.
        db::Table probe;
        // The probe's block ends before OpenMixFiles, so its own exclusive hold is released before
        // the set takes the claim.
        probe.setTableName(farm.filePath(File::DietName));
        probe.setExclusive(true);
        if (!probe.tryOpen()) {
            core::ErrorSoundBox(OneWorkstationOnly);
            return false;
        }
    }
    // The set opens "DietName.DB" exclusively: that is the claim, held until Close().
    m_data.OpenMixFiles();
    // OpenMixFiles reports nothing, so the claim is judged by whether "DietName.DB" opened. If
    // another workstation took it between the probe and this point, the set is closed again and no
    // half-open set is left.
    if (!m_data.DietNameTB().isOpen()) {
        m_data.CloseMixFiles();
        core::ErrorSoundBox(OneWorkstationOnly);
        return false;
    }
    // The screen lists rows by key itself; the postings need the running rows to follow the
    // product.
    for (db::Table *table :
         {&m_data.DietHeadTB(), &m_data.DietBodyTB(), &m_data.MixHeadTB(), &m_data.MixBodyTB()})
        table->setMasterSource(nullptr);
    // Making the running rows and the counts details of the product table by ProdCode means that
    // positioning the product (readProduct) narrows them to that product's rows, which runningRow
    // reads.
    for (db::Table *table : {&m_data.InventorTB(), &m_data.CheckInvTB()}) {
        table->setMasterSource(&m_data.ProductTB());
        table->setMasterFields(fld::ProdCode);
    }
    // Set only once the set is fully open, so Close undoes a successful Open only.
    m_open = true;
    // If the names table cannot be locked, the old list stays and Open still succeeds.
    rebuildFormulaNames();
    return true;
}

void TDietMix::Close()
{
    if (!m_open)
        return;
    // Cleared first, so that a second Close, such as the destructor after an explicit one, does
    // nothing.
    m_open = false;
    // The master links are removed before the set closes its tables.
    for (db::Table *table : {&m_data.InventorTB(), &m_data.CheckInvTB()})
        table->setMasterSource(nullptr);
    m_data.CloseMixFiles();
}

// One row per mixed-feed product in use, written afresh while the claim is held.
void TDietMix::rebuildFormulaNames()
{
    // Products of the two mixed-feed classes whose Deleted field is 1, in name order; 1 is also
    // the value OpenVersion writes on a new version. They are read before the lock is taken.
    const auto products = select(
        QStringLiteral("select %1, %2 from {%3} where %4 in (615, 626) and %5 = 1 order by %2")
            .arg(fld::ProdCode, fld::ProdName, File::Product, fld::ProdClass, fld::Deleted));
    db::Table &names = m_data.DietNameTB();
    ZqUtil::TableWriteLock lock(names, m_data.context());
    if (!lock.locked())
        return;
    // The table is emptied and refilled under the same lock, so other workstations see either the
    // old list or the whole new one.
    names.emptyTable();
    for (const QVariantList &product : products) {
        names.append();
        names.fieldByName(fld::DietName).setAsString(product[1].toString());
        names.fieldByName(fld::ProdCode).setAsInteger(product[0].toInt());
        names.post();
    }
    lock.commit();
    names.first();
}

// --- Lists ---------------------------------------------------------------------------------

QStringList TDietMix::FormulaNames()
{
    QStringList list;
    db::Table &names = m_data.DietNameTB();
    if (!names.isOpen())
        return list;
    // The isEmpty test keeps an empty table's fields from being read. The walk leaves the cursor
    // at the end.
    for (names.first(); !names.isEmpty() && !names.eof(); names.next())
        list << names.fieldByName(fld::DietName).asString();
    return list;
}

// Gives the feed's product code, or 0 for a blank name, a closed table or an unknown name; the
// name is trimmed and matched without regard to case.
int TDietMix::FormulaFeed(const QString &name)
{
    db::Table &names = m_data.DietNameTB();
    if (name.trimmed().isEmpty() || !names.isOpen() ||
        !names.locate(fld::DietName, {name.trimmed()}, db::LocateOption::CaseInsensitive))
        return 0;
    return names.fieldByName(fld::ProdCode).asInteger();
}

QString TDietMix::ProductName(int prodCode)
{
    // Through the unfiltered lookup, so that deleted products still have their names.
    db::Table &products = m_data.PLookupTB();
    // Gives an empty name when the lookup table is closed or has no such product, since an invalid
    // QVariant comes back.
    if (!products.isOpen())
        return {};
    const QVariant name = products.lookup(fld::ProdCode, {prodCode}, fld::ProdName);
    return name.isValid() ? name.toString() : QString();
}

// The class test is made here, not in the query: every in-use product is read in name order and
// only the ingredient classes are kept.
QStringList TDietMix::IngredientNames()
{
    QStringList list;
    for (const QVariantList &row :
         select(QStringLiteral("select %1, %2 from {%3} where %4 = 1 order by %1")
                    .arg(fld::ProdName, fld::ProdClass, File::Product, fld::Deleted)))
        if (IsIngredientClass(row[1].toInt()))
            list << row[0].toString();
    return list;
}

QStringList TDietMix::FeedHouseNames()
{
    QStringList list;
    db::Table &units = m_data.UnitTB();
    if (!units.isOpen())
        return list;
    namespace Unit = farmdata::UnitNameFields;
    // Walks the unit cursor as the module currently filters it, moving that cursor.
    for (units.first(); !units.isEmpty() && !units.eof(); units.next())
        if (units.fieldByName(Unit::UnitType).asInteger() == FeedHouseType)
            list << units.fieldByName(Unit::UnitName).asString();
    return list;
}

int TDietMix::FeedHouse(const QString &name)
{
    if (name.trimmed().isEmpty())
        return 0;
    const int unit = m_data.GetUnitNumber(name.trimmed());
    // Gives 0 for an unknown unit (a non-positive number) and for a unit of any other type.
    return unit > 0 && m_data.GetUnitType(unit) == FeedHouseType ? unit : 0;
}

// Versions come in date order, then by number. The Deleted flag is carried so the caller can tell
// which are in use.
QList<TDietHeadRec> TDietMix::Versions(int feed)
{
    QList<TDietHeadRec> list;
    for (const QVariantList &row :
         select(QStringLiteral("select %1, %2, %3 from {%4} where %5 = ? order by %2, %1")
                    .arg(fld::DietNo, fld::Date, fld::Deleted, File::DietHead,
                         productKey(dietHeadTableDef())),
                {feed})) {
        TDietHeadRec version;
        version.DietNo = row[0].toInt();
        version.Date = row[1].toDouble();
        version.ProdCode = feed;
        version.Deleted = qint16(row[2].toInt());
        list << version;
    }
    return list;
}

// Rows come in BodyNo order. Names go through ProductName, so an ingredient that is since deleted
// still shows its name.
QList<DietIngredientRow> TDietMix::Ingredients(int dietNo)
{
    QList<DietIngredientRow> list;
    for (const QVariantList &row :
         select(QStringLiteral("select %1, %2, %3 from {%4} where %5 = ? order by %1")
                    .arg(fld::BodyNo, fld::ProdCode, fld::PercInDiet, File::DietBody, fld::DietNo),
                {dietNo})) {
        DietIngredientRow ingredient;
        ingredient.BodyNo = row[0].toInt();
        ingredient.ProdCode = row[1].toInt();
        ingredient.ProdName = ProductName(ingredient.ProdCode);
        ingredient.PercInDiet = row[2].toDouble();
        list << ingredient;
    }
    return list;
}

// Mixings of the feed in date order, then by HeadRef, each with the name of the unit where it was
// made.
QList<MixingRow> TDietMix::Mixings(int feed)
{
    QList<MixingRow> list;
    for (const QVariantList &row : select(
             QStringLiteral("select %1, %2, %3, %4, %5, %6 from {%7} where %8 = ? order by %2, %1")
                 .arg(fld::HeadRef, fld::Date, fld::Amount, fld::DietNo, fld::TotalValue,
                      fld::UnitNumber, File::MixHead, productKey(mixHeadTableDef())),
             {feed})) {
        MixingRow mixing;
        mixing.HeadRef = row[0].toInt();
        mixing.Date = row[1].toDouble();
        mixing.Amount = row[2].toDouble();
        mixing.DietNo = row[3].toInt();
        mixing.TotalValue = row[4].toDouble();
        mixing.UnitNumber = row[5].toInt();
        m_data.GetUnitName(mixing.UnitNumber, mixing.UnitName);
        list << mixing;
    }
    return list;
}

QList<MixedIngredientRow> TDietMix::MixedIngredients(int headRef)
{
    QList<MixedIngredientRow> list;
    for (const QVariantList &row :
         select(QStringLiteral("select %1, %2, %3, %4 from {%5} where %6 = ? order by %1")
                    .arg(fld::BodyRef, fld::ProdCode, fld::Amount, fld::TotalValue, File::MixBody,
                         fld::HeadRef),
                {headRef})) {
        MixedIngredientRow ingredient;
        ingredient.BodyRef = row[0].toInt();
        ingredient.ProdCode = row[1].toInt();
        ingredient.ProdName = ProductName(ingredient.ProdCode);
        ingredient.Amount = row[2].toDouble();
        ingredient.TotalValue = row[3].toDouble();
        list << ingredient;
    }
    return list;
}

// --- Formulas ------------------------------------------------------------------------------

int TDietMix::OpenVersion(int feed, double date)
{
    // Returns 0 for a non-positive feed or date, or when the heads cannot be locked.
    if (feed <= 0 || date <= 0)
        return 0;
    db::Table &heads = m_data.DietHeadTB();
    ZqUtil::TableWriteLock lock(heads, m_data.context());
    if (!lock.locked())
        return 0;
    // Read again under the lock, so that a version another workstation just made for the same feed
    // and date is found rather than made twice.
    heads.refresh();
    // There is at most one version per feed and date, and an existing one is returned as it is.
    if (heads.locate(db::fieldList({fld::ProdCode, fld::Date}), {feed, date}))
        return heads.fieldByName(fld::DietNo).asInteger();
    heads.append();
    heads.fieldByName(fld::Date).setAsDateTime(date);
    heads.fieldByName(fld::ProdCode).setAsInteger(feed);
    heads.fieldByName(fld::Deleted).setAsInteger(1);
    heads.post();
    // The number is read from the row just posted, before the lock is released.
    const int dietNo = heads.fieldByName(fld::DietNo).asInteger();
    lock.commit();
    return dietNo;
}

bool TDietMix::AddIngredient(int dietNo, int feed, const QString &ingredientName,
                             const QString &percentText)
{
    double percent = 0;
    // The text is trimmed and must parse as a number; the refusal quotes what was typed.
    if (!ZqUtil::TryStrToFloat(percentText.trimmed(), percent)) {
        core::ErrorSoundBox(QStringLiteral("\"") + percentText.trimmed() +
                            QStringLiteral("\" ไม่ใช่ตัวเลข กรุณาป้อนเปอร์เซ็นต์ในสูตรเป็นตัวเลขครับ !"));
        return false;
    }
    TProductRec product;
    // Returns a code of 0 or less when the name is not found; a found product of a non-ingredient
    // class is refused as well.
    const int code = m_data.ProdCode(ingredientName.trimmed(), product, true);
    if (code <= 0 || !IsIngredientClass(product.ProdClass)) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบวัตถุดิบชื่อนี้ในรายชื่อสินค้าครับ !!!"));
        return false;
    }
    // Only a direct self-reference is checked here.
    if (code == feed) {
        core::messages().beep(core::Beep::Error);
        core::InfoBox(QStringLiteral("พรีมิกซ์จะมีตัวเองเป็นองค์ประกอบไม่ได้ !!!"));
        return false;
    }
    db::Table &bodies = m_data.DietBodyTB();
    ZqUtil::TableWriteLock lock(bodies, m_data.context());
    if (!lock.locked())
        return false;
    // Checked once the body lock is held, so that an ingredient is not added to a version that is
    // gone.
    if (!IsVersionOf(feed, dietNo)) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบหมายเลขสูตรอาหารที่ท่านอ้างอิงครับ !!!"));
        return false;
    }
    bodies.append();
    bodies.fieldByName(fld::DietNo).setAsInteger(dietNo);
    bodies.fieldByName(fld::ProdCode).setAsInteger(code);
    // The percentage is stored as typed; CloseVersion later scales the version's rows to total
    // 100.
    bodies.fieldByName(fld::PercInDiet).setAsFloat(percent);
    bodies.post();
    lock.commit();
    return true;
}

bool TDietMix::RemoveIngredient(int bodyNo)
{
    db::Table &bodies = m_data.DietBodyTB();
    // Returns false when the lock fails or the row no longer exists.
    const auto lock = lockAndRead({&bodies}, m_data.context());
    if (!lock || !bodies.locate(fld::BodyNo, {bodyNo}))
        return false;
    bodies.deleteRecord();
    lock->commit();
    return true;
}

// Scales a version's percentages to total 100, or deletes its head when no ingredient is left. For
// example, 30, 20 and 30 (sum 80) become 37.5, 25 and 37.5.
bool TDietMix::CloseVersion(int dietNo)
{
    db::Table &heads = m_data.DietHeadTB();
    db::Table &bodies = m_data.DietBodyTB();
    const auto lock = lockAndRead({&heads, &bodies}, m_data.context());
    if (!lock)
        return false;
    {
        // The range stays until the end of this block, so the head is deleted while the bodies are
        // still ranged. Both passes see only this version's rows.
        KeyRange range(bodies, dietNo);
        if (bodies.isEmpty()) {
            // A version left without ingredients goes.
            if (heads.locate(fld::DietNo, {dietNo}))
                heads.deleteRecord();
        } else {
            // The sum is taken in a first pass, so that every row is scaled by the same total.
            double sum = 0;
            for (bodies.first(); !bodies.eof(); bodies.next())
                sum += bodies.fieldByName(fld::PercInDiet).asFloat();
            for (bodies.first(); !bodies.eof(); bodies.next()) {
                const double percent = bodies.fieldByName(fld::PercInDiet).asFloat();
                bodies.edit();
                // When every percentage is zero, the sum is 0 and each row is set to 0 instead of
                // dividing by zero.
                bodies.fieldByName(fld::PercInDiet).setAsFloat(sum > 0 ? percent / sum * 100 : 0);
                bodies.post();
            }
        }
    }
    lock->commit();
    return true;
}

bool TDietMix::DeleteVersion(int dietNo)
{
    db::Table &heads = m_data.DietHeadTB();
    db::Table &bodies = m_data.DietBodyTB();
    const auto lock = lockAndRead({&heads, &bodies}, m_data.context());
    if (!lock)
        return false;
    // The bodies go first and then the head, both under the one lock taken on the two tables.
    deleteKeyRows(bodies, dietNo);
    if (heads.locate(fld::DietNo, {dietNo}))
        heads.deleteRecord();
    lock->commit();
    return true;
}

// --- Mixing --------------------------------------------------------------------------------

int TDietMix::VersionInForce(int feed, double date)
{
    // Gives the latest version dated on or before the date, the highest number winning on the same
    // date, or 0. For example, with version 3 at day 100 and version 5 at day 160, a mixing at day
    // 130 takes version 3.
    const auto rows = select(
        QStringLiteral("select %1 from {%2} where %3 = ? and %4 <= ? order by %4 desc, %1 desc "
                       "limit 1")
            .arg(fld::DietNo, File::DietHead, productKey(dietHeadTableDef()), fld::Date),
        {feed, date});
    return rows.isEmpty() ? 0 : rows[0][0].toInt();
}

// True only when a head with this number belongs to this feed.
bool TDietMix::IsVersionOf(int feed, int dietNo)
{
    return !select(QStringLiteral("select 1 from {%1} where %2 = ? and %3 = ?")
                       .arg(File::DietHead, fld::DietNo, productKey(dietHeadTableDef())),
                   {dietNo, feed})
                .isEmpty();
}

// Fills the product and its unit, which puts the product table (and so the running rows
// that follow it) on the product. False when it is not an in-use product.
bool TDietMix::readProduct(int prodCode, TProductRec &product, TScaleRec &scale)
{
    QString name;
    m_data.ProdName(prodCode, product, name, true);
    // The record's code must equal the one asked for, and a non-positive code never counts, so a
    // lookup that found nothing or something else gives false.
    if (prodCode <= 0 || product.ProdCode != prodCode)
        return false;
    m_data.ScaleName(product.StdUnit, scale, name, true);
    return true;
}

// The running row of the product readProduct stands on; false without one.
bool TDietMix::runningRow(TCheckInvRec &row, bool convert)
{
    // Cleared first, so a caller sees a zeroed record when false comes back.
    row = TCheckInvRec{};
    db::Table &running = m_data.InventorTB();
    // The running table follows the product table, so an empty table here means the product has no
    // running row.
    if (running.isEmpty())
        return false;
    running.first();
    // The first row's number is read through GetInvRecord, passing on the convert flag; a result
    // above 0 means the row was found.
    return m_data.GetInvRecord(row, running.fieldByName(fld::InvNo).asInteger(), convert) > 0;
}

// Posts kilograms of the product to its running row, the ordinary amount at the row's ratio
// (as withdrawals do), so that products kept in strict units are accepted and keep their
// ratio.
std::optional<double> TDietMix::post(const TProductRec &product, const TScaleRec &scale,
                                     double date, double kilograms, double value, qint16 sign,
                                     bool takeBack, bool atAverage)
{
    // A sign of -1 draws from stock and +1 adds to it. takeBack is set when an earlier posting is
    // reversed, as DeleteMixing and CorrectIngredient do.
    StockPosting posting;
    posting.date = date;
    // Callers check scale.StdUnit > 0 first, and this division relies on it. For example, 50 kg at
    // 25 kg a standard unit is 2 standard units.
    posting.stdAmount = kilograms / scale.StdUnit;
    TCheckInvRec stock;
    // The result is not tested: a product without a running row leaves the stock zeroed, and the
    // ordinary amount is worked from that.
    runningRow(stock, true);
    posting.amount = TMovementEntry::OrdinaryAmount(stock, product, posting.stdAmount);
    posting.value = value;
    posting.sign = sign;
    posting.takeBack = takeBack;
    posting.averagePrice = atAverage;
    // Gives the value the running row took for the posting, or nullopt when AdJustInventory fails.
    const PostingResult posted = m_data.AdJustInventory(product, scale, posting);
    return posted ? std::optional(posted.rowValue) : std::nullopt;
}

QList<MixLine> TDietMix::Trial(const MixOrder &order)
{
    QList<MixLine> lines;
    // The kilograms test is written as !(x > 0), so a NaN is refused too.
    if (order.Feed <= 0 || order.Date <= 0 || order.DietNo <= 0 || !(order.Kilograms > 0) ||
        order.FeedHouse <= 0) {
        MixInfoBox(Incomplete);
        return lines;
    }
    for (const DietIngredientRow &ingredient : Ingredients(order.DietNo)) {
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec shown;
        // The first ingredient without an in-use product, a positive unit or a running row stops
        // the loop. The lines already built are returned.
        if (!readProduct(ingredient.ProdCode, product, scale) || !(scale.StdUnit > 0) ||
            (m_data.InventorTB().refresh(), !runningRow(shown, true))) {
            MixInfoBox(QStringLiteral("ไม่มีสต๊อคของ ") + ingredient.ProdName +
                       QStringLiteral(" ให้ตัดครับ !!!"));
            break;
        }
        MixLine line;
        line.ProdCode = product.ProdCode;
        line.ProdName = product.ProdName;
        // For example, 1000 kg at 12.5% uses 125 kg.
        line.AmountUsed = order.Kilograms * ingredient.PercInDiet / 100;
        // What the mixing will draw at its place, as the withdrawal screen proposes it.
        line.ValueUsed =
            m_data.ProposedValue(product, order.Date, line.AmountUsed / scale.StdUnit, -1);
        // The proposal is kept beside ValueUsed, which the user may change.
        line.TrialValue = line.ValueUsed;
        // Worked in standard units and shown in kilograms. For example, a stock of 20 units of 25
        // kg less 125 kg (5 units) leaves (20 - 5) × 25 = 375 kg.
        line.AmountLeft = (shown.TotalStdUnit - line.AmountUsed / scale.StdUnit) * scale.StdUnit;
        lines << line;
    }
    return lines;
}

DrawCap TDietMix::IngredientCap(int prodCode, double kilograms, double value)
{
    TProductRec product;
    TScaleRec scale;
    // When the product cannot be read, the cap takes the typed value as both what was asked and
    // what was drawn.
    if (!readProduct(prodCode, product, scale) || !(scale.StdUnit > 0))
        return MakeDrawCap(product.ProdName, MixedKilogram, kilograms, value, value);
    return TypedDrawCap(m_data, product, kilograms / scale.StdUnit, kilograms, MixedKilogram,
                        value);
}

DrawCap TDietMix::LineCap(const MixLine &line)
{
    // A line still at its trial value needs no stock check and caps at its own value.
    if (line.atTrialValue())
        return MakeDrawCap(line.ProdName, MixedKilogram, line.AmountUsed, line.ValueUsed,
                           line.ValueUsed);
    return IngredientCap(line.ProdCode, line.AmountUsed, line.ValueUsed);
}

bool TDietMix::Confirm(MixOrder &order, const QList<MixLine> &lines, int *headRef)
{
    if (order.Feed <= 0 || order.Date <= 0 || order.DietNo <= 0 || order.FeedHouse <= 0 ||
        lines.isEmpty()) {
        MixInfoBox(Incomplete);
        return false;
    }
    // Negative amounts or values refuse the whole mixing before anything is locked.
    for (const MixLine &line : lines)
        if (line.AmountUsed < 0 || line.ValueUsed < 0) {
            core::ErrorSoundBox(QStringLiteral("จำนวนและมูลค่าของ ") + line.ProdName +
                                QStringLiteral(" ต้องไม่ติดลบครับ !!!"));
            return false;
        }
    // The product table is read again first, so the later look-ups see products that changed
    // elsewhere.
    m_data.ProductTB().refresh();
    // Every return from here on, before change.commit(), ends without committing the change.
    StockChange change(m_data, {&m_data.MixHeadTB(), &m_data.MixBodyTB()});
    if (!change.ok())
        return false;
    // What the mixing rests on, read again now that no one else can post.
    if (m_data.GetUnitType(order.FeedHouse) != FeedHouseType) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบยูนิตที่ผสมอาหารนี้ในฟาร์มแล้วครับ !!!"));
        return false;
    }
    if (!IsVersionOf(order.Feed, order.DietNo)) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบหมายเลขสูตรอาหารที่ท่านอ้างอิงครับ !!!"));
        return false;
    }
    TProductRec feed;
    TScaleRec feedScale;
    if (!readProduct(order.Feed, feed, feedScale) || !IsMixedFeedClass(feed.ProdClass) ||
        !(feedScale.StdUnit > 0)) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบชื่ออาหารที่จะผสมในรายชื่อสินค้าแล้วครับ !!!"));
        return false;
    }
    struct Posting {
        TProductRec product;
        TScaleRec scale;
        double kilograms;
        double value;
        bool atAverage; // the value the trial gave: the average at the mixing's place
    };
    QList<Posting> postings;
    double kilograms = 0;
    // Every line is checked before any stock moves, so a missing product refuses the mixing with
    // nothing posted. The kilograms made are the sum of the lines, for example 600 + 300 + 100 =
    // 1000 kg.
    for (const MixLine &line : lines) {
        Posting p{{}, {}, line.AmountUsed, line.ValueUsed, line.atTrialValue()};
        if (!readProduct(line.ProdCode, p.product, p.scale) || !(p.scale.StdUnit > 0)) {
            core::ErrorSoundBox(
                QStringLiteral("ไม่พบ ") + line.ProdName +
                QStringLiteral(" ในรายชื่อสินค้าที่ใช้อยู่แล้ว จึงบันทึกการผสมอาหารไม่ได้ครับ !!!"));
            return false;
        }
        kilograms += p.kilograms;
        postings << p;
    }
    // A zero total of kilograms is refused here too.
    if (!(kilograms > 0)) {
        MixInfoBox(Incomplete);
        return false;
    }
    // The ingredients first: the feed made is worth what they drew at their place.
    double total = 0;
    for (Posting &p : postings) {
        // Read again before each posting, because the previous posting and reads moved the product
        // table, and the running rows follow it.
        readProduct(p.product.ProdCode, p.product, p.scale);
        const std::optional<double> drawn =
            post(p.product, p.scale, order.Date, p.kilograms, p.value, -1, false, p.atAverage);
        if (!drawn) {
            core::ErrorSoundBox(QStringLiteral("ตัดสต๊อคของ ") + p.product.ProdName +
                                QStringLiteral(" ไม่ได้ จึงไม่ได้บันทึกการผสมอาหารครั้งนี้ครับ !!!"));
            return false;
        }
        // A value the user typed must be stored exactly as typed; otherwise the mixing is refused
        // with the cap message.
        if (!p.atAverage && !DrawCap::StoredAsTyped(p.value, *drawn)) {
            core::ErrorSoundBox(CappedDrawRefusal(
                MakeDrawCap(p.product.ProdName, MixedKilogram, p.kilograms, p.value, *drawn)));
            return false;
        }
        // The value drawn replaces the one typed. For example, draws of 9000, 4500 and 1500 make
        // the 1000 kg of feed worth 15000.
        p.value = *drawn;
        total += p.value;
    }
    // The product table is put back on the feed after the ingredients' postings moved it.
    readProduct(order.Feed, feed, feedScale);
    // The feed goes into stock with sign +1, at the total drawn.
    if (!post(feed, feedScale, order.Date, kilograms, total, 1)) {
        core::ErrorSoundBox(QStringLiteral("นำ ") + feed.ProdName +
                            QStringLiteral(" เข้าสต๊อคไม่ได้ จึงไม่ได้บันทึกการผสมอาหารครั้งนี้ครับ !!!"));
        return false;
    }
    // The rows are written only after every stock posting succeeded.
    db::Table &heads = m_data.MixHeadTB();
    heads.append();
    heads.fieldByName(fld::Date).setAsDateTime(order.Date);
    heads.fieldByName(fld::Amount).setAsFloat(kilograms);
    heads.fieldByName(fld::TotalValue).setAsFloat(total);
    heads.fieldByName(fld::UnitNumber).setAsInteger(order.FeedHouse);
    heads.fieldByName(fld::DietNo).setAsInteger(order.DietNo);
    heads.fieldByName(fld::ProdCode).setAsInteger(order.Feed);
    heads.post();
    // The head's number is read after posting it and written on each body row.
    const int head = heads.fieldByName(fld::HeadRef).asInteger();
    db::Table &bodies = m_data.MixBodyTB();
    for (const Posting &p : postings) {
        bodies.append();
        bodies.fieldByName(fld::HeadRef).setAsInteger(head);
        bodies.fieldByName(fld::ProdCode).setAsInteger(p.product.ProdCode);
        bodies.fieldByName(fld::Amount).setAsFloat(p.kilograms);
        bodies.fieldByName(fld::TotalValue).setAsFloat(p.value);
        bodies.fieldByName(fld::Date).setAsDateTime(order.Date);
        bodies.post();
    }
    // The callback, when set, runs after every row is written and before the commit.
    if (m_beforeCommit)
        m_beforeCommit();
    change.commit();
    // The order is given back the kilograms actually made, the sum of the lines, which may differ
    // from what was ordered.
    order.Kilograms = kilograms;
    if (headRef)
        *headRef = head;
    return true;
}

bool TDietMix::DeleteMixing(int headRef)
{
    // Reverses Confirm: the ingredients go back into stock, the feed comes out, and then the rows
    // go, all inside one change.
    StockChange change(m_data, {&m_data.MixHeadTB(), &m_data.MixBodyTB()});
    if (!change.ok())
        return false;
    db::Table &heads = m_data.MixHeadTB();
    db::Table &bodies = m_data.MixBodyTB();
    const std::optional<MixingHead> head = readHead(heads, headRef);
    if (!head)
        return false;
    // The head is copied out, so that the body cursor and the stock postings can move freely
    // afterwards.
    const auto [date, feedCode, feedKilograms, feedValue] = *head;
    struct Row {
        int prodCode;
        double kilograms, value;
    };
    QList<Row> rows;
    {
        // The rows are collected into a list and the range ends before any posting, so that the
        // postings work on unranged cursors.
        KeyRange range(bodies, headRef);
        for (bodies.first(); !bodies.isEmpty() && !bodies.eof(); bodies.next())
            rows << Row{bodies.fieldByName(fld::ProdCode).asInteger(),
                        bodies.fieldByName(fld::Amount).asFloat(),
                        bodies.fieldByName(fld::TotalValue).asFloat()};
    }
    // Each ingredient goes back at its stored kilograms and value with takeBack set. The first
    // failure stops everything before commit.
    for (const Row &row : rows) {
        TProductRec product;
        TScaleRec scale;
        if (!readProduct(row.prodCode, product, scale) || !(scale.StdUnit > 0) ||
            !post(product, scale, date, row.kilograms, row.value, 1, true)) {
            core::ErrorSoundBox(QStringLiteral("คืน ") + ProductName(row.prodCode) +
                                QStringLiteral(" กลับสู่สต๊อคไม่ได้ จึงลบข้อมูลการผสมอาหารนี้ไม่ได้ครับ !!!"));
            return false;
        }
    }
    TProductRec feed;
    TScaleRec feedScale;
    if (!readProduct(feedCode, feed, feedScale) || !(feedScale.StdUnit > 0) ||
        !post(feed, feedScale, date, feedKilograms, feedValue, -1, true)) {
        core::ErrorSoundBox(QStringLiteral("ถอน ") + ProductName(feedCode) +
                            QStringLiteral(" ออกจากสต๊อคไม่ได้ จึงลบข้อมูลการผสมอาหารนี้ไม่ได้ครับ !!!"));
        return false;
    }
    // The rows are deleted only after every posting succeeded.
    deleteKeyRows(bodies, headRef);
    if (heads.locate(fld::HeadRef, {headRef}))
        heads.deleteRecord();
    change.commit();
    return true;
}

bool TDietMix::CorrectIngredient(const MixedIngredientRow &seen, double amount, double totalValue)
{
    // Negative corrections are refused before anything is locked.
    if (amount < 0 || totalValue < 0)
        return false;
    db::Table &heads = m_data.MixHeadTB();
    db::Table &bodies = m_data.MixBodyTB();
    // The rows and the stock they moved change together: the ingredient's draw and the feed
    // made are taken back as stored and posted again as corrected.
    StockChange change(m_data, {&heads, &bodies});
    if (!change.ok())
        return false;
    // The row is located under the change; a row deleted elsewhere is refused.
    if (!bodies.locate(fld::BodyRef, {seen.BodyRef})) {
        core::ErrorSoundBox(QStringLiteral("รายการวัตถุดิบนี้ถูกลบไปแล้วครับ !!!"));
        return false;
    }
    // Refused when the stored amount or value differs from what the screen showed, so that a
    // correction is never made on top of a change from elsewhere.
    if (!db::rowStillAsRead(bodies, fld::BodyRef, {seen.BodyRef},
                            {{fld::Amount, seen.Amount}, {fld::TotalValue, seen.TotalValue}})) {
        core::ErrorSoundBox(db::changedElsewhereText());
        return false;
    }
    // The head reference and the ingredient are read while the body cursor still stands on the
    // row.
    const int headRef = bodies.fieldByName(fld::HeadRef).asInteger();
    const int ingredient = bodies.fieldByName(fld::ProdCode).asInteger();
    const std::optional<MixingHead> head = readHead(heads, headRef);
    if (!head)
        return false;
    const auto [date, feedCode, feedKilograms, feedValue] = *head;
    TProductRec product;
    TScaleRec scale;
    std::optional<double> drawn;
    // The old draw is taken back at its stored values before the new one is posted. If either
    // posting fails, drawn stays empty.
    if (readProduct(ingredient, product, scale) && scale.StdUnit > 0 &&
        post(product, scale, date, seen.Amount, seen.TotalValue, 1, true))
        drawn = post(product, scale, date, amount, totalValue, -1);
    if (!drawn) {
        core::ErrorSoundBox(QStringLiteral("ตัดสต๊อคของ ") + ProductName(ingredient) +
                            QStringLiteral(" ไม่ได้ จึงแก้ไขรายการนี้ไม่ได้ครับ !!!"));
        return false;
    }
    // A typed value that could not be stored as typed refuses the correction.
    if (!DrawCap::StoredAsTyped(totalValue, *drawn)) {
        core::ErrorSoundBox(CappedDrawRefusal(
            MakeDrawCap(product.ProdName, MixedKilogram, amount, totalValue, *drawn)));
        return false;
    }
    // The row is located again before editing, since the postings may have moved the cursor.
    if (!bodies.locate(fld::BodyRef, {seen.BodyRef}))
        return false;
    bodies.edit();
    bodies.fieldByName(fld::Amount).setAsFloat(amount);
    // The value stored is the one drawn, which the previous check matched to what was typed.
    bodies.fieldByName(fld::TotalValue).setAsFloat(*drawn);
    bodies.post();
    // The head's totals are summed again from all of its rows. For example, 600/9000, 300/4500 and
    // a corrected 120/1800 give 1020 kg worth 15300.
    double kilograms = 0;
    double total = 0;
    {
        KeyRange range(bodies, headRef);
        for (bodies.first(); !bodies.isEmpty() && !bodies.eof(); bodies.next()) {
            kilograms += bodies.fieldByName(fld::Amount).asFloat();
            total += bodies.fieldByName(fld::TotalValue).asFloat();
        }
    }
    TProductRec feed;
    TScaleRec feedScale;
    // The feed is taken back at the head's stored figures and posted again at the new totals.
    if (!readProduct(feedCode, feed, feedScale) || !(feedScale.StdUnit > 0) ||
        !post(feed, feedScale, date, feedKilograms, feedValue, -1, true) ||
        !post(feed, feedScale, date, kilograms, total, 1)) {
        core::ErrorSoundBox(QStringLiteral("ปรับสต๊อคของ ") + ProductName(feedCode) +
                            QStringLiteral(" ไม่ได้ จึงแก้ไขรายการนี้ไม่ได้ครับ !!!"));
        return false;
    }
    // Locating the head again puts the heads cursor on it before the edit.
    if (!readHead(heads, headRef))
        return false;
    heads.edit();
    heads.fieldByName(fld::Amount).setAsFloat(kilograms);
    heads.fieldByName(fld::TotalValue).setAsFloat(total);
    heads.post();
    change.commit();
    return true;
}

} // namespace stock
