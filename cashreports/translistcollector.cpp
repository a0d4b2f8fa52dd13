/*
 * Reads report 255's rows without any widgets. CollectTransList opens the table set of the chosen
 * kind in TReportData, walks its date-ordered rows from firstDay to lastDay, and copies each row
 * with a chosen product into a TransRow. Names come from the product, scale and unit tables'
 * current records. An optional progress window opens on the first in-range row, advances with each
 * in-range record, and can cancel the walk. Once opened, the set is closed on every exit.
 */
#include "cashreports/translistcollector.h"

#include "cashreports/reportdata.h"
#include "core/messages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

// The progress window's title while the kind's rows are read.
QString progressTitle(TransactionKind kind)
{
    // The titles must stay in enum order, because they are indexed by int(kind).
    static const char16_t *const titles[] = {
        u"กำลังเก็บข้อมูลการซื้ออยู่ครับ.....",     u"กำลังเก็บข้อมูลการขายอยู่ครับ.....",
        u"กำลังเก็บข้อมูลการเสียหายอยู่ครับ.....", u"กำลังเก็บข้อมูลการเบิกอยู่ครับ.....",
        u"กำลังเก็บข้อมูลการคืนอยู่ครับ.....",
    };
    return QString::fromUtf16(titles[int(kind)]);
}

db::Table &tableOf(cashreports::TReportData &data, TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::Purchase:
        return data.BougthTB();
    case TransactionKind::Sale:
        return data.SoldTB();
    case TransactionKind::Loss:
        return data.LostTB();
    case TransactionKind::Withdrawal:
        return data.TransacTB();
    case TransactionKind::Return:
        break;
    }
    return data.ReturnTB();
}

bool openSet(cashreports::TReportData &data, TransactionKind kind, bool open)
{
    switch (kind) {
    case TransactionKind::Purchase:
        // Closing yields true through the comma expression, whatever the close call gives.
        return open ? data.OpenPurchaseFiles() : (data.ClosePurchaseFiles(), true);
    case TransactionKind::Sale:
        return open ? data.OpenSoldFiles() : (data.CloseSoldFiles(), true);
    case TransactionKind::Loss:
        return open ? data.OpenLostFiles() : (data.CloseLostFiles(), true);
    case TransactionKind::Withdrawal:
        return open ? data.OpenTransacFiles() : (data.CloseTransacFiles(), true);
    case TransactionKind::Return:
        break;
    }
    return open ? data.OpenReturnFiles() : (data.CloseReturnFiles(), true);
}

} // namespace

TransListResult CollectTransList(cashreports::TReportData &data, const TransListParams &params,
                                 core::ProgressWindow *progress)
{
    TransListResult result;
    if (!openSet(data, params.kind, true))
        data.RaiseLastFailure();
    // The destructor closes the set on any exit after a successful open, including an exception
    // raised inside the loop.
    struct Closer {
        cashreports::TReportData &data;
        TransactionKind kind;
        ~Closer() { openSet(data, kind, false); }
    } closer{data, params.kind};
    db::Table &rows = tableOf(data, params.kind);
    db::Table &product = data.ProductTB();
    db::Table &scale = data.ScaleTB();
    db::Table &unit = data.UnitTB();
    const bool trade = IsTradeKind(params.kind);
    const QString &unitField = trade ? fld::EndInUnit : fld::TargetUnit;
    bool started = false;
    int position = 0;
    // The rows are in date order: the walk starts at the first day.
    rows.findNearest({params.firstDay});
    for (; !rows.eof(); rows.next()) {
        // position counts every visited record, early ones included, and is the progress value the
        // panel shows.
        ++position;
        const double date = rows.fieldByName(fld::Date).asDateTime();
        if (date < params.firstDay)
            continue;
        // Because the rows are in date order, the first date past lastDay means no later record is
        // in range.
        if (date > params.lastDay)
            break;
        // This is set even when the product filter then drops the row, so the writer still prints
        // its header.
        result.anyInRange = true;
        if (progress && !started) {
            // The panel's total is the whole table's recordCount, not the number of rows in the
            // range.
            progress->StartPanel(params.siteName, params.farmName, QString(), QString(),
                                 progressTitle(params.kind), rows.recordCount());
            started = true;
        }
        const int code = rows.fieldByName(fld::ProdCode).asInteger();
        // With allProducts false and an empty prodCodes, no row is kept.
        if (params.allProducts || params.prodCodes.contains(code)) {
            TransRow row;
            row.key = rows.fieldByName(trade ? fld::PurchaseNo : fld::ItemNo).asInteger();
            row.date = date;
            if (product.recordCount() > 0) {
                row.prodName = product.fieldByName(fld::ProdName).asString();
                row.prodClass = product.fieldByName(fld::ProdClass).asInteger();
                if (scale.recordCount() > 0)
                    row.scaleName = scale.fieldByName(fld::ScaleName).asString();
            }
            row.amount = rows.fieldByName(fld::Amount).asFloat();
            row.perAmount = rows.fieldByName(fld::PerAmount).asFloat();
            row.totalValue = rows.fieldByName(fld::TotalValue).asFloat();
            if (trade) {
                row.valueDrawn = rows.fieldByName(fld::ValueDrawn).asFloat();
                row.getGoody = rows.fieldByName(fld::GetGoody).asBoolean();
                row.goInvt = rows.fieldByName(fld::GoInvt).asBoolean();
                row.remark = rows.fieldByName(fld::Remark).asString();
                row.daysToGet = rows.fieldByName(fld::DaysToGet).asInteger();
                row.creditTerm = rows.fieldByName(fld::CreditTerm).asInteger();
                row.dateGet = rows.fieldByName(fld::DateGet).asDateTime();
                row.paid = rows.fieldByName(fld::Paid).asBoolean();
            }
            const int unitNumber = rows.fieldByName(unitField).asInteger();
            // Unit number 0 gives a dash. Otherwise the cell takes the unit table's current name,
            // or an empty string when that table is empty.
            row.unitName = unitNumber == 0          ? QStringLiteral("-")
                           : unit.recordCount() > 0 ? unit.fieldByName(fld::UnitName).asString()
                                                    : QString();
            result.rows.push_back(row);
        }
        if (progress) {
            progress->UpdatePanel(params.siteName, params.farmName, QString(),
                                  QString::number(position), position);
            // On cancel, the rows read so far stay in the result and the walk stops.
            if (progress->Cancelled()) {
                result.cancelled = true;
                break;
            }
        }
    }
    if (progress && started)
        progress->ClosePanel();
    return result;
}

} // namespace cashreports
