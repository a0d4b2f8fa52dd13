/*
 * Gathers the eight sections of report 215 from the farm's tables into a TodayResult. CollectToday
 * opens the report's files, and TodayCollector loads the product and unit tables into hashes once,
 * in its constructor. Run then visits each ticked section in order 1 to 8, checking for Esc before
 * each one. Sections 1 to 4 walk the purchase and sale tables, 5 and 6 join payments to their
 * cheque data, and 7 and 8 walk the inventory. Section 8 also rebuilds a temporary table, which it
 * reads back in product-name order to get the stock list and the per-class totals.
 */
#include "cashreports/todayactioncollector.h"

#include "cashreports/cashflowparams.h"
#include "cashreports/moneytables.h"
#include "cashreports/reportdata.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/fileset.h"
#include "db/table.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "reporting/reportrun.h"

#include <QDir>
#include <QHash>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

// Pay type of a payment without cheque data; code-book groups of pay types and classes.
constexpr int PayTypeGroup = 10;
// Code-book group passed to CodeToName for the class names in section 8's summary; PayTypeGroup
// plays the same part for the pay-type names of sections 5 and 6.
constexpr int ClassGroup = 5;

// One product record as cached by the constructor. inUse is set only when the record's Deleted
// field equals 1.
struct Product {
    int cls = 0;
    QString name;
    int scale = 0;
    double redLevel = 0;
    bool inUse = false;
};

// One unit record. factor is read from the unit table's StdUnit field and is applied only when
// weighed is true and factor is positive.
struct Scale {
    QString name;
    bool weighed = false; // a weight or a volume
    double factor = 0;
};

// Classes 601 to 612, 614, 615 and 626 are the only ones that reach the stock sections; for
// example, 613 is left out.
bool keptInStock(int cls)
{
    return (cls >= 601 && cls <= 612) || cls == 614 || cls == 615 || cls == 626;
}

class TodayCollector {
public:
    // Both hashes are keyed by code, so a duplicate code keeps the last record read. The range is
    // fixed here once; for example, day 100 with days -3 gives 97..100. The references must
    // outlive the collector.
    TodayCollector(const TodayParams &params, core::GlobalContext &ctx, CashProgress &progress,
                   cashreports::TReportData &data, TodayResult &result)
        : p(params), m_ctx(ctx), m_progress(progress), m_data(data), r(result),
          m_start(params.RangeStart()), m_end(params.RangeEnd())
    {
        // Walks the whole product table. The eof and isEmpty tests keep an empty table from
        // yielding one blank record.
        db::Table &products = data.ProductTB();
        for (products.first(); !products.eof() && !products.isEmpty(); products.next())
            m_products.insert(products.fieldByName(fld::ProdCode).asInteger(),
                              {products.fieldByName(fld::ProdClass).asInteger(),
                               products.fieldByName(fld::ProdName).asString(),
                               products.fieldByName(fld::StdUnit).asInteger(),
                               products.fieldByName(fld::RedLevel).asFloat(),
                               products.fieldByName(fld::Deleted).asInteger() == 1});
        db::Table &scales = data.ScaleTB();
        for (scales.first(); !scales.eof() && !scales.isEmpty(); scales.next())
            m_scales.insert(scales.fieldByName(fld::ScaleCode).asInteger(),
                            {scales.fieldByName(fld::ScaleName).asString(),
                             scales.fieldByName(fld::IsWeight).asBoolean() ||
                                 scales.fieldByName(fld::IsVolume).asBoolean(),
                             scales.fieldByName(fld::StdUnit).asFloat()});
    }

    // A section is marked collected only after its collection returns, so a cancelled run leaves
    // later sections unmarked. WriteTodayReport prints only the marked sections.
    void Run()
    {
        for (int s = 1; s <= TodaySections; ++s) {
            if (!p.sections[size_t(s)])
                continue;
            // Esc is checked only between sections; a section that has started always runs to its
            // end.
            if (m_progress.Cancelled()) {
                r.cancelled = true;
                return;
            }
            switch (s) {
            case 1:
                // trades[0] is never filled, so the section number indexes trades directly.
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
                // cheques[0] holds the payables and cheques[1] the receivables.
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
            r.collected[size_t(s)] = true;
        }
        // This check catches an Esc pressed during the last chosen section; in that case every
        // section may already be marked collected.
        if (m_progress.Cancelled())
            r.cancelled = true;
    }

private:
    void start(const QString &title, int max) { m_progress.Start(title, max); }
    void step() { m_progress.Step(); }
    // Both ends are inclusive: with a range of 97..100, dates 97 and 100 both count.
    bool inRange(double date) const { return m_start <= date && date <= m_end; }

    // Reads the current record of t. An unknown product code yields a default Product, so the name
    // is empty and the unit comes from a lookup of scale 0. number comes from the PurchaseNo field
    // for both tables.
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
        // The got test inside the loop repeats this filter's condition, so rows are skipped
        // correctly whatever the walk does.
        NarrowedWalk walk(t, QStringLiteral("Not GetGoody"));
        start(title, t.recordCount());
        const db::Field date = t.fieldByName(fld::Date);
        const db::Field got = t.fieldByName(fld::GetGoody);
        const db::Field days = t.fieldByName(fld::DaysToGet);
        for (t.first(); !t.eof() && !t.isEmpty(); t.next()) {
            if (got.asBoolean())
                continue;
            step();
            // The break holds while days to get is not negative, because then due is at least the
            // order date. For example, an order on day 105 with a range ending on day 104 is due
            // no earlier than 105. The meter can stop short of recordCount.
            if (date.asDateTime() > m_end)
                break;
            // Example: an order on day 95 with 3 days to get is due on day 98, which falls inside
            // 97..100.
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
            // Skips paid rows and rows whose DateGet is not after NoDate, since those have no real
            // date to count the credit term from.
            if (paid.asBoolean() || dateGet.asDateTime() <= ZqDate::NoDate)
                continue;
            step();
            // Example: goods got on day 90 with a 15-day credit term are due on day 105.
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
            // Payments made with CashPayType are left out along with those the walk's filter
            // drops. The meter steps only for the rows that remain.
            if (payType.asInteger() == CashPayType)
                continue;
            step();
            // findKey positions the data table on the cheque record, so the CheckDate, Banking and
            // CheckNo reads below come from it. A PayDataNo of zero or less, or one with no
            // record, drops the payment.
            if (dataNo.asInteger() <= 0 || !data.findKey({dataNo.asInteger()}))
                continue;
            const double checkDate = data.fieldByName(fld::CheckDate).asDateTime();
            if (!inRange(checkDate))
                continue;
            TodayChequeRow row;
            row.payNo = pay.fieldByName(fld::PayNo).asInteger();
            row.payTo = pay.fieldByName(fld::PayTo).asString();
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
        // Fills product and scale for the caller as well as row. They are left untouched when the
        // function returns false.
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
        // Example: 5000 standard units with a factor of 1000 give a quantity of 5. When the unit
        // is not weighed, or factor is not positive, the total is used as it is.
        row.quantity = converted ? total / scale.factor : total;
        row.value = inv.fieldByName(fld::TotalValue).asFloat();
        // Example: a value of 250 over a quantity of 5 gives a price of 50. Without a conversion,
        // or with a zero total, the stored ValueStdUnit is used, which also avoids dividing by
        // zero.
        row.price = converted && total > 0 ? row.value / row.quantity
                                           : inv.fieldByName(fld::ValueStdUnit).asFloat();
        row.redLevel = product.redLevel;
        row.date = inv.fieldByName(fld::Date).asDateTime();
        return true;
    }

    void critical()
    {
        db::Table &inv = m_data.InventorTB();
        start(QStringLiteral("กำลังค้นข้อมูลสต๊อควิกฤตอยู่ครับ...."), inv.recordCount());
        for (inv.first(); !inv.eof() && !inv.isEmpty(); inv.next()) {
            step();
            TodayStockRow row;
            Product product;
            Scale scale;
            if (!stockRow(inv, row, product, scale))
                continue;
            // The red level is in display units, while TotalStdUnit is in standard units. For
            // example, a red level of 2 with a factor of 1000 becomes 2000. The test is inclusive,
            // so stock exactly at the level counts as critical.
            const double level = scale.weighed ? product.redLevel * scale.factor : product.redLevel;
            if (inv.fieldByName(fld::TotalStdUnit).asFloat() <= level)
                r.critical << row;
        }
    }

    void wholeStock()
    {
        const QString work = m_ctx.zqPrivateDir;
        const QString file = farmtables::File::TempInv;
        QString error;
        // Overwrites the work copy with the template on every run, so rows from an earlier run
        // never remain. A failed copy raises ReportError with the copy's message.
        if (!db::fileset::copyTableFile(core::Global::ResolveFile(m_ctx.programpath, file),
                                        QDir(work).filePath(file), &error))
            throw reporting::ReportError(error);
        db::Table &temp = m_data.TempInvTB();
        // The table must be closed before it is pointed at the fresh file. The product-name index
        // is what puts the read-back below in name order.
        temp.close();
        temp.setDatabaseName(work);
        temp.setTableName(file);
        temp.setIndexName(farmtables::ind::ProdNameInd);
        temp.open();
        // Closes the temporary table on every exit from here on, including when an exception is
        // thrown. The file itself is left in the work folder.
        struct Closer {
            db::Table &t;
            ~Closer() { t.close(); }
        } closer{temp};
        db::Table &inv = m_data.InventorTB();
        const QString title = QStringLiteral("กำลังค้นข้อมูลสต๊อคทั้งหมดอยู่ครับ....");
        start(title, inv.recordCount());
        {
            // All appends are committed together. Only TotalStdUnit in standard units is stored,
            // so the quantity and price are derived again on read-back.
            db::Transaction change(temp);
            for (inv.first(); !inv.eof() && !inv.isEmpty(); inv.next()) {
                step();
                TodayStockRow row;
                Product product;
                Scale scale;
                if (!stockRow(inv, row, product, scale))
                    continue;
                temp.append();
                temp.fieldByName(fld::ActionCode).setAsInteger(product.cls);
                temp.fieldByName(fld::ProdCode).setAsInteger(row.prodCode);
                temp.fieldByName(fld::ProdName).setAsString(product.name);
                temp.fieldByName(fld::UnitCall).setAsString(scale.name);
                temp.fieldByName(fld::Date).setAsDateTime(row.date);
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
            // The product and unit tests repeat those made in stockRow. The name and unit text
            // come from the temporary table, but the red level comes from the product cache.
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
        // Second pass over the same name-ordered rows. order records each class when it first
        // appears, so the summary follows the order of the stock list. This pass does not step the
        // meter.
        for (temp.first(); !temp.eof() && !temp.isEmpty(); temp.next()) {
            const int cls = temp.fieldByName(fld::ActionCode).asInteger();
            if (!totals.contains(cls))
                order << cls;
            totals[cls] += temp.fieldByName(fld::TotalValue).asFloat();
        }
        for (int cls : order) {
            TodayClassRow row;
            ZqUtil::CodeToName(m_data.CodeTB(), ClassGroup, cls, row.name);
            // Cut to 20 characters; the writer prints the name in a 21-wide cell.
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
    double m_start, m_end;
    QHash<int, Product> m_products;
    QHash<int, Scale> m_scales;
};

} // namespace

TodayResult CollectToday(const TodayParams &params, core::GlobalContext &ctx,
                         core::ProgressWindow *progress)
{
    TodayResult result;
    CashProgress meter(progress, ctx);
    cashreports::TReportData data(ctx);
    // Declared before the open, so the files are closed on every exit, including when
    // OpenTodayFiles fails and RaiseLastFailure throws.
    const AtExit close([&data] { data.CloseTodayFiles(); });
    if (!data.OpenTodayFiles())
        data.RaiseLastFailure();
    TodayCollector collector(params, ctx, meter, data, result);
    // The result is returned even after a cancel; its cancelled and collected flags tell which
    // sections were filled.
    collector.Run();
    return result;
}

} // namespace cashreports
