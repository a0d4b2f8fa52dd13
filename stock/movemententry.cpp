/*
 * Enters withdrawals, returns and losses of a product and keeps the running stock in step with
 * them, each kind working on its own movement file through the shared TInvData. A screen opens the
 * file, chooses a product (which reads its scale and running row), proposes a value and then saves
 * or deletes rows. Save and Delete take a StockChange on the movement table first and, while it
 * holds, read the running row again, post to or take back from the stock through AdJustInventory
 * and write or delete the movement row. They commit only when every step has succeeded. sign()
 * gives the direction: a return adds to stock, a withdrawal or loss takes from it.
 */
#include "stock/movemententry.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/query.h"
#include "db/storage.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/stockchange.h"

#include <cmath>

namespace stock {

using namespace farmtables;

namespace {

// Classes the movement sets offer but the running stock never takes (613, 627).
const QString NotKeptInStock =
    QStringLiteral("สินค้าชนิดนี้โปรแกรมไม่ได้เก็บสต๊อค จึงลงบันทึกรายการนี้ไม่ได้ครับ !");

// The refusal text for the classes from Semen to LastPig, chosen by the entry's kind; Loss shares
// the general text used after the switch.
QString classRefusal(MovementKind kind)
{
    switch (kind) {
    case MovementKind::Withdrawal:
        return QStringLiteral("สินค้าชนิดนี้ไม่ต้องลงเบิกครับ !");
    case MovementKind::Return:
        return QStringLiteral("สินค้าชนิดนี้ลงเบิกไม่ได้ จึงลงคืนไม่ได้เช่นกันครับ !");
    case MovementKind::Loss:
        break;
    }
    return QStringLiteral("สินค้าชนิดนี้โปรแกรมไม่ได้เก็บสต๊อคครับ !!!");
}

// The posting of a movement row, `sign` +1 into stock.
StockPosting postingOf(const TTransacRec &entry, int sign)
{
    StockPosting posting;
    posting.date = entry.Date;
    posting.amount = entry.Amount;
    posting.stdAmount = entry.PerAmount;
    posting.value = entry.TotalValue;
    // Save passes sign(), so -1 for a withdrawal or loss and +1 for a return; Delete passes the
    // opposite. averagePrice and takeBack keep their defaults for the caller to set.
    posting.sign = qint16(sign);
    return posting;
}

} // namespace

// Holds a reference to the data module, which must outlive the entry; the kind is fixed for the
// entry's life.
TMovementEntry::TMovementEntry(TInvData &data, MovementKind kind) : m_data(data), m_kind(kind) {}

bool TMovementEntry::Open()
{
    // A loss, like any kind the switch does not list, falls through to the loss file.
    switch (m_kind) {
    case MovementKind::Withdrawal:
        return m_data.OpenTransacFile();
    case MovementKind::Return:
        return m_data.OpenReturnFile();
    case MovementKind::Loss:
        break;
    }
    return m_data.OpenLostFile();
}

void TMovementEntry::Close()
{
    switch (m_kind) {
    case MovementKind::Withdrawal:
        return m_data.CloseTransacFile();
    case MovementKind::Return:
        return m_data.CloseReturnFile();
    case MovementKind::Loss:
        break;
    }
    m_data.CloseLostFile();
}

int TMovementEntry::sign() const
{
    return m_kind == MovementKind::Return ? 1 : -1;
}

// The refresh picks up rows posted from other workstations. The first row of the running table is
// taken as the product's row. The result is false when the table is empty or GetInvRecord does not
// return a positive number, and `stock` is then left empty.
bool TMovementEntry::readRunningRow(TCheckInvRec &stock)
{
    stock = TCheckInvRec{};
    db::Table &running = m_data.InventorTB();
    running.refresh();
    if (running.isEmpty())
        return false;
    running.first();
    return m_data.GetInvRecord(stock, running.fieldByName(fld::InvNo).asInteger(), true) > 0;
}

// A false result covers both an unknown product and a known product without a running row.
// ChooseProduct tells the two apart by checking the product code again.
bool TMovementEntry::ReadProduct(int prodCode, TProductRec &product, TScaleRec &scale,
                                 TCheckInvRec &stock)
{
    stock = TCheckInvRec{};
    scale = TScaleRec{};
    QString name;
    m_data.ProdName(prodCode, product, name, true);
    if (product.ProdCode != prodCode || prodCode <= 0)
        return false;
    m_data.ScaleName(product.StdUnit, scale, name, true);
    return readRunningRow(stock);
}

bool TMovementEntry::ChooseProduct(int prodCode, TProductRec &product, TScaleRec &scale,
                                   TCheckInvRec &stock, bool *hasRunningRow)
{
    const bool running = ReadProduct(prodCode, product, scale, stock);
    if (hasRunningRow)
        *hasRunningRow = running;
    // Reached with running false when the product exists but has no running row yet; that case
    // goes on below.
    if (product.ProdCode != prodCode || prodCode <= 0)
        return false;
    if (product.ProdClass >= ProductClass::Semen && product.ProdClass <= ProductClass::LastPig) {
        core::ErrorSoundBox(classRefusal(m_kind));
        return false;
    }
    // The set offers these classes but the running stock never takes them: say why.
    if (!KeepInStock(product.ProdClass)) {
        core::ErrorSoundBox(NotKeptInStock);
        return false;
    }
    // Without a running row the product is still chosen (a return can start its stock); only a
    // withdrawal is warned.
    if (!running) {
        if (m_kind == MovementKind::Withdrawal)
            core::ErrorSoundBox(QStringLiteral("ไม่มีสินค้าให้เบิกได้ครับ !"));
        return true;
    }
    // Only a warning: the withdrawal may still be saved. A loss with no standard stock is refused
    // later in Save.
    if (m_kind == MovementKind::Withdrawal && !(stock.TotalStdUnit > 0))
        core::WarningBox(QStringLiteral("ไม่มีสินค้าในสต๊อคครับ !!!"));
    return true;
}

// The unit query runs only when the cached list is empty. The unit with that name is preferred,
// then the first unit in the list, and 0 when the list has none.
int TMovementEntry::LossUnit()
{
    const QList<ActiveUnitRow> &units = m_data.qUName();
    if (units.isEmpty())
        m_data.RunUnitQuery();
    for (const ActiveUnitRow &unit : m_data.qUName())
        if (unit.UnitName == QStringLiteral("สำนักงาน"))
            return unit.UnitNumber;
    return m_data.qUName().isEmpty() ? 0 : m_data.qUName().first().UnitNumber;
}

bool TMovementEntry::CanSave(const TTransacRec &entry) const
{
    // A withdrawal may carry a zero value, while a return or loss needs a positive one; for
    // example, TotalValue 0 passes for a withdrawal and fails for a return.
    const bool value =
        m_kind == MovementKind::Withdrawal ? entry.TotalValue >= 0 : entry.TotalValue > 0;
    return entry.Date > 0 && entry.ProdCode > 0 && entry.PerAmount > 0 && entry.TargetUnit > 0 &&
           value;
}

double TMovementEntry::ProposedValue(const TProductRec &product, double date, double perAmount)
{
    // A non-positive amount proposes 0 without reading the stock.
    return perAmount > 0 ? m_data.ProposedValue(product, date, perAmount, qint16(sign())) : 0;
}

double TMovementEntry::OrdinaryAmount(const TCheckInvRec &stock, const TProductRec &product,
                                      double perAmount)
{
    // Example: TotalUnit 10 and TotalStdUnit 250 give a ratio of 25, so a perAmount of 50 is 2
    // ordinary units. A strict unit with a ratio of 24.6 rounds to 25. Either total being zero or
    // negative gives 0.
    if (!(stock.TotalUnit > 0) || !(stock.TotalStdUnit > 0))
        return 0;
    double ratio = stock.TotalStdUnit / stock.TotalUnit;
    // A strict unit holds a whole number of standard units; the posting checks that ratio.
    if (product.StrictUnit)
        ratio = double(core::Round(ratio));
    return ratio > 0 ? perAmount / ratio : 0;
}

// Each select returns the ratio of standard to ordinary quantity and the row's date, taken from
// the purchase, return, withdrawal, loss and count tables. Ordering on the second column,
// descending, with limit 1 keeps the latest of them. Rows where either quantity is not positive
// are left out, so the division never meets zero.
QString TMovementEntry::ProductRatioSql()
{
    // The product condition is each table's own index key, so the read is a range of its
    // product index rather than a scan of every movement while the stock locks are held.
    struct Source {
        const QString &file;
        db::TableDef def;
        const QString &stdField;
        const QString &unitField;
    };
    const Source sources[] = {
        {File::Purchase, purchaseTableDef(File::Purchase), fld::PerAmount, fld::Amount},
        {File::Return, transacTableDef(File::Return), fld::PerAmount, fld::Amount},
        {File::TranSac, transacTableDef(File::TranSac), fld::PerAmount, fld::Amount},
        {File::Lost, transacTableDef(File::Lost), fld::PerAmount, fld::Amount},
        {File::CheckInv, checkInvTableDef(), fld::TotalStdUnit, fld::TotalUnit},
    };
    QStringList selects;
    for (const Source &s : sources)
        selects << QStringLiteral("select %1 / %2, %3 from {%4} where %5 = :product and %2 > 0 "
                                  "and %1 > 0")
                       .arg(s.stdField, s.unitField, fld::Date, s.file,
                            db::storage::keyExpression(*s.def.field(fld::ProdCode), false));
    return selects.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 2 desc limit 1");
}

double TMovementEntry::ProductRatio(int prodCode, const TScaleRec &scale)
{
    // The latest count or movement of the product that holds both quantities.
    db::Query query(m_data.context().zqFarmFilePath);
    query.setReadOnly(true);
    double ratio = 0;
    // A database error and a product with no qualifying row both give 0, which ordinaryAmount
    // passes on as an ordinary amount of 0.
    try {
        query.prepare(ProductRatioSql());
        query.bindValue(QStringLiteral("product"), prodCode);
        query.exec();
        if (query.next())
            ratio = query.value(0).toDouble();
    } catch (const db::DbError &) {
        return 0;
    }
    // Weight and volume quantities are kept in base units.
    if ((scale.IsWeight || scale.IsVolume) && scale.StdUnit > 0)
        ratio /= scale.StdUnit;
    return ratio;
}

double TMovementEntry::ordinaryAmount(const TCheckInvRec &stock, const TProductRec &product,
                                      const TScaleRec &scale, double perAmount)
{
    const double amount = OrdinaryAmount(stock, product, perAmount);
    // The fallback runs only when the running row gives no amount for a positive standard amount.
    if (amount > 0 || !(perAmount > 0))
        return amount;
    // The running row has no ratio left (its ordinary stock ran out): the product's own.
    TCheckInvRec known;
    // A row of one ordinary unit makes the product's ratio the ratio OrdinaryAmount uses; when
    // that ratio is 0 the result stays 0.
    known.TotalStdUnit = ProductRatio(product.ProdCode, scale);
    known.TotalUnit = 1;
    return OrdinaryAmount(known, product, perAmount);
}

// Whether a movement at the unit posts to the running stock; `known` false when the unit is
// not (any longer) one of the farm's units. A loss leaves stock by the unit's type, as the
// stock as at a date takes it (LossLeavesStock).
bool TMovementEntry::posts(int unitNumber, bool &known)
{
    known = true;
    // A withdrawal or return always posts and its unit is never checked here.
    if (m_kind != MovementKind::Loss)
        return true;
    const int type = m_data.GetUnitType(unitNumber);
    // GetUnitType returns a negative type for a unit the farm no longer has.
    known = type >= 0;
    return LossLeavesStock(type);
}

DrawCap TMovementEntry::ValueCap(const TTransacRec &entry, const TProductRec &product,
                                 const TScaleRec &scale)
{
    bool known = true;
    // A return, a loss at a unit that does not take from stock, or an unknown unit gets a cap that
    // is just the typed value, so it passes as typed. The other draws get the cap by the unit's
    // type.
    if (m_kind == MovementKind::Return || !posts(entry.TargetUnit, known) || !known)
        return MakeDrawCap(product.ProdName, scale.ScaleName, entry.PerAmount, entry.TotalValue,
                           entry.TotalValue);
    return TypedDrawCap(m_data, product, entry.PerAmount, entry.PerAmount, scale.ScaleName,
                        entry.TotalValue);
}

bool TMovementEntry::Save(TTransacRec &entry, const TProductRec &product, const TScaleRec &scale,
                          TCheckInvRec &stock, bool asShown)
{
    if (!KeepInStock(product.ProdClass)) {
        core::ErrorSoundBox(NotKeptInStock);
        return false;
    }
    bool known = true;
    const bool post = posts(entry.TargetUnit, known);
    if (!known) {
        core::ErrorSoundBox(QStringLiteral("ยูนิตนี้ไม่อยู่ในรายชื่อยูนิตของฟาร์มแล้วครับ !"));
        return false;
    }
    // A loss is refused on the running row the screen showed, before any locks are taken.
    if (m_kind == MovementKind::Loss && !(stock.TotalStdUnit > 0)) {
        core::ErrorSoundBox(QStringLiteral("ไม่มีสินค้าในสต๊อคให้ลงบันทึกเสียหายได้ครับ !!!"));
        return false;
    }
    // A value that follows what the screen proposed (at the average of the running row it
    // showed, or what it proposes now) is proposed again when posted, under the locks: another
    // workstation may have posted since. A value typed stays as typed.
    auto proposed = [&](double value) { return std::fabs(entry.TotalValue - value) < 0.005; };
    // A return never goes at the average. Example: ValueStdUnit 12.5 and PerAmount 4 give 50, so a
    // typed value of 50.00 counts as proposed. The shown row's average applies only when the
    // entry's date is on or after that row's date; otherwise the value is compared with a fresh
    // proposal for the entry's date.
    const bool atAverage =
        m_kind != MovementKind::Return &&
        ((entry.Date >= stock.Date && proposed(entry.PerAmount * stock.ValueStdUnit)) ||
         proposed(ProposedValue(product, entry.Date, entry.PerAmount)));
    // The posting below is made while this change holds; if a later step fails, nothing is
    // committed.
    StockChange change(m_data, {&m_data.TransacTB()});
    if (!change.ok()) {
        core::ErrorSoundBox(QStringLiteral("ไม่สามารถปรับสต๊อคได้ครับ !"));
        return false;
    }
    TCheckInvRec current;
    // Read again under the locks, so the ordinary amount follows the ratio as it stands now rather
    // than as the screen read it.
    readRunningRow(current);
    entry.Amount = ordinaryAmount(current, product, scale, entry.PerAmount);
    entry.Gref = 0;
    if (post) {
        StockPosting posting = postingOf(entry, sign());
        posting.averagePrice = atAverage;
        const PostingResult posted = m_data.AdJustInventory(product, scale, posting);
        // A refused posting leaves the movement row unwritten.
        if (!posted) {
            core::ErrorSoundBox(QStringLiteral("ไม่สามารถปรับสต๊อคได้ครับ !"));
            return false;
        }
        // When the caller's typed value would be stored differently (capped by the stock's value),
        // the save is refused with the cap's text and no row is written.
        if (asShown && !atAverage && !DrawCap::StoredAsTyped(entry.TotalValue, posted.rowValue)) {
            core::ErrorSoundBox(
                CappedDrawRefusal(MakeDrawCap(product.ProdName, scale.ScaleName, entry.PerAmount,
                                              entry.TotalValue, posted.rowValue)));
            return false;
        }
        // The caller gets the running row and value as posted, in the scale's unit.
        stock = posted.stock;
        entry.TotalValue = posted.rowValue;
    }
    // When the unit does not post, only the movement row is written.
    if (m_data.AddTransacRecord(entry, true) < 0)
        return false;
    change.commit();
    return true;
}

// Undoes a saved row: it reads the row, its product and scale, and checks the unit; then, under
// the change's locks, it confirms the row is unchanged, takes back its posting and deletes it,
// committing only when all of these succeed.
bool TMovementEntry::Delete(int itemNo, TTransacRec &entry)
{
    if (m_data.GetTransacRecord(entry, itemNo, true) < 0) {
        core::ErrorSoundBox(QStringLiteral("อ่านข้อมูลรายการเบิกไม่ได้ครับ !"));
        return false;
    }
    TProductRec product;
    TScaleRec scale;
    QString name;
    m_data.ProdName(entry.ProdCode, product, name, true);
    m_data.ScaleName(product.StdUnit, scale, name, true);
    bool known = true;
    const bool post = posts(entry.TargetUnit, known);
    if (!known) {
        // Neither reversed nor deleted half: the row waits until its unit is back.
        core::ErrorSoundBox(QStringLiteral("ยูนิตของรายการนี้ไม่อยู่ในรายชื่อยูนิตของฟาร์มแล้ว "
                                           "จึงลบรายการนี้ไม่ได้จนกว่าจะนำยูนิตกลับมาใช้ครับ !"));
        return false;
    }
    StockChange change(m_data, {&m_data.TransacTB()});
    if (!change.ok()) {
        core::ErrorSoundBox(QStringLiteral("ไม่สามารถลบบันทึกเบิกได้ครับ !"));
        return false;
    }
    // Deleted or corrected on another workstation since it was read: reversing it again
    // would post it twice.
    if (!db::rowStillAsRead(m_data.TransacTB(), fld::ItemNo, {itemNo},
                            {{fld::ProdCode, entry.ProdCode},
                             {fld::Date, entry.Date},
                             {fld::TargetUnit, entry.TargetUnit},
                             {fld::Amount, entry.Amount},
                             {fld::TotalValue, entry.TotalValue}})) {
        core::ErrorSoundBox(db::changedElsewhereText());
        return false;
    }
    if (post) {
        // The opposite sign: taking back a withdrawal puts the stock back in, while taking back a
        // return draws it out again.
        StockPosting posting = postingOf(entry, -sign());
        posting.takeBack = true;
        if (!m_data.AdJustInventory(product, scale, posting)) {
            core::ErrorSoundBox(QStringLiteral("ไม่สามารถลบบันทึกเบิกได้ครับ !"));
            return false;
        }
    }
    // Deleted only after the reversal succeeded; the commit follows.
    m_data.DelTranSacRecord(itemNo);
    change.commit();
    return true;
}

// An empty view when the table is closed or empty, or when the current row has no positive item
// number.
TMovementEntry::RowView TMovementEntry::CurrentRow()
{
    RowView view;
    db::Table &rows = m_data.TransacTB();
    if (!rows.isOpen() || rows.isEmpty())
        return view;
    view.ItemNo = rows.fieldByName(fld::ItemNo).asInteger();
    if (view.ItemNo <= 0)
        return view;
    view.Date = rows.fieldByName(fld::Date).asFloat();
    view.ProdName = rows.fieldByName(fld::ProdName).asString();
    view.UnitName = rows.fieldByName(fld::TargetUnitName).asString();
    view.PerAmountX = rows.fieldByName(fld::PerAmountX).asFloat();
    TScaleRec scale;
    m_data.ProdCodeGetScaleRec(rows.fieldByName(fld::ProdCode).asInteger(), scale);
    view.ScaleName = scale.ScaleName;
    return view;
}

void TMovementEntry::FindDate(double date)
{
    db::Table &rows = m_data.TransacTB();
    // Nothing moves when the current row already has the date.
    if (!rows.isOpen() || rows.isEmpty() || rows.fieldByName(fld::Date).asFloat() == date)
        return;
    // A nearest match works only on the date index; under any other index an exact locate is used.
    if (rows.indexName().compare(ind::DateInd, Qt::CaseInsensitive) == 0)
        rows.findNearest({date});
    else
        rows.locate(fld::Date, {date});
}

void TMovementEntry::FilterRows(int prodCode, int unitNumber)
{
    QStringList conditions;
    // A code of zero or less drops its condition; with neither condition the filter is switched
    // off.
    if (prodCode > 0)
        conditions << fld::ProdCode + QStringLiteral(" = ") + QString::number(prodCode);
    if (unitNumber > 0)
        conditions << fld::TargetUnit + QStringLiteral(" = ") + QString::number(unitNumber);
    db::Table &rows = m_data.TransacTB();
    if (!rows.isOpen())
        return;
    rows.setFilter(conditions.join(QStringLiteral(" and ")));
    rows.setFiltered(!conditions.isEmpty());
    // The cursor goes to the first row that passes the new filter.
    rows.first();
}

void TMovementEntry::ResetRows()
{
    db::Table &rows = m_data.TransacTB();
    if (!rows.isOpen())
        return;
    // Puts back the date order and drops any filter that FilterRows set.
    rows.setIndexName(ind::DateInd);
    rows.setFiltered(false);
    rows.setFilter(QString());
}

void TMovementEntry::PrintColumns(core::PrintColumnList &columns, qint16 &count)
{
    count = 0;
    const std::pair<const QString *, int> printed[] = {{&fld::DateThai, 12},
                                                       {&fld::TargetUnitName, 10},
                                                       {&fld::ProdName, 30},
                                                       {&fld::PerAmountX, 10},
                                                       {&fld::TotalValue, 10}};
    // Each printed field is found by a case-insensitive match of its name among the table's
    // fields, and is given the width paired with it.
    const QStringList names = m_data.TransacTB().fieldNames();
    for (const auto &[field, width] : printed)
        core::Global::AddPreviewColumn(columns, count, names.indexOf(*field, Qt::CaseInsensitive),
                                       width, {});
}

QString TMovementEntry::PrintIndex()
{
    return ind::DateInd;
}

QString TMovementEntry::PrintTitle() const
{
    // The title is the kind's movement file name; a loss, or any kind the switch does not list,
    // uses the loss file.
    switch (m_kind) {
    case MovementKind::Withdrawal:
        return File::TranSac;
    case MovementKind::Return:
        return File::Return;
    case MovementKind::Loss:
        break;
    }
    return File::Lost;
}

} // namespace stock
