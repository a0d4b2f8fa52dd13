/*
 * Saves and deletes the trade data module's price, transfer and pig records, each as one change
 * under the write lock of its own table. It also fills the work tables that list a day's prices
 * and the result of a pig-count search. AppendUnderLock and DeleteUnderLock hold the shared
 * pattern: lock, check again under the lock, write, then commit. Each save helper passes them a
 * refusal check (a unit or product gone, a duplicate row) and its Add call, and copies a new key
 * above 0 into its record. PigCountClaim opens the two count tables only when neither is held
 * elsewhere; SearchPigCounts lends the held count table to the cost module while it reads
 * inventories.
 */
#include "trading/pigentry.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/table.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "trading/tradedata.h"
#include "trading/pigrules.h"

#include <QDir>

#include <array>

namespace trading {

namespace fld = farmtables::fld;
namespace File = farmtables::File;
namespace ind = farmtables::ind;

namespace {

const QString RowGone = QStringLiteral("บันทึกนี้ถูกลบจากเครื่องอื่นไปแล้ว จึงไม่มีอะไรถูกลบครับ !!!");
const QString UnitGone = QStringLiteral("ยูนิตนี้ไม่อยู่ในรายชื่อยูนิตของฟาร์มแล้วครับ !");
const QString ProductGone = QStringLiteral("สินค้านี้ไม่อยู่ในรายการสินค้าของฟาร์มแล้วครับ !");

// The product table is refreshed first, so a product deleted on another workstation is noticed. An
// empty name means the code is no longer listed and gives ProductGone; otherwise the result is an
// empty string.
QString productGone(TTradeData &data, int prodCode)
{
    stock::TProductRec product;
    QString name;
    data.ProductTB().refresh();
    data.ProdName(prodCode, product, name, false);
    return name.isEmpty() ? ProductGone : QString();
}

// Whether the file holds a row with these values of the index's leading fields, read by a
// cursor of its own (the screen's cursor may be a detail or filtered).
bool hasRow(const QString &folder, const QString &file, const QString &index,
            const QVariantList &values)
{
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(file);
    table.setIndexName(index);
    table.setReadOnly(true);
    table.open();
    return table.findKey(values);
}

} // namespace

// Returns the new key, or -1 when the lock cannot be had, the refusal text is nonempty (it is
// shown with an error sound), or add returns a negative value. The refusal runs under the lock, so
// its checks see rows that other workstations have written. An empty std::function skips the
// check.
int AppendUnderLock(TTradeData &data, db::Table &table, const std::function<QString()> &refusal,
                    const std::function<int()> &add)
{
    ZqUtil::TableWriteLock lock(table, data.context());
    if (!lock.locked())
        return -1;
    if (refusal) {
        const QString why = refusal();
        if (!why.isEmpty()) {
            core::ErrorSoundBox(why);
            return -1;
        }
    }
    const int key = add();
    if (key < 0)
        return -1;
    lock.commit();
    return key;
}

bool DeleteUnderLock(const core::GlobalContext &ctx, db::Table &table, const QString &keyField,
                     int key, const std::function<int()> &read, const std::function<void()> &remove)
{
    ZqUtil::TableWriteLock lock(table, ctx);
    if (!lock.locked())
        return false;
    // The table is refreshed under the lock. A key not above 0, an empty table, or a row that
    // cannot be located is reported as already gone.
    table.refresh();
    if (key <= 0 || table.isEmpty() || !table.locate(keyField, {key})) {
        core::ErrorSoundBox(RowGone);
        return false;
    }
    // read copies the row out before remove runs, so callers get the deleted record back. A
    // negative read returns without removing anything.
    if (read() < 0)
        return false;
    remove();
    lock.commit();
    return true;
}

bool DeleteUnderLock(TTradeData &data, db::Table &table, const QString &keyField, int key,
                     const std::function<int()> &read, const std::function<void()> &remove)
{
    return DeleteUnderLock(data.context(), table, keyField, key, read, remove);
}

// The template is resolved against the program folder and the target lies in the farm folder. A
// failure is shown to the user but is not reported to the caller.
void EnsureFarmTable(const QString &programFolder, const QString &farmFolder, const QString &file)
{
    QString error;
    if (!db::fileset::createMissingTable(core::Global::ResolveFile(programFolder, file),
                                         QDir(farmFolder).filePath(file), &error))
        core::ErrorBox(error);
}

// Each unit is looked up in the refreshed unit table. The first unit for which GetUnitType returns
// a negative value gives UnitGone, so one message covers both ends of a transfer or a move. If no
// units are given, or all of them are found, the result is an empty string.
QString UnitGoneMessage(TTradeData &data, std::initializer_list<int> units)
{
    data.UnitTB().refresh();
    for (int unit : units)
        if (data.GetUnitType(unit) < 0)
            return UnitGone;
    return {};
}

int SavePigPrice(TTradeData &data, farmtables::TPigPriceRec &record)
{
    const int key = AppendUnderLock(
        data, data.PigPriceTB(),
        [&] {
            const QString gone = productGone(data, record.ProdCode);
            if (!gone.isEmpty())
                return gone;
            // Only one price is kept per product and date. The duplicate check reads through its
            // own cursor on ProdCodeDateInd, because the screen's price cursor only shows the
            // current product's rows.
            if (hasRow(data.PigPriceTB().databaseName(), File::PigPrice, ind::ProdCodeDateInd,
                       {record.ProdCode, record.Date}))
                return QStringLiteral("มีบันทึกที่คล้ายกันบันทึกอยู่แล้วครับ !!!");
            return QString();
        },
        [&] { return data.AddPriceRecord(record); });
    if (key > 0)
        record.PriceNo = key;
    return key;
}

bool PutPigPrice(TTradeData &data, const farmtables::TPigPriceRec &record,
                 const farmtables::TPigPriceRec &seen)
{
    db::Table &prices = data.PigPriceTB();
    ZqUtil::TableWriteLock lock(prices, data.context());
    if (!lock.locked())
        return false;
    // The record must carry the same number that `seen` was read with. A mismatch, or a number not
    // above 0, is treated as a row that is gone.
    if (record.PriceNo <= 0 || seen.PriceNo != record.PriceNo) {
        core::ErrorSoundBox(RowGone);
        return false;
    }
    // The prices are a detail of the product list: the row is seen under its own product.
    if (!data.ProductTB().locate(fld::ProdCode, {seen.ProdCode})) {
        core::ErrorSoundBox(db::changedElsewhereText());
        return false;
    }
    // Only these fields are compared. The put is refused when another workstation has changed any
    // of them since `seen` was read.
    const db::FieldValues asSeen{{fld::ProdCode, seen.ProdCode},
                                 {fld::Date, seen.Date},
                                 {fld::StdAmount, seen.StdAmount},
                                 {fld::AmountPrice, seen.AmountPrice},
                                 {fld::PerAmountPrice, seen.PerAmountPrice}};
    if (!db::rowStillAsRead(prices, fld::PriceNo, {record.PriceNo}, asSeen)) {
        core::ErrorSoundBox(db::changedElsewhereText());
        return false;
    }
    if (data.PutPriceRecord(record, record.PriceNo) < 0)
        return false;
    lock.commit();
    return true;
}

bool DeletePigPrice(TTradeData &data, int priceNo)
{
    farmtables::TPigPriceRec record;
    return DeleteUnderLock(
        data, data.PigPriceTB(), fld::PriceNo, priceNo,
        [&] { return data.GetPriceRecord(record, priceNo); },
        [&] { data.DelPriceRecord(priceNo); });
}

int SaveTransfer(TTradeData &data, farmtables::TSendProdRec &record)
{
    const int key = AppendUnderLock(
        data, data.SendProdTB(),
        [&] {
            // Both units are checked before the product, and only the first refusal found is
            // shown.
            const QString gone = UnitGoneMessage(data, {record.SendUnit, record.GetUnit});
            return gone.isEmpty() ? productGone(data, record.ProdCode) : gone;
        },
        [&] { return data.AddSendProd(record, true); });
    if (key > 0)
        record.SendNo = key;
    return key;
}

bool DeleteTransfer(TTradeData &data, int sendNo, farmtables::TSendProdRec &record)
{
    return DeleteUnderLock(
        data, data.SendProdTB(), fld::SendNo, sendNo,
        [&] { return data.GetSendProd(record, sendNo, true); }, [&] { data.DelSendProd(sendNo); });
}

int SaveCount(TTradeData &data, farmtables::TCheckPigRec &record)
{
    db::Table &counts = data.CheckPigInvTB();
    const int key = AppendUnderLock(
        data, counts,
        [&] {
            const QString gone = UnitGoneMessage(data, {record.UnitNumber});
            if (!gone.isEmpty())
                return gone;
            // The table is this screen's alone (held exclusively): its own cursor searches.
            counts.refresh();
            // The screen's filter is saved and switched off so that the search covers every row,
            // then restored so the screen keeps its view. The rule is one count per unit and date.
            const QString filter = counts.filter();
            const bool filtered = counts.filtered();
            counts.setFiltered(false);
            // locate takes the two key fields joined by ';' and their values in the same order.
            const bool twice = counts.locate(fld::UnitNumber + QStringLiteral(";") + fld::Date,
                                             {record.UnitNumber, record.Date});
            counts.setFilter(filter);
            counts.setFiltered(filtered);
            return twice ? QStringLiteral("ท่านจะบันทึกยืนยันยอดสุกรซ้ำในวันเดียวกันไม่ได้ครับ !!!") : QString();
        },
        [&] { return data.AddCheckPigRecord(record); });
    if (key > 0)
        record.PigInvNo = key;
    return key;
}

bool DeleteCount(TTradeData &data, int pigInvNo, farmtables::TCheckPigRec &record)
{
    return DeleteUnderLock(
        data, data.CheckPigInvTB(), fld::PigInvNo, pigInvNo,
        [&] { return data.GetCheckPigRecord(record, pigInvNo); },
        [&] { data.DelCheckPigRecord(pigInvNo); });
}

// Like SaveMove, SaveWeightTest and SaveCarcassTest below, this save refuses only when a unit has
// left the farm. Each one stores a new key in its record's own number field.
int SaveEvent(TTradeData &data, farmtables::TRunPigRec &record)
{
    const int key = AppendUnderLock(
        data, data.RunPigInvTB(), [&] { return UnitGoneMessage(data, {record.UnitNumber}); },
        [&] { return data.AddRunPigRecord(record); });
    if (key > 0)
        record.PigInvNo = key;
    return key;
}

bool DeleteEvent(TTradeData &data, int pigInvNo, farmtables::TRunPigRec &record)
{
    return DeleteUnderLock(
        data, data.RunPigInvTB(), fld::PigInvNo, pigInvNo,
        [&] { return data.GetRunPigRecord(record, pigInvNo); },
        [&] { data.DelRunPigRecord(pigInvNo); });
}

int SaveMove(TTradeData &data, farmtables::TMovePigRec &record)
{
    const int key = AppendUnderLock(
        data, data.MovePigTB(),
        [&] {
            // Both ends of the move are checked, and the first missing unit refuses the save.
            return UnitGoneMessage(data, {record.FromUnit, record.ToUnit});
        },
        [&] { return data.AddMovePigRecord(record); });
    if (key > 0)
        record.RefNo = key;
    return key;
}

bool DeleteMove(TTradeData &data, int refNo, farmtables::TMovePigRec &record)
{
    return DeleteUnderLock(
        data, data.MovePigTB(), fld::RefNo, refNo,
        [&] { return data.GetMovePigRecord(record, refNo); },
        [&] { data.DelMovePigRecord(refNo); });
}

int SaveWeightTest(TTradeData &data, farmtables::TTestWtRec &record)
{
    const int key = AppendUnderLock(
        data, data.TestWtTB(), [&] { return UnitGoneMessage(data, {record.UnitNumber}); },
        [&] { return data.AddTestWtRecord(record); });
    if (key > 0)
        record.TestRef = key;
    return key;
}

bool DeleteWeightTest(TTradeData &data, int testRef, farmtables::TTestWtRec &record)
{
    return DeleteUnderLock(
        data, data.TestWtTB(), fld::TestRef, testRef,
        [&] { return data.GetTestWtRecord(record, testRef); },
        [&] { data.DelTestWtRecord(testRef); });
}

int SaveCarcassTest(TTradeData &data, farmtables::TTestP2Rec &record)
{
    const int key = AppendUnderLock(
        data, data.TestP2TB(), [&] { return UnitGoneMessage(data, {record.UnitNumber}); },
        [&] { return data.AddTestP2Record(record); });
    if (key > 0)
        record.TestRef = key;
    return key;
}

bool DeleteCarcassTest(TTradeData &data, int testRef, farmtables::TTestP2Rec &record)
{
    return DeleteUnderLock(
        data, data.TestP2TB(), fld::TestRef, testRef,
        [&] { return data.GetTestP2Record(record, testRef); },
        [&] { data.DelTestP2Record(testRef); });
}

// --- Prices of a day ---------------------------------------------------------------------------

void PrepareDayPriceList(const QString &programFolder, const QString &privateFolder)
{
    // Copies the ShowPrice template into the private folder given, so the price list is written
    // there.
    db::fileset::copyTableFile(core::Global::ResolveFile(programFolder, File::ShowPrice),
                               QDir(privateFolder).filePath(File::ShowPrice));
}

// Rebuilds ShowPrice from every product that has a price for `date` and is sold by head or by
// weight. Returns the number of rows listed, or 0 when either table is closed.
int ListPricesOfDay(TTradeData &data, double date)
{
    db::Table &products = data.ProductTB();
    db::Table &shown = data.ShowPriceTB();
    if (!products.isOpen() || !shown.isOpen())
        return 0;
    // The product cursor's index is saved and restored after the walk, and the cursor is left on
    // the first row.
    const QString index = products.indexName();
    products.setIndexName(QString()); // code order
    int listed = 0;
    {
        // Emptying and refilling the list happen in one transaction.
        db::Transaction change;
        shown.emptyTable();
        for (products.first(); !products.eof(); products.next()) {
            const int code = products.fieldByName(fld::ProdCode).asInteger();
            farmtables::TPigPriceRec price;
            // A negative result means the product has no price for this date, so it is left out.
            if (data.GetPigPrice(price, code, date) < 0)
                continue;
            stock::TScaleRec scale;
            data.ProdCodeGetScaleRec(code, scale);
            if (scale.ScaleCode != PigScale::ByHead && scale.ScaleCode != PigScale::ByWeight)
                continue;
            shown.append();
            shown.fieldByName(fld::PigName)
                .setAsString(products.fieldByName(fld::ProdName).asString());
            // Pigs sold by head also list the standard amount and the amount price. Pigs sold by
            // weight list only the price per amount.
            if (scale.ScaleCode == PigScale::ByHead) {
                shown.fieldByName(fld::StdAmount).setAsFloat(price.StdAmount);
                shown.fieldByName(fld::AmountPrice).setAsFloat(price.AmountPrice);
            }
            shown.fieldByName(fld::PerAmountPrice).setAsFloat(price.PerAmountPrice);
            shown.post();
            ++listed;
        }
        change.commit();
    }
    products.setIndexName(index);
    products.first();
    shown.first();
    return listed;
}

// --- Pig counts ------------------------------------------------------------------------------

namespace {

// The search reads the counts through the report data module, whose shared opens the held
// count table would refuse: the held table is let go for the search and taken back after
// (the work table, which no report opens, keeps the screen to this workstation meanwhile).
class CountTableLent {
public:
    // Closing the table in the constructor and reopening it in the destructor ties the loan to the
    // object's lifetime. On every return from the search, the early ones included, the table is
    // taken back.
    explicit CountTableLent(db::Table &counts) : m_counts(counts) { m_counts.close(); }
    ~CountTableLent()
    {
        // If the reopen fails, the count table stays closed and the user is told why.
        if (!m_counts.tryOpen())
            core::ErrorSoundBox(QStringLiteral("เครื่องอื่นเปิดแฟ้มยืนยันยอดสุกรอยู่ จึงลงบันทึกหรือลบยอดสุกรไม่ได้"
                                               "จนกว่าจะปิดหน้าจอนี้แล้วเปิดใหม่ครับ !!!"));
    }
    // Copying is deleted because two copies would each try to reopen the same table.
    CountTableLent(const CountTableLent &) = delete;
    CountTableLent &operator=(const CountTableLent &) = delete;

private:
    db::Table &m_counts;
};

// The count fields in the order of Pig.
const std::array<const QString *, PigKinds> CountFields{
    &fld::Sow, &fld::Boar, &fld::Suckling, &fld::Nursery, &fld::Finisher, &fld::Gilt};

// Each count field is written from the record member that CountMember gives for the same Pig
// index.
void writeCounts(db::Table &table, const farmtables::TCheckPigRec &count)
{
    for (int p = 0; p < PigKinds; ++p)
        table.fieldByName(*CountFields[p]).setAsInteger(count.*CountMember(Pig(p)));
}

} // namespace

// Fills ShowPigInv with one row per active unit holding its pig counts on `date`, then adds a
// total row. Returns the number of unit rows, or -1 when the work table is closed, the inventory
// cannot be opened, or progress asks to stop.
int SearchPigCounts(TTradeData &data, double date, const SearchProgress &progress)
{
    db::Table &shown = data.ShowPigInvTB();
    if (!shown.isOpen())
        return -1;
    // The unit query must run before qUName is read, because qUName gives the rows of that query.
    data.RunUnitQuery();
    const QList<stock::ActiveUnitRow> units = data.qUName();
    const CountTableLent lent(data.CheckPigInvTB());
    stock::TCostData cost(data.context());
    if (!cost.OpenPigInventory())
        return -1;
    // Rows are appended with no index set. The unit-date index is set again after the transaction.
    shown.setIndexName(QString());
    int written = 0;
    bool stopped = false;
    {
        // The search writes the work table, which only this workstation holds: one change
        // makes the rows appear at once and fast.
        db::Transaction change;
        shown.emptyTable();
        for (const stock::ActiveUnitRow &unit : units) {
            farmtables::TCheckPigRec count;
            cost.GetPigInventory(unit.UnitNumber, unit.UnitType, count, date);
            shown.append();
            shown.fieldByName(fld::UnitNumber).setAsInteger(unit.UnitNumber);
            shown.fieldByName(fld::Date).setAsFloat(date);
            writeCounts(shown, count);
            shown.post();
            ++written;
            // Progress is told the rows written so far, the total number of units and the current
            // unit's name. When it returns false the loop stops: the rows already written are
            // still committed, no total row is added, and the result is -1.
            if (progress && !progress(written, int(units.size()), unit.UnitName)) {
                stopped = true;
                break;
            }
        }
        if (!stopped) {
            // The total is summed from the rows read back from the table. For example, sows of 3
            // and 5 in two units give 8. The total row gets the TotalRowUnit number and no date.
            farmtables::TCheckPigRec total;
            for (shown.first(); !shown.eof(); shown.next())
                for (int p = 0; p < PigKinds; ++p)
                    total.*CountMember(Pig(p)) += shown.fieldByName(*CountFields[p]).asInteger();
            shown.append();
            shown.fieldByName(fld::UnitNumber).setAsInteger(TotalRowUnit);
            writeCounts(shown, total);
            shown.post();
        }
        change.commit();
    }
    cost.ClosePigInventory();
    shown.setIndexName(ind::UnitNumberDateInd);
    shown.first();
    return stopped ? -1 : written;
}

// --- The claim -------------------------------------------------------------------------------

namespace {

// Whether a table is held where this open would need it. Other faults (a missing file) are
// left to the real opening, which has its own answers.
bool heldElsewhere(const QString &folder, const QString &file)
{
    // The probe is an exclusive open on a cursor of its own. If it succeeds, nobody else holds the
    // table, and it is closed again at once.
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(file);
    table.setExclusive(true);
    int code = 0;
    QString message;
    if (table.tryOpen(&code, &message)) {
        table.close();
        return false;
    }
    // Only a busy or locked file counts as held. Any other open failure returns false here.
    return code == db::ErrorCode::FileBusy || code == db::ErrorCode::FileLocked;
}

} // namespace

PigCountClaim::PigCountClaim(TTradeData &data) : m_data(data) {}

PigCountClaim::~PigCountClaim()
{
    // Destroying the claim closes the count files if this claim opened them.
    Release();
}

QString PigCountClaim::BusyMessage()
{
    return QStringLiteral("กรุณาออกจากส่วนยันยอดสุกรทันทีที่หน้าจอปรากฏขึ้น "
                          "การฝืนทำงานต่อไปอาจก่อปัญหารุนแรงกับไฟล์ฐานข้อมูลได้เพราะโปรแกรมอนุญาตให้มีผู้ทำกิจกรรมนี้"
                          "ในวงเครือข่ายได้เพียง 1 ท่านและขณะนี้กำลังมีผู้ทำกิจกรรมนี้อยู่ครับ !!!");
}

bool PigCountClaim::Claim()
{
    const core::GlobalContext &ctx = m_data.context();
    const QString farm = ctx.zqFarmFilePath;
    // A farm made before the work table existed gets the empty template.
    EnsureFarmTable(ctx.programpath, ctx.zqFarmFilePath, File::ShowPigInv);
    // Both tables are probed before either is opened. If either is held, the busy message is shown
    // and nothing is opened.
    if (heldElsewhere(farm, File::ShowPigInv) || heldElsewhere(farm, File::CheckPigInv)) {
        core::messages().beep(core::Beep::Error);
        core::PlainBox(BusyMessage());
        return false;
    }
    // m_open is set before the opening, so Release also closes whatever OpenCheckPigFiles did
    // manage to open when one of the tables failed.
    m_open = true;
    m_data.OpenCheckPigFiles();
    if (!m_data.ShowPigInvTB().isOpen() || !m_data.CheckPigInvTB().isOpen()) {
        // Another workstation came between the probe and the opening.
        Release();
        core::messages().beep(core::Beep::Error);
        core::PlainBox(BusyMessage());
        return false;
    }
    // The work table starts empty, emptied inside the claim.
    db::Table &work = m_data.ShowPigInvTB();
    // The work table is emptied in its own transaction before the claim counts as held.
    db::Transaction change;
    work.emptyTable();
    change.commit();
    // m_held becomes true only after every step of the claim has succeeded.
    m_held = true;
    return true;
}

void PigCountClaim::Release()
{
    // With m_open false, a second Release, or a Release without any claim, leaves the tables
    // untouched.
    if (m_open)
        m_data.CloseCheckPigFiles();
    m_open = false;
    m_held = false;
}

} // namespace trading
