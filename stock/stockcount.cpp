/*
 * Runs the stock count. It checks that no other workstation is counting, fills the temporary count
 * list with each product's computed stock as at a date, and saves the counted rows as count
 * records. Each saved, corrected or deleted count runs inside its own StockChange, so the count
 * row and the product's running stock row land together or not at all. Weighed products are shown
 * in their scale's unit but stored in the base unit, so amounts are divided by the scale factor
 * when filling and multiplied back when saving. Save reads the list that FillList built and then
 * empties it.
 */
#include "stock/stockcount.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/retry.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/stockchange.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace stock {

using namespace farmtables;

namespace {

// Only weight and volume scales have their standard amounts converted by the scale factor; every
// other scale stores amounts as shown.
bool isWeighed(const TScaleRec &scale)
{
    return scale.IsWeight || scale.IsVolume;
}

// The list's fields the counter may not overwrite: all but the amount, value and price.
void protectList(db::Table &list, bool on)
{
    for (const QString *name : {&fld::ProdCode, &fld::Date, &fld::ProdName, &fld::ValueUnit,
                                &fld::UnitCall, &fld::StdUnitName})
        list.fieldByName(*name).setReadOnly(on);
    // InvNo is only ever made read-only here and is never cleared, since FillList writes every
    // protected field except InvNo.
    if (on)
        list.fieldByName(fld::InvNo).setReadOnly(true);
}

// Whether a table is held by another user the way the count would open it. Other faults
// (a missing or damaged file) are left to the real opening, which has its own answers.
bool inUseElsewhere(const QString &folder, const QString &fileName, bool exclusive)
{
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(fileName);
    // The exclusive flag sets how strong a hold the probe asks for: exclusive and writable for the
    // list table, shared and read-only otherwise.
    table.setReadOnly(!exclusive);
    table.setExclusive(exclusive);
    try {
        table.open();
    } catch (const db::DbError &error) {
        return db::isBusy(error);
    }
    // The probe closes again at once, so the check itself does not go on holding the table.
    table.close();
    return false;
}

} // namespace

TStockCount::TStockCount(TInvData &inv, TCostData &cost) : m_inv(inv), m_cost(cost) {}

double TStockCount::DefaultCountDate(double workingDate)
{
    int year = 0, month = 0, day = 0;
    if (!ZqDate::DecodeDate(workingDate, year, month, day))
        return workingDate;
    // Steps back by the day of the month, so the date lands on the last day of the previous month:
    // a working date on the 15th minus 15 days is the day before the 1st. The floor drops any time
    // of day, and a date that cannot be decoded is returned unchanged.
    return std::floor(workingDate) - day;
}

bool TStockCount::ClaimCountTables(const core::GlobalContext &ctx)
{
    // The probes stop at the first busy table; the caller may open the count only when all three
    // pass.
    if (!inUseElsewhere(ctx.zqFarmFilePath, File::Product, false) &&
        !inUseElsewhere(ctx.zqMainFilePath, File::UnitName, false) &&
        !inUseElsewhere(ctx.zqFarmFilePath, File::TempInv, true))
        return true;
    core::WarningBox(QStringLiteral("กรุณาออกจากส่วนยันยอดปัจจัยการผลิตทันทีที่หน้าจอปรากฏขึ้น "
                                    "การฝืนทำงานต่อไปอาจก่อปัญหารุนแรงกับไฟล์ฐานข้อมูลได้ "
                                    "เพราะโปรแกรมอนุญาตให้มีผู้ทำกิจกรรมนี้ได้เพียง 1 ท่านในวงเครือข่าย และ "
                                    "ขณะนี้มีผู้กำลังทำกิจกรรมนี้อยู่ครับ !!!"));
    return false;
}

QStringList TStockCount::ListTemplateFiles()
{
    const QString base = File::TempInv.chopped(3); // without ".DB"
    // The data and primary index files plus an XG and a YG file for each index 0 to 5 make 14
    // names in all.
    QStringList files{File::TempInv, base + QStringLiteral(".PX")};
    for (int i = 0; i <= 5; ++i)
        files << base + QStringLiteral(".XG%1").arg(i) << base + QStringLiteral(".YG%1").arg(i);
    return files;
}

bool TStockCount::RefreshListTemplate(const core::GlobalContext &ctx)
{
    // The old layout's 14 files are one table file here.
    for (const QString &name : db::fileset::tableFiles(ListTemplateFiles())) {
        // When no template file exists, value(0) gives an empty string, which is the missing case
        // handled below.
        const QString source = db::fileset::existingFiles(ctx.programpath, {name}).value(0);
        if (source.isEmpty()) {
            core::ErrorSoundBox(QStringLiteral("ไม่พบแฟ้มต้นแบบ ") + name +
                                QStringLiteral(" ในโฟลเดอร์โปรแกรม ") +
                                QDir::toNativeSeparators(ctx.programpath) +
                                QStringLiteral(" รายการยันยอดเดิมจะถูกล้างทิ้งแทนครับ !!!"));
            return false;
        }
        // The copy overwrites the farm's existing file under the name found there, or creates it
        // under the plain name when the farm has none.
        const QString target = db::fileset::existingFiles(ctx.zqFarmFilePath, {name})
                                   .value(0, QDir(ctx.zqFarmFilePath).filePath(name));
        QString error;
        // The copy is tried a second time before giving up; error then holds the reason from the
        // last attempt.
        if (!db::fileset::copyTableFile(source, target, &error) &&
            !db::fileset::copyTableFile(source, target, &error)) {
            core::ErrorSoundBox(QStringLiteral("ไม่สามารถคัดลอกแฟ้มต้นแบบ ") + name +
                                QStringLiteral(" ไปยังโฟลเดอร์ฟาร์ม ") +
                                QDir::toNativeSeparators(ctx.zqFarmFilePath) +
                                QStringLiteral(" ได้ครับ !!! (") + error + QLatin1Char(')'));
            // The loop stops at the first missing or uncopyable template, and files already copied
            // stay in place.
            return false;
        }
    }
    return true;
}

// The scale is found through the scale code held in the product's StdUnit field. The result is
// false when the product lookup does not return the asked-for code.
bool TStockCount::scaleOf(int prodCode, TProductRec &product, TScaleRec &scale)
{
    QString name;
    m_inv.ProdName(prodCode, product, name, true);
    if (product.ProdCode != prodCode)
        return false;
    m_inv.ScaleName(product.StdUnit, scale, name, true);
    return true;
}

int TStockCount::FillList(double countDate, const StockCountOptions &options,
                          const std::function<bool(int, int)> &progress)
{
    db::Table &list = m_inv.TempInvTB();
    db::Table &products = m_inv.ProductTB();
    // Filled rows keep ActionCode 0: only the user's edits mark a row.
    list.setBeforePost(nullptr);
    protectList(list, false);
    list.emptyTable();
    // Every exit from the fill calls this, so the list gets back its protection and its
    // before-post hook whether the fill fails, stops or completes.
    const auto protect = [&] {
        protectList(list, true);
        list.setBeforePost([this](db::Table &t) { m_inv.TempInvTBBeforePost(t); });
    };
    if (!m_cost.OpenInventory()) {
        protect();
        return 0;
    }
    // All codes are gathered in one pass first, so the per-product lookups below never run while
    // the product table is being walked.
    std::vector<int> codes;
    for (products.first(); !products.eof(); products.next())
        codes.push_back(products.fieldByName(fld::ProdCode).asInteger());
    int listed = 0;
    bool stopped = false;
    for (size_t i = 0; i < codes.size(); ++i) {
        TProductRec product;
        TScaleRec scale;
        if (!scaleOf(codes[i], product, scale))
            continue;
        TCheckInvRec figure;
        if (m_cost.FindInventory(product.ProdCode, figure, countDate) < 0)
            continue;
        // The row is shown in the scale's unit: 2500 base units on a scale of factor 1000 are
        // listed as 2.5, and a value of 50000 then gives 20000 per shown unit. A factor of zero or
        // less lists 0.
        if (isWeighed(scale)) {
            figure.TotalStdUnit = scale.StdUnit > 0 ? figure.TotalStdUnit / scale.StdUnit : 0;
            figure.ValueStdUnit = figure.TotalStdUnit != 0 ? std::fabs(figure.TotalValue) /
                                                                 std::fabs(figure.TotalStdUnit)
                                                           : 0;
        }
        // Each filter is tested as !(x > 0), so zero and negative amounts are both dropped when
        // that filter is asked for.
        const bool skip = (options.hasRecord && m_inv.InventorTB().isEmpty()) ||
                          (options.amountNotZero && !(figure.TotalUnit > 0)) ||
                          (options.perAmountNotZero && !(figure.TotalStdUnit > 0));
        if (!skip) {
            list.append();
            list.fieldByName(fld::ProdCode).setAsInteger(product.ProdCode);
            list.fieldByName(fld::Date).setAsFloat(countDate);
            list.fieldByName(fld::ActionCode).setAsInteger(0);
            list.fieldByName(fld::TotalUnit).setAsFloat(figure.TotalUnit);
            list.fieldByName(fld::TotalStdUnit).setAsFloat(figure.TotalStdUnit);
            list.fieldByName(fld::TotalValue).setAsFloat(figure.TotalValue);
            list.fieldByName(fld::ValueUnit).setAsFloat(figure.ValueUnit);
            list.fieldByName(fld::ValueStdUnit).setAsFloat(figure.ValueStdUnit);
            list.fieldByName(fld::ProdName).setAsString(product.ProdName);
            list.fieldByName(fld::UnitCall).setAsString(product.UnitCall);
            list.fieldByName(fld::StdUnitName).setAsString(scale.ScaleName);
            list.post();
            ++listed;
        }
        // Progress is reported for every product, listed or skipped, at its one-based position; a
        // false answer stops the fill.
        if (progress && !progress(int(i) + 1, int(codes.size()))) {
            stopped = true;
            break;
        }
    }
    m_cost.CloseInventory();
    protect();
    // A stopped fill leaves no partial list: the rows so far are emptied, and -1 sets this case
    // apart from an empty result.
    if (stopped) {
        DropList();
        return -1;
    }
    list.first();
    return listed;
}

void TStockCount::DropList()
{
    db::Table &list = m_inv.TempInvTB();
    if (list.isOpen() && !list.isEmpty())
        list.emptyTable();
}

int TStockCount::Save(bool allRows)
{
    db::Table &list = m_inv.TempInvTB();
    // A row still being edited is posted first, so the user's last edit is part of what is read
    // below.
    if (list.state() != db::TableState::Browse)
        list.post();
    struct Row {
        int prodCode;
        double date;
        bool edited;
        double unit, stdShown, value;
    };
    // The rows are copied out before anything is written, because each save works on other tables
    // and the list is emptied at the end.
    std::vector<Row> rows;
    for (list.first(); !list.eof(); list.next())
        rows.push_back({list.fieldByName(fld::ProdCode).asInteger(),
                        list.fieldByName(fld::Date).asFloat(),
                        list.fieldByName(fld::ActionCode).asInteger() == 1,
                        list.fieldByName(fld::TotalUnit).asFloat(),
                        list.fieldByName(fld::TotalStdUnit).asFloat(),
                        list.fieldByName(fld::TotalValue).asFloat()});
    int saved = 0;
    // With allRows false, only rows whose ActionCode is 1 are saved.
    for (const Row &row : rows) {
        if (!allRows && !row.edited)
            continue;
        TProductRec product;
        TScaleRec scale;
        if (!scaleOf(row.prodCode, product, scale))
            continue;
        // The count and its running row land together; the duplicate test runs under the
        // same locks, so two workstations cannot both count a product on one date.
        StockChange change(m_inv);
        if (!change.ok())
            continue;
        db::Table &counts = m_inv.CheckInvTB(); // the product's counts
        bool duplicate = false;
        for (counts.first(); !counts.eof() && !duplicate; counts.next())
            duplicate = counts.fieldByName(fld::Date).asFloat() == row.date;
        if (duplicate) {
            core::ErrorSoundBox(QStringLiteral("ท่านจะบันทึกยืนยันยอดซ้ำในวันเดียวกันไม่ได้ครับ !!!"));
            continue;
        }
        TCheckInvRec count;
        count.ProdCode = row.prodCode;
        count.Date = row.date;
        count.ActionCode = ActionCode::Count;
        count.TotalUnit = row.unit;
        // The shown amount goes back to base units: 2.5 on a scale of factor 1000 is stored as
        // 2500, and other scales store it unchanged.
        count.TotalStdUnit = isWeighed(scale) ? row.stdShown * scale.StdUnit : row.stdShown;
        count.TotalValue = row.value;
        count.ValueUnit = UnitPrice(count.TotalValue, count.TotalUnit);
        count.ValueStdUnit = UnitPrice(count.TotalValue, count.TotalStdUnit);
        if (m_inv.AddCheckInvRecord(count, false) < 0)
            continue;
        // An unedited row only confirms the computed figure.
        if (row.edited)
            rebuildRunningRow(row.prodCode, scale);
        change.commit();
        ++saved;
    }
    // The list is emptied whatever was saved, and the return counts only the committed rows.
    DropList();
    return saved;
}

// This is the shared path of Correct and Delete. It reads the count, locks the stock tables,
// confirms the row is as read, applies edit, and rebuilds the running row only when the count
// edited was the product's latest.
bool TStockCount::changeCount(int invNo,
                              const std::function<bool(TCheckInvRec &, const TScaleRec &)> &edit)
{
    TCheckInvRec count;
    if (m_cost.GetCheckInvRecord(count, invNo) < 0)
        return false;
    TProductRec product;
    TScaleRec scale;
    if (!scaleOf(count.ProdCode, product, scale))
        return false;
    StockChange change(m_inv);
    if (!change.ok())
        return false;
    // Corrected or deleted on another workstation since it was read: refused whole.
    if (!db::rowStillAsRead(m_inv.CheckInvTB(), fld::InvNo, {invNo},
                            {{fld::ProdCode, count.ProdCode},
                             {fld::Date, count.Date},
                             {fld::TotalUnit, count.TotalUnit},
                             {fld::TotalValue, count.TotalValue}})) {
        core::ErrorSoundBox(db::changedElsewhereText());
        return false;
    }
    // Only the product's latest count starts its running row.
    const bool latest = isLatestCount(count.ProdCode, invNo);
    // Returning here without commit lets the destructor of change roll back whatever edit wrote.
    if (!edit(count, scale))
        return false;
    if (latest)
        rebuildRunningRow(count.ProdCode, scale);
    change.commit();
    return true;
}

bool TStockCount::Correct(int invNo, double shownStdAmount, double value)
{
    return changeCount(invNo, [&](TCheckInvRec &count, const TScaleRec &scale) {
        // Only the standard amount, the value and the prices change; TotalUnit is kept and only
        // feeds the unit price.
        count.TotalStdUnit = isWeighed(scale) ? shownStdAmount * scale.StdUnit : shownStdAmount;
        count.TotalValue = value;
        count.ValueUnit = UnitPrice(count.TotalValue, count.TotalUnit);
        count.ValueStdUnit = UnitPrice(count.TotalValue, count.TotalStdUnit);
        return m_inv.PutCheckInvRecord(count, invNo, false) >= 0;
    });
}

bool TStockCount::Delete(int invNo)
{
    return changeCount(invNo, [&](TCheckInvRec &, const TScaleRec &) {
        db::Table &counts = m_inv.CheckInvTB();
        // The row is found again under the change's locks, and not finding it refuses the delete.
        if (!counts.locate(fld::InvNo, {invNo}))
            return false;
        counts.deleteRecord();
        return true;
    });
}

void TStockCount::PrintColumns(const db::Table &list, core::PrintColumnList &columns, qint16 &count)
{
    count = 0;
    // Seven columns with their print widths, each found in the list's field names
    // case-insensitively; count starts at 0 and is passed to every add.
    const std::pair<const QString *, int> printed[] = {
        {&fld::Date, 10},         {&fld::ProdCode, 8},   {&fld::ProdName, 15},
        {&fld::TotalStdUnit, 10}, {&fld::TotalValue, 8}, {&fld::ValueStdUnit, 13},
        {&fld::StdUnitName, 10}};
    for (const auto &[field, width] : printed)
        core::Global::AddPreviewColumn(
            columns, count, list.fieldNames().indexOf(*field, Qt::CaseInsensitive), width, {});
}

QString TStockCount::PrintTitle(double countDate)
{
    return QStringLiteral("ยอดปัจจัยการผลิตในวันที่ ") + ZqDate::ThaiDateText(0, countDate);
}

QString TStockCount::PrintIndex()
{
    return ind::DateInd;
}

bool TStockCount::isLatestCount(int prodCode, int invNo)
{
    (void)prodCode; // the counts view stands on the product
    db::Table &counts = m_inv.CheckInvTB();
    // An empty counts table has no latest count, so false; otherwise the latest is the last row in
    // the table's current order.
    if (counts.isEmpty())
        return false;
    counts.last();
    return counts.fieldByName(fld::InvNo).asInteger() == invNo;
}

// The running row starts again from the latest count, whatever its date (also one dated after
// the working day and every movement), and takes every movement after it.
void TStockCount::rebuildRunningRow(int prodCode, const TScaleRec &scale)
{
    TCheckInvRec stock;
    // Asking for the largest possible date takes in every movement after the latest count.
    m_inv.FindInventory(prodCode, scale, false, stock, std::numeric_limits<double>::max());
    db::Table &counts = m_inv.CheckInvTB(); // the product's counts
    counts.last();
    const double counted = counts.isEmpty() ? 0 : counts.fieldByName(fld::Date).asFloat();
    // The running row is dated at the latest of today, the product's last movement and the latest
    // count: today on day 10, the last movement on day 12 and a count on day 15 give day 15.
    stock.Date = std::max({m_inv.context().today, m_inv.LastMovementDay(prodCode), counted});
    db::Table &running = m_inv.InventorTB(); // the product's running row
    // A product without a running row gets one added; otherwise its first row is overwritten and
    // keeps its own InvNo.
    if (running.isEmpty()) {
        m_inv.AddInvRecord(stock, false);
    } else {
        running.first();
        const int invNo = running.fieldByName(fld::InvNo).asInteger();
        stock.InvNo = invNo;
        m_inv.PutInvRecord(stock, invNo, false);
    }
}

} // namespace stock
