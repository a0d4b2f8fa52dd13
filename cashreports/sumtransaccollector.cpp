/*
 * Gathers the withdrawal summary from the report data's withdrawal-summary tables. It first names
 * each stock class from code-book group 5. It then walks either the chosen set of product codes or
 * the whole product table, building one line per qualifying product. Each line's in-range
 * withdrawals are added into its periods and into its class's per-period sums. A scoped guard
 * closes the tables on every return, and the optional progress panel is the only source of
 * cancellation.
 */
#include "cashreports/sumtransaccollector.h"

#include "cashreports/reportdata.h"
#include "core/messages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"

#include <algorithm>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

// Lines are capped; products reached after the cap still advance the progress but are not added.
constexpr int MaxLines = 10000;

bool keptInStock(int prodClass)
{
    const std::vector<int> &classes = StockClasses();
    return std::find(classes.begin(), classes.end(), prodClass) != classes.end();
}

ProductLine lineOf(db::Table &product, db::Table &scale)
{
    ProductLine line;
    line.prodCode = product.fieldByName(fld::ProdCode).asInteger();
    line.prodName = product.fieldByName(fld::ProdName).asString().left(20);
    line.prodClass = product.fieldByName(fld::ProdClass).asInteger();
    // Without a scale record the unit fields keep their defaults: empty name, standard unit 0 and
    // both flags false, so the writer shows the amounts unconverted.
    if (scale.recordCount() > 0) {
        const QString name = scale.fieldByName(fld::ScaleName).asString();
        line.scaleName =
            name.startsWith(QStringLiteral("กิโลกรัม")) ? QStringLiteral("กก.") : name.left(8);
        line.stdUnit = scale.fieldByName(fld::StdUnit).asFloat();
        line.isWeight = scale.fieldByName(fld::IsWeight).asBoolean();
        line.isVolume = scale.fieldByName(fld::IsVolume).asBoolean();
    }
    return line;
}

void addWithdrawals(db::Table &withdrawals, const SumTransacParams &params, ProductLine &line,
                    SumTransacResult &result)
{
    const reporting::ReportPeriods &periods = params.periods;
    // The withdrawal table is walked from its first record for each product; rows before the first
    // day or after the last day of the periods are skipped.
    for (withdrawals.first(); !withdrawals.eof(); withdrawals.next()) {
        const double date = withdrawals.fieldByName(fld::Date).asDateTime();
        if (date < periods.FirstDay() || date > periods.LastDay())
            continue;
        const int k = periods.PeriodOf(date);
        const double value = withdrawals.fieldByName(fld::TotalValue).asFloat();
        line.amount[size_t(k)] += withdrawals.fieldByName(fld::PerAmount).asFloat();
        line.value[size_t(k)] += value;
        // A class gets a classSums entry only when one of its products has an in-range withdrawal;
        // the writer reads a missing class as zeros.
        result.classSums[line.prodClass][size_t(k)] += value;
    }
}

} // namespace

const std::vector<int> &StockClasses()
{
    static const std::vector<int> classes = {601, 602, 603, 604, 605, 606, 607, 608,
                                             609, 610, 611, 612, 614, 615, 626};
    return classes;
}

SumTransacResult CollectSumTransac(cashreports::TReportData &data, const SumTransacParams &params,
                                   core::ProgressWindow *progress)
{
    SumTransacResult result;
    if (!data.OpenSumTransacFiles())
        data.RaiseLastFailure();
    struct Closer {
        cashreports::TReportData &data;
        ~Closer() { data.CloseSumTransacFiles(); }
    } closer{data};
    db::Table &product = data.ProductTB();
    db::Table &scale = data.ScaleTB();
    db::Table &withdrawals = data.TransacTB();
    db::Table &codes = data.CodeTB();
    // Every stock class gets a name entry, left empty when the code table is not open or the
    // lookup throws, so the class summary can list all of them.
    for (const int c : StockClasses()) {
        QString name;
        if (codes.isOpen()) {
            try {
                name =
                    codes.lookup(QStringLiteral("GroupNumber;Code"), {5, c}, QStringLiteral("Name"))
                        .toString();
            } catch (const std::exception &) {
                name.clear();
            }
        }
        result.classNames[c] = name;
    }
    const bool fromSet = params.choice == ProductChoice::FromSet;
    // The progress total is the set size for a set choice, otherwise the product table's record
    // count; with a total of 0 no panel is started or closed.
    const int total = fromSet ? int(params.setCodes.size()) : product.recordCount();
    if (total > 0 && progress)
        progress->StartPanel(params.siteName, params.farmName, QString(), QString(),
                             QStringLiteral("กำลังรวบรวมข้อมูลการเบิกปัจจัยการผลิต   กรุณารอสักครู่...."),
                             total);
    auto take = [&] {
        if (int(result.lines.size()) >= MaxLines)
            return;
        ProductLine line = lineOf(product, scale);
        addWithdrawals(withdrawals, params, line, result);
        result.lines.push_back(line);
    };
    if (fromSet) {
        int position = 0;
        for (const int code : params.setCodes) {
            ++position;
            // A code not found in the product table is skipped but still counts as a progress
            // step; the set's order is kept, as no sort follows.
            if (product.locate(fld::ProdCode, {code}))
                take();
            if (progress)
                progress->UpdatePanel(params.siteName, params.farmName, QString(),
                                      QString::number(code), position);
        }
        // The set walk is never interrupted; cancellation is read once, after the last code.
        result.cancelled = progress && progress->Cancelled();
    } else {
        int position = 0;
        for (product.first(); !product.eof(); product.next()) {
            ++position;
            // Outside a set, a product needs a nonzero Deleted field and a stock class; for any
            // choice but All, the withdrawal table must also report records at that point.
            const bool qualifies =
                product.fieldByName(fld::Deleted).asInteger() != 0 &&
                keptInStock(product.fieldByName(fld::ProdClass).asInteger()) &&
                (params.choice == ProductChoice::All || withdrawals.recordCount() > 0);
            if (qualifies)
                take();
            if (progress) {
                progress->UpdatePanel(
                    params.siteName, params.farmName, QString(),
                    QString::number(product.fieldByName(fld::ProdCode).asInteger()), position);
                if (progress->Cancelled()) {
                    result.cancelled = true;
                    // A cancel stops the walk, and the lines taken so far stay in the result.
                    break;
                }
            }
        }
        // By code, the lines are stable-sorted on product code; by name, they keep the product
        // table's walk order.
        if (!params.byName)
            std::stable_sort(
                result.lines.begin(), result.lines.end(),
                [](const ProductLine &a, const ProductLine &b) { return a.prodCode < b.prodCode; });
    }
    if (progress && total > 0)
        progress->ClosePanel();
    return result;
}

} // namespace cashreports
