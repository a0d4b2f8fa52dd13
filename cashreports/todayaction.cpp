/*
 * Builds the day's action report for a date range: goods due to arrive or leave, purchases and
 * sales whose payment falls due, cheques from the payable and receivable tables dated in the
 * range, stock at or below its red level, and the whole stock with its value by product class.
 * LoadTodayOptions turns option slots into TodayParams with every section switched on.
 * CollectToday opens the files, and TodayCollector caches products and scales once, then fills a
 * TodayResult section by section, marking each finished one and stopping on cancel.
 * WriteTodayReport prints only the marked sections as text pages, and SetTodayLayout supplies the
 * matching header.
 */
#include "cashreports/todayaction.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/fileset.h"
#include "db/table.h"
#include "db/transaction.h"
#include "core/zqutilnumbers.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "reporting/reportrun.h"
#include "reporting/textreport.h"
#include "cashreports/cashflow.h"
#include "cashreports/cashflowtables.h"
#include "cashreports/reportdata.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

// Pay type of a payment without cheque data; code-book groups of pay types and classes.
constexpr int PayTypeGroup = 10;
constexpr int ClassGroup = 5;

// Cached Product-table row keyed by ProdCode in m_products; inUse holds when Deleted is 1, and a
// code missing from the cache reads back as this default, with an empty name and scale 0.
struct Product {
    int cls = 0;
    QString name;
    int scale = 0;
    double redLevel = 0;
    bool inUse = false;
};

// Cached Scale-table row; factor comes from the scale's StdUnit field and, for a weight or volume
// scale with a positive factor, divides totals kept in standard units, e.g. 2500 / 1000 = 2.5.
struct Scale {
    QString name;
    bool weighed = false; // a weight or a volume
    double factor = 0;
};

// Product classes whose stock the critical and whole-stock sections report; any other class, such
// as 613 or 616 to 625, is skipped.
bool keptInStock(int cls)
{
    return (cls >= 601 && cls <= 612) || cls == 614 || cls == 615 || cls == 626;
}

// Fills the TodayResult it holds by reference; the params, context, progress, data and result it
// is given must all outlive it.
class TodayCollector {
public:
    TodayCollector(const TodayParams &params, core::GlobalContext &ctx, CashProgress &progress,
                   cashreports::TReportData &data, TodayResult &result)
        : p(params), m_ctx(ctx), m_progress(progress), m_data(data), r(result),
          m_start(params.RangeStart()), m_end(params.RangeEnd())
    {
        db::Table &products = data.ProductTB();
        // The loop stops at once on an empty table, and a duplicate code keeps the row read last,
        // since QHash::insert replaces.
        for (products.first(); !products.eof() && !products.isEmpty(); products.next())
            m_products.insert(products.fieldByName(fld::ProdCode).asInteger(),
                              {products.fieldByName(fld::ProdClass).asInteger(),
                               products.fieldByName(fld::ProdName).asString(),
                               products.fieldByName(fld::StdUnit).asInteger(),
                               products.fieldByName(fld::RedLevel).asFloat(),
                               products.fieldByName(fld::Deleted).asInteger() == 1});
        db::Table &scales = data.ScaleTB();
        // IsWeight or IsVolume both set weighed, so volume stock is converted by its factor just
        // like weight stock.
        for (scales.first(); !scales.eof() && !scales.isEmpty(); scales.next())
            m_scales.insert(scales.fieldByName(fld::ScaleCode).asInteger(),
                            {scales.fieldByName(fld::ScaleName).asString(),
                             scales.fieldByName(fld::IsWeight).asBoolean() ||
                                 scales.fieldByName(fld::IsVolume).asBoolean(),
                             scales.fieldByName(fld::StdUnit).asFloat()});
    }

    void Run()
    {
        // Sections are numbered 1 to TodaySections, so index 0 of sections and collected is never
        // used here.
        for (int s = 1; s <= TodaySections; ++s) {
            if (!p.sections[size_t(s)])
                continue;
            // Cancellation is checked only between sections: a running section always finishes,
            // and a cancelled run returns with earlier sections still marked collected.
            if (m_progress.Cancelled()) {
                r.cancelled = true;
                return;
            }
            switch (s) {
            // Sections 1 and 2 look for goods still to arrive or leave, 3 and 4 for money still to
            // pay or collect, each pair reading purchases then sales.
            case 1:
                goods(m_data.BougthTB(), r.trades[1],
                      QStringLiteral("กำลังค้นข้อมูลสินค้าที่ต้องได้รับวันนี้ครับ...."));
                break;
            case 2:
                goods(m_data.SoldTB(), r.trades[2],
                      QStringLiteral("กำลังค้นข้อมูลสินค้าที่ต้องส่งวันนี้ครับ...."));
                break;
            case 3:
                money(m_data.BougthTB(), r.trades[3],
                      QStringLiteral("กำลังค้นข้อมูลสินค้าที่ต้องจ่ายเงินครับ...."));
                break;
            case 4:
                money(m_data.SoldTB(), r.trades[4],
                      QStringLiteral("กำลังค้นข้อมูลสินค้าที่ลูกค้าต้องชำระเงิน...."));
                break;
            case 5:
                cheques(m_data.PayableTB(), m_data.PayDataTB(), r.cheques[0]);
                break;
            case 6:
                cheques(m_data.recvableTB(), m_data.recvdataTB(), r.cheques[1]);
                break;
            case 7:
                critical();
                break;
            case 8:
                wholeStock();
                break;
            }
            // Marked only after the section returns, so WriteTodayReport prints a section only
            // when its rows were fully gathered.
            r.collected[size_t(s)] = true;
        }
        // Catches a cancel that came during the last selected section, after which the loop makes
        // no further check.
        if (m_progress.Cancelled())
            r.cancelled = true;
    }

private:
    void start(const QString &title, int max) { m_progress.Start(title, max); }
    void step() { m_progress.Step(); }
    // Both ends of the range are inclusive.
    bool inRange(double date) const { return m_start <= date && date <= m_end; }

    // Fields shared by the goods and money sections; an unknown product code gives an empty
    // product name and the name of scale 0, empty unless such a scale exists.
    TodayTradeRow tradeRow(db::Table &t, double due)
    {
        TodayTradeRow row;
        row.number = t.fieldByName(fld::PurchaseNo).asInteger();
        row.date = t.fieldByName(fld::Date).asDateTime();
        const Product product = m_products.value(t.fieldByName(fld::ProdCode).asInteger());
        row.product = product.name;
        row.unit = m_scales.value(product.scale).name;
        row.quantity = t.fieldByName(fld::PerAmount).asFloat();
        row.count = t.fieldByName(fld::Amount).asFloat();
        row.value = t.fieldByName(fld::TotalValue).asFloat();
        row.partner = t.fieldByName(fld::Remark).asString();
        row.dateGet = t.fieldByName(fld::DateGet).asDateTime();
        row.due = due;
        return row;
    }

    // Goods not yet received or sent, due (order day + days to get) within the range. The
    // table is in date order: the first row ordered after the range ends the scan.
    void goods(db::Table &t, QList<TodayTradeRow> &rows, const QString &title)
    {
        NarrowedWalk walk(t, QStringLiteral("Not GetGoody"));
        // The bar's maximum is the table's full count, while step() runs only for unreceived rows.
        start(title, t.recordCount());
        const db::Field date = t.fieldByName(fld::Date);
        const db::Field got = t.fieldByName(fld::GetGoody);
        const db::Field days = t.fieldByName(fld::DaysToGet);
        // The loop tests GetGoody itself, so received rows are skipped whatever rows the walk
        // leaves.
        for (t.first(); !t.eof() && !t.isEmpty(); t.next()) {
            if (got.asBoolean())
                continue;
            step();
            // Relies on date order: with a range of 45000 to 45003, an order dated 45004 ends the
            // scan, while one on 44998 with 2 days to get is due 45000 and listed.
            if (date.asDateTime() > m_end)
                break;
            const double due = date.asDateTime() + days.asInteger();
            if (inRange(due))
                rows << tradeRow(t, due);
        }
    }

    // Unpaid purchases or sales whose goods came or left (a real DateGet), due DateGet +
    // credit term within the range.
    void money(db::Table &t, QList<TodayTradeRow> &rows, const QString &title)
    {
        NarrowedWalk walk(t, QStringLiteral("Not Paid"));
        start(title, t.recordCount());
        const db::Field paid = t.fieldByName(fld::Paid);
        const db::Field dateGet = t.fieldByName(fld::DateGet);
        const db::Field credit = t.fieldByName(fld::CreditTerm);
        for (t.first(); !t.eof() && !t.isEmpty(); t.next()) {
            // No early stop here, since the table's order is by order date, not by DateGet or due
            // day; e.g. DateGet 45001 with a 30-day term is due 45031.
            if (paid.asBoolean() || dateGet.asDateTime() <= ZqDate::NoDate)
                continue;
            step();
            const double due = dateGet.asDateTime() + credit.asInteger();
            if (inRange(due))
                rows << tradeRow(t, due);
        }
    }

    void cheques(db::Table &pay, db::Table &data, QList<TodayChequeRow> &rows)
    {
        NarrowedWalk walk(pay, QStringLiteral("PayType <> 1105"));
        start(QStringLiteral("กำลังค้นข้อมูลการจ่ายครับ...."), pay.recordCount());
        const db::Field payType = pay.fieldByName(fld::PayType);
        const db::Field dataNo = pay.fieldByName(fld::PayDataNo);
        for (pay.first(); !pay.eof() && !pay.isEmpty(); pay.next()) {
            if (payType.asInteger() == CashPayType)
                continue;
            step();
            // A payment needs a positive data number found in the data table; findKey also moves
            // that table to the matching row, which the CheckDate, Banking and CheckNo reads below
            // depend on.
            if (dataNo.asInteger() <= 0 || !data.findKey({dataNo.asInteger()}))
                continue;
            const double checkDate = data.fieldByName(fld::CheckDate).asDateTime();
            if (!inRange(checkDate))
                continue;
            TodayChequeRow row;
            row.payNo = pay.fieldByName(fld::PayNo).asInteger();
            row.payTo = pay.fieldByName(fld::PayTo).asString();
            // Looks up the pay type's name in code group PayTypeGroup and writes it into
            // row.payType.
            ZqUtil::CodeToName(m_data.CodeTB(), PayTypeGroup, payType.asInteger(), row.payType);
            row.amount = pay.fieldByName(fld::Amount).asFloat();
            row.bank = data.fieldByName(fld::Banking).asString();
            row.chequeNo = data.fieldByName(fld::CheckNo).asString();
            row.chequeDate = checkDate;
            rows << row;
        }
    }

    // The stock record of an in-use product kept in stock whose unit is known.
    bool stockRow(db::Table &inv, TodayStockRow &row, Product &product, Scale &scale)
    {
        const int code = inv.fieldByName(fld::ProdCode).asInteger();
        const auto p = m_products.constFind(code);
        if (p == m_products.cend() || !p->inUse || !keptInStock(p->cls))
            return false;
        const auto s = m_scales.constFind(p->scale);
        if (s == m_scales.cend())
            return false;
        product = *p;
        scale = *s;
        const double total = inv.fieldByName(fld::TotalStdUnit).asFloat();
        const bool converted = scale.weighed && scale.factor > 0;
        row.prodCode = code;
        row.product = product.name;
        row.unit = scale.name;
        row.quantity = converted ? total / scale.factor : total;
        row.value = inv.fieldByName(fld::TotalValue).asFloat();
        row.price = converted && total > 0 ? row.value / row.quantity
                                           : inv.fieldByName(fld::ValueStdUnit).asFloat();
        row.redLevel = product.redLevel;
        row.date = inv.fieldByName(fld::Date).asDateTime();
        return true;
    }

    void critical()
    {
        db::Table &inv = m_data.InventorTB();
        // Every inventory row counts as one step, including rows stockRow rejects.
        start(QStringLiteral("กำลังค้นข้อมูลสต๊อควิกฤตอยู่ครับ...."), inv.recordCount());
        for (inv.first(); !inv.eof() && !inv.isEmpty(); inv.next()) {
            step();
            TodayStockRow row;
            Product product;
            Scale scale;
            if (!stockRow(inv, row, product, scale))
                continue;
            // The red level is in display units, so for a weight or volume scale it is raised to
            // standard units first: red level 2 with factor 1000 becomes 2000, so a total of 2000
            // is listed and 2500 is not.
            const double level = scale.weighed ? product.redLevel * scale.factor : product.redLevel;
            if (inv.fieldByName(fld::TotalStdUnit).asFloat() <= level)
                r.critical << row;
        }
    }

    void wholeStock()
    {
        // The TempInv table is copied from the program path into the private work folder, and a
        // failed copy ends the report with ReportError.
        const QString work = m_ctx.zqPrivateDir;
        const QString file = farmtables::File::TempInv;
        QString error;
        if (!db::fileset::copyTableFile(core::Global::ResolveFile(m_ctx.programpath, file),
                                        QDir(work).filePath(file), &error))
            throw reporting::ReportError(error);
        // TempInvTB has to be closed before it can be pointed at the copy; the product-name index
        // gives the later passes their name order.
        db::Table &temp = m_data.TempInvTB();
        temp.close();
        temp.setDatabaseName(work);
        temp.setTableName(file);
        temp.setIndexName(farmtables::ind::ProdNameInd);
        temp.open();
        // Closes the copy on every way out of this method, exceptions included.
        struct Closer {
            db::Table &t;
            ~Closer() { t.close(); }
        } closer{temp};
        db::Table &inv = m_data.InventorTB();
        const QString title = QStringLiteral("กำลังค้นข้อมูลสต๊อคทั้งหมดอยู่ครับ....");
        start(title, inv.recordCount());
        {
            // All appends run inside one transaction on the copy, committed after the last
            // inventory row.
            db::Transaction change(temp);
            for (inv.first(); !inv.eof() && !inv.isEmpty(); inv.next()) {
                step();
                TodayStockRow row;
                Product product;
                Scale scale;
                if (!stockRow(inv, row, product, scale))
                    continue;
                temp.append();
                // ActionCode carries the product class, which the class totals below read back.
                temp.fieldByName(fld::ActionCode).setAsInteger(product.cls);
                temp.fieldByName(fld::ProdCode).setAsInteger(row.prodCode);
                temp.fieldByName(fld::ProdName).setAsString(product.name);
                temp.fieldByName(fld::UnitCall).setAsString(scale.name);
                temp.fieldByName(fld::Date).setAsDateTime(row.date);
                // The raw TotalStdUnit and ValueStdUnit are stored rather than the converted
                // values, because the next pass converts again from them.
                temp.fieldByName(fld::TotalStdUnit)
                    .setAsFloat(inv.fieldByName(fld::TotalStdUnit).asFloat());
                temp.fieldByName(fld::TotalValue).setAsFloat(row.value);
                temp.fieldByName(fld::ValueStdUnit)
                    .setAsFloat(inv.fieldByName(fld::ValueStdUnit).asFloat());
                temp.post();
            }
            change.commit();
        }
        // The list in product-name order, then the value by class in order of appearance.
        start(title, temp.recordCount());
        QList<int> order;
        QHash<int, double> totals;
        for (temp.first(); !temp.eof() && !temp.isEmpty(); temp.next()) {
            step();
            const int code = temp.fieldByName(fld::ProdCode).asInteger();
            const auto p = m_products.constFind(code);
            // A product missing from the caches is skipped; the row's name and unit come from the
            // copy, its red level from the cache.
            if (p == m_products.cend() || !m_scales.contains(p->scale))
                continue;
            const Scale scale = m_scales.value(p->scale);
            const double total = temp.fieldByName(fld::TotalStdUnit).asFloat();
            const bool converted = scale.weighed && scale.factor > 0;
            TodayStockRow row;
            row.prodCode = code;
            row.product = temp.fieldByName(fld::ProdName).asString();
            row.unit = temp.fieldByName(fld::UnitCall).asString();
            row.quantity = converted ? total / scale.factor : total;
            row.value = temp.fieldByName(fld::TotalValue).asFloat();
            row.price = converted && total > 0 ? row.value / row.quantity
                                               : temp.fieldByName(fld::ValueStdUnit).asFloat();
            row.redLevel = p->redLevel;
            row.date = temp.fieldByName(fld::Date).asDateTime();
            r.stock << row;
        }
        // Third pass in the same name order: a class takes its place in order where its first
        // product falls, e.g. classes met as 605, 601, 605 give the order 605, 601.
        for (temp.first(); !temp.eof() && !temp.isEmpty(); temp.next()) {
            const int cls = temp.fieldByName(fld::ActionCode).asInteger();
            if (!totals.contains(cls))
                order << cls;
            totals[cls] += temp.fieldByName(fld::TotalValue).asFloat();
        }
        for (int cls : order) {
            TodayClassRow row;
            ZqUtil::CodeToName(m_data.CodeTB(), ClassGroup, cls, row.name);
            // The class name is cut to 20 characters for the 21-wide cell of the class summary.
            row.name = row.name.left(20);
            row.code = cls;
            row.total = totals.value(cls);
            r.classes << row;
        }
    }

    const TodayParams &p;
    core::GlobalContext &m_ctx;
    CashProgress &m_progress;
    cashreports::TReportData &m_data;
    TodayResult &r;
    // Range bounds taken from the params once in the constructor.
    double m_start, m_end;
    QHash<int, Product> m_products;
    QHash<int, Scale> m_scales;
};

} // namespace

void LoadTodayOptions(reporting::ReportOptions &options, double today, TodayParams &p)
{
    // Returns the option text of a row slot by reference, so assigning through it changes options.
    auto slot = [&](int row) -> QString & { return options[reporting::OptionSlot::Row(row)]; };
    p.day = today;
    // The day's text is written back into its slot, showing the day actually used.
    slot(TodaySlot::Day) = ZqDate::ThaiDateText(1, today);
    QString &days = slot(TodaySlot::Days);
    // The day count is clamped to MaxTodayDays on either side and stored back as a number, so an
    // out-of-range entry is shown as the bound itself.
    p.days = std::clamp(ZqUtil::StrToIntDef0(days), -MaxTodayDays, MaxTodayDays);
    days = QString::number(p.days);
    // Every section is switched on; index 0 is off because Run counts sections from 1.
    p.sections.fill(true);
    p.sections[0] = false;
}

TodayResult CollectToday(const TodayParams &params, core::GlobalContext &ctx,
                         core::ProgressWindow *progress)
{
    TodayResult result;
    CashProgress meter(progress, ctx);
    cashreports::TReportData data(ctx);
    // Closes the Today files on every way out, including a failed open or a throw during
    // collection.
    const AtExit close([&data] { data.CloseTodayFiles(); });
    // A failed open goes to RaiseLastFailure before any collector is built.
    if (!data.OpenTodayFiles())
        data.RaiseLastFailure();
    TodayCollector collector(params, ctx, meter, data, result);
    collector.Run();
    // A cancelled run still returns its partial result, with cancelled set.
    return result;
}

namespace {

using reporting::RightCell;

QString amount1(double v)
{
    return core::FormatFloat(QStringLiteral("#,##0.0"), v);
}
QString amount2(double v)
{
    return core::FormatFloat(QStringLiteral("#,##0.00"), v);
}
QString date1(double d)
{
    return ZqDate::ThaiDateText(1, d);
}
// Quantity, then count in brackets, in one 15-wide cell, e.g. PerAmount 1260 and Amount 12 give
// 1,260.0 [12].
QString quantityCell(const TodayTradeRow &row)
{
    return RightCell(15, amount1(row.quantity) + QStringLiteral(" [") +
                             core::FormatFloat(QStringLiteral("#,##0"), row.count) +
                             QLatin1Char(']'));
}

// One section: heading block, rows with at most 35 a page, the closing form feed.
class SectionWriter {
public:
    // The heading block is written at construction, so a section without rows still prints its
    // title, blank line, heading and rule before End's page break.
    SectionWriter(reporting::TextReport &out, QString title, QString heading, QString rule)
        : out(out), m_title(std::move(title)), m_heading(std::move(heading)),
          m_rule(std::move(rule))
    {
        block();
    }

    void Row(const QString &cells)
    {
        out.WriteLine(cells);
        // The 35th row since the last block starts a new page and repeats the block, which resets
        // the count, so row 36 goes under the new heading.
        if (++m_rows > 34) {
            out.NewPage();
            block();
        }
    }
    void End() { out.NewPage(); }

private:
    void block()
    {
        out.WriteLine(m_title);
        out.WriteLine(QString());
        out.WriteLine(m_heading);
        out.WriteLine(m_rule);
        m_rows = 0;
    }

    reporting::TextReport &out;
    QString m_title, m_heading, m_rule;
    int m_rows = 0;
};

// One dash cell per column, with widths matching the goods headings' nine columns.
const QString GoodsRule = QStringLiteral("10>--|12>--|22>--|15>--|10>--|12>--|22>--|12>--|12>--|");
// Eight dash cells, matching the money headings.
const QString MoneyRule = QStringLiteral("10>--|22>--|15>--|10>--|12>--|22>--|12>--|12>--|");
const QString StockHeading = QStringLiteral(
    "10>รหัสสินค้า|22>ชื่อสินค้า|10>หน่วยนับ|12>จำนวน|12>มูลค่ารวม|12>ราคา/หน่วย|12>ระดับวิกฤต|12>บันทึกล่าสุด|");
const QString StockRule = QStringLiteral("10>--|22>--|10>--|12>--|12>--|12>--|12>--|12>--|");

void goodsSection(reporting::TextReport &out, const QString &title, const QString &heading,
                  const QList<TodayTradeRow> &rows)
{
    SectionWriter section(out, title, heading, GoodsRule);
    // The last cell is a fixed underscore line, not row data, under the heading's last column.
    for (const TodayTradeRow &row : rows)
        section.Row(RightCell(9, QString::number(row.number)) + RightCell(12, date1(row.date)) +
                    RightCell(22, row.product) + quantityCell(row) + RightCell(10, row.unit) +
                    RightCell(12, amount1(row.value)) + RightCell(22, row.partner) +
                    RightCell(12, date1(row.due)) + QStringLiteral("13>__________|"));
    section.End();
}

void moneySection(reporting::TextReport &out, const QString &title, const QString &heading,
                  const QList<TodayTradeRow> &rows)
{
    SectionWriter section(out, title, heading, MoneyRule);
    for (const TodayTradeRow &row : rows)
        section.Row(RightCell(9, QString::number(row.number)) + RightCell(22, row.product) +
                    quantityCell(row) + RightCell(10, row.unit) +
                    RightCell(12, amount1(row.value)) + RightCell(22, row.partner) +
                    RightCell(12, date1(row.dateGet)) + RightCell(12, date1(row.due)));
    section.End();
}

void chequeSection(reporting::TextReport &out, const QString &title,
                   const QList<TodayChequeRow> &rows)
{
    SectionWriter section(
        out, title,
        QStringLiteral("10>รหัสจ่าย|32>สั่งจ่ายใคร|12>วิธีจ่าย|10>จำนวนเงิน|32>ธนาคาร|12>หมายเลข|12>ลงวันที่|"),
        QStringLiteral("10>--|32>--|12>--|10>--|32>--|12>--|12>--|"));
    for (const TodayChequeRow &row : rows)
        section.Row(RightCell(9, QString::number(row.payNo)) + RightCell(32, row.payTo) +
                    RightCell(12, row.payType) + RightCell(10, amount2(row.amount)) +
                    RightCell(32, row.bank) + RightCell(12, row.chequeNo) +
                    RightCell(12, date1(row.chequeDate)));
    section.End();
}

void stockSection(reporting::TextReport &out, const QString &title,
                  const QList<TodayStockRow> &rows)
{
    SectionWriter section(out, title, StockHeading, StockRule);
    for (const TodayStockRow &row : rows)
        section.Row(RightCell(9, QString::number(row.prodCode)) + RightCell(22, row.product) +
                    RightCell(10, row.unit) + RightCell(12, amount2(row.quantity)) +
                    RightCell(12, amount2(row.value)) + RightCell(12, amount2(row.price)) +
                    RightCell(12, amount2(row.redLevel)) + RightCell(12, date1(row.date)));
    section.End();
}

} // namespace

// A 130-character text report; sections print in fixed order 1 to 8 and only where collected is
// set, so a cancelled or unselected section leaves nothing in the file.
void WriteTodayReport(const QString &textFile, const TodayParams &params, const TodayResult &result)
{
    reporting::TextReport out(textFile, 130);
    const auto &c = result.collected;
    if (c[1])
        goodsSection(out, QStringLiteral("50<กำหนดรับสินค้า|"),
                     QStringLiteral("10>รหัสซื้อ|12>วันสั่งซื้อ|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>"
                                    "ซื้อจาก|12>กำหนดรับ|12>รับเมื่อ|"),
                     result.trades[1]);
    if (c[2])
        goodsSection(out, QStringLiteral("50<กำหนดส่งสินค้า|"),
                     QStringLiteral("10>รหัสขาย|12>วันสั่งขาย|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>"
                                    "ขายให้|12>กำหนดรับ|12>ส่งเมื่อ|"),
                     result.trades[2]);
    if (c[3])
        moneySection(
            out, QStringLiteral("50<ครบกำหนดจ่ายเงิน|"),
            QStringLiteral(
                "10>รหัสซื้อ|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>ซื้อจาก|12>รับเมื่อ|12>ต้องจ่าย|"),
            result.trades[3]);
    if (c[4])
        moneySection(
            out, QStringLiteral("50<ครบกำหนดรับเงิน|"),
            QStringLiteral(
                "10>รหัสขาย|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>ขายให้|12>ส่งเมื่อ|12>ต้องรับ|"),
            result.trades[4]);
    if (c[5])
        chequeSection(out, QStringLiteral("50<เช็คเราต้องผ่าน|"), result.cheques[0]);
    if (c[6])
        chequeSection(out, QStringLiteral("50<เช็คเขาต้องผ่าน|"), result.cheques[1]);
    if (c[7])
        stockSection(out, QStringLiteral("50<สต๊อควิกฤต|"), result.critical);
    // The class summary follows the whole stock, written line by line outside SectionWriter, so it
    // has no 35-row paging and ends with its own page break.
    if (c[8]) {
        stockSection(out, QStringLiteral("50<สต๊อคทั้งหมด|"), result.stock);
        out.WriteLine(QStringLiteral("50<สรุปหมวดสต๊อค|"));
        out.WriteLine(QString());
        out.WriteLine(QStringLiteral("22>ชื่อหมวด|10>รหัสหมวด|12>มูลค่ารวม|"));
        out.WriteLine(QStringLiteral("22>--|10>--|12>--|"));
        for (const TodayClassRow &row : result.classes)
            out.WriteLine(RightCell(21, row.name) + RightCell(10, QString::number(row.code)) +
                          RightCell(12, amount2(row.total)));
        out.NewPage();
    }
    out.Close();
}

// Three header rows and 130 characters match the text WriteTodayReport writes; the left header
// shows the range taken from the params and the farm name.
void SetTodayLayout(reporting::TRepIniFile &ini, const TodayParams &params)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(3);
    ini.SetColCount(0);
    ini.SetCharCount(130);
    ini.SetPaperOrientation(reporting::TJxOrientation::jxPortrait);
    ini.SetLeftHeader({QStringLiteral("ข้อมูลสำหรับวันนี้"),
                       QStringLiteral("ระหว่างวันที่ ") + date1(params.RangeStart()) +
                           QStringLiteral(" - ") + date1(params.RangeEnd()),
                       QStringLiteral("ฟาร์ม: ") + params.farmName});
    ini.SetRightHeader({CashReportTitleRow()});
}

} // namespace cashreports
