/*
 * Builds the stock-summary lines for the chosen products. The product list comes first, and its
 * `listed` flag decides whether anything is read at all. The summary file is then opened once, and
 * each product's period is read. Its events are walked for the received and issued figures and the
 * reconciliation flag, and the adjustment is derived from the other figures. A scoped guard closes
 * the file on every return, including a cancel.
 */
#include "cashreports/sumstockcollector.h"

#include "cashreports/reportdata.h"
#include "cashreports/stockcardcollector.h"
#include "farmtables/farmtables.h"

namespace cashreports {

SumStockResult CollectSumStock(core::GlobalContext &ctx, const StockReportParams &params,
                               const reporting::KeepGoing &keepGoing)
{
    SumStockResult r;
    const std::vector<StockProduct> products =
        ChosenStockProducts(ctx.zqFarmFilePath, params, r.listed);
    // With no products the result stays empty and the summary file is never opened.
    if (!r.listed)
        return r;
    cashreports::TReportData data(ctx);
    if (!data.OpenSumStockFile())
        data.RaiseLastFailure();
    struct Closer {
        cashreports::TReportData &data;
        ~Closer() { data.CloseSumStockFile(); }
    } closer{data};
    // A set choice is never cancelled by Esc; every other choice checks before each product.
    const bool stoppable = params.choice != StockChoice::FromSet;
    for (const StockProduct &p : products) {
        if (stoppable && !reporting::GoOn(keepGoing)) {
            r.cancelled = true;
            return r;
        }
        stock::StockPeriod period;
        // A product whose period cannot be read gets no line and adds nothing to the totals.
        if (data.ReadStockPeriod(p.prodCode, params.firstDay, params.lastDay, period) < 0)
            continue;
        StockSummaryLine line;
        line.prodCode = p.prodCode;
        line.prodName = p.prodName.left(18);
        line.unitName = p.scaleName.left(5);
        line.factor = p.factor;
        line.weightOrVolume = p.isWeight || p.isVolume;
        line.opening = {period.opening.TotalStdUnit, period.opening.TotalValue};
        // Received and issued as the card adds them up.
        StockCardFigures walked;
        namespace Ev = farmtables::StockCardEvent;
        for (const StockEvent &e : period.events) {
            // One printing count or rule-value event is enough to mark the line reconciled; later
            // events cannot clear it.
            if (e.event == Ev::Count || e.event == Ev::RuleValue)
                line.reconciled =
                    line.reconciled || StockCardLinePrints(e, line.weightOrVolume, line.factor);
            walked.apply(e);
        }
        line.received = walked.received;
        line.issued = walked.issued;
        line.closing = {period.closing.TotalStdUnit, period.closing.TotalValue};
        // The adjustment is what the movements leave unexplained: opening 100, received 40, issued
        // 30 and closing 105 give 105 - 110 = -5.
        line.adjustment.quantity =
            line.closing.quantity -
            (line.opening.quantity + line.received.quantity - line.issued.quantity);
        line.adjustment.value =
            line.closing.value - (line.opening.value + line.received.value - line.issued.value);
        const StockFigures *parts[] = {&line.opening, &line.received, &line.issued,
                                       &line.adjustment, &line.closing};
        // Only values are totalled, in the order opening, received, issued, adjustment, closing,
        // which the writer's total row follows.
        for (int k = 0; k < 5; ++k)
            r.totals[k].value += parts[k]->value;
        r.lines.push_back(line);
    }
    return r;
}

} // namespace cashreports
