/*
 * Builds the data of the stock card report. It picks the products, then writes each one's head row
 * and its opening plus period events into the head and body work tables inside one transaction. It
 * then reads the body back through its product, date and event index into one StockCardProduct per
 * product. StockCardFigures folds those events into running figures for the writer, and
 * StockCardLinePrints decides which lines are shown. The work tables are emptied before gathering
 * and again by a guard on every exit after the open check, so each run starts and ends with no
 * rows.
 */
#include "cashreports/stockcardcollector.h"

#include "cashreports/reportdata.h"
#include "db/query.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

#include <QSet>

#include <cmath>

#include <vector>

namespace cashreports {

namespace fld = farmtables::fld;

namespace {

// Maps each unit number in the site folder's unit-name table to its name, read-only; if a number
// appears twice the later row wins, since QHash::insert replaces.
QHash<int, QString> siteUnitNames(const QString &siteFolder)
{
    namespace U = farmdata::UnitNameFields;
    QHash<int, QString> names;
    db::Query q(siteFolder);
    q.setReadOnly(true);
    for (const QVariantList &row :
         q.selectAll(QStringLiteral("select %1, %2 from {%3}")
                         .arg(U::UnitNumber, U::UnitName, farmtables::File::UnitName)))
        names.insert(row.value(0).toInt(), row.value(1).toString());
    return names;
}

// Writes one head row per product, cutting the name to 30 characters and the unit text to 10 to
// fit their fields.
void appendHead(db::Table &head, const StockProduct &p)
{
    head.append();
    head.fieldByName(fld::ProdCode).setAsInteger(p.prodCode);
    head.fieldByName(fld::ProdName).setAsString(p.prodName.left(30));
    head.fieldByName(fld::ScaleName).setAsString(StockUnitText(p.scaleName).left(10));
    head.fieldByName(fld::IsWeight).setAsBoolean(p.isWeight);
    head.fieldByName(fld::IsVolume).setAsBoolean(p.isVolume);
    head.fieldByName(fld::StdUnit).setAsFloat(p.factor);
    head.post();
}

// Copies the event into a body row under the product code; drawnStored is not among the columns,
// so events read back from this table have it false.
void appendEvent(db::Table &body, int prodCode, const StockEvent &e)
{
    body.append();
    body.fieldByName(fld::ProdCode).setAsInteger(prodCode);
    body.fieldByName(fld::Date).setAsDateTime(e.date);
    body.fieldByName(fld::Event).setAsInteger(e.event);
    body.fieldByName(fld::Amount).setAsFloat(e.amount);
    body.fieldByName(fld::TotalValue).setAsFloat(e.value);
    // What a sale that moved stock drew; empty for the others.
    if (e.event == farmtables::StockCardEvent::Sale && e.moves())
        body.fieldByName(fld::ValueDrawn).setAsFloat(e.valueDrawn);
    body.fieldByName(fld::GetGoody).setAsBoolean(e.getGoody);
    body.fieldByName(fld::GoInvt).setAsBoolean(e.goInvt);
    body.fieldByName(fld::TargetUnit).setAsInteger(e.targetUnit);
    body.post();
}

// Empties each work table that is open and holds rows; a closed or already empty table is left
// untouched.
void emptyWorkTables(cashreports::TReportData &data)
{
    for (db::Table *t : {&data.StockCardHeadTB(), &data.StockCardBodyTB()})
        if (t->isOpen() && !t->isEmpty())
            t->emptyTable();
}

} // namespace

// Folds one event into the figures: an opening sets both opening and balance, a count replaces the
// balance outright, and a rule value moves only the balance. A movement that moves stock adds to
// received or issued and shifts the balance; other codes and non-moving events change nothing.
void StockCardFigures::apply(const StockEvent &e)
{
    namespace Ev = farmtables::StockCardEvent;
    switch (e.event) {
    case StockCardOpening:
        balance = opening = {e.amount, e.value};
        break;
    case Ev::Count:
        balance = {e.amount, e.value};
        break;
    case Ev::RuleValue:
        balance.quantity += e.amount;
        balance.value += e.value;
        break;
    default:
        if (!e.moves())
            break;
        if (e.incoming()) {
            balance.quantity += e.amount;
            balance.value += e.value;
            received.quantity += e.amount;
            received.value += e.value;
        } else if (e.outgoing()) {
            // For a sale with a stored drawn value this is that value, otherwise the event's own
            // value.
            const double value = e.valueOut();
            balance.quantity -= e.amount;
            balance.value -= value;
            issued.quantity += e.amount;
            issued.value += value;
        }
    }
}

// Whatever counts and rule values did to the balance beyond the movements. Example: opening 100 at
// 500, a purchase of 50 at 300, then a count of 140 at 770 gives a balance of 140/770 against
// 150/800 expected, so the adjustment is −10 quantity and −30 value.
StockCardFigures::Figures StockCardFigures::adjustment() const
{
    return {balance.quantity - (opening.quantity + received.quantity - issued.quantity),
            balance.value - (opening.value + received.value - issued.value)};
}

// Every event but a rule value prints. A rule value prints only if its quantity in the shown unit
// or its value reaches 0.005 in size, that is, if it would round to a nonzero two-decimal figure.
// Example: a quantity of 1e-17 with a value of 0.004 is hidden.
bool StockCardLinePrints(const StockEvent &e, bool weightOrVolume, double factor)
{
    if (e.event != farmtables::StockCardEvent::RuleValue)
        return true;
    return std::fabs(StockQuantityInUnit(e.amount, weightOrVolume, factor)) >= 0.005 ||
           std::fabs(e.value) >= 0.005;
}

StockCardResult CollectStockCard(core::GlobalContext &ctx, const StockReportParams &params,
                                 const reporting::KeepGoing &keepGoing)
{
    StockCardResult r;
    cashreports::TReportData data(ctx);
    // On an open failure the file is closed before the failure is raised.
    if (!data.OpenStockCardFile()) {
        data.CloseStockCardFile();
        data.RaiseLastFailure();
    }
    // Guard whose destructor empties and closes the work tables on every return, cancellation or
    // exception after this point; an error while emptying is swallowed so it never leaves the
    // destructor while another exception unwinds.
    struct Closer {
        cashreports::TReportData &data;
        ~Closer()
        {
            try {
                emptyWorkTables(data);
            } catch (...) {
                // the run's own failure is the one to report
            }
            data.CloseStockCardFile();
        }
    } closer{data};
    // Clears rows left by an earlier run, so the read-back sees only this run's events.
    emptyWorkTables(data);
    db::Table &head = data.StockCardHeadTB();
    db::Table &body = data.StockCardBodyTB();

    bool anyProduct = false;
    const std::vector<StockProduct> products =
        ChosenStockProducts(ctx.zqFarmFilePath, params, anyProduct);
    QSet<int> taken; // a set may name one product twice: its card is printed once
    // Pointers into products, which stays unchanged until the end; they fix the card order.
    std::vector<const StockProduct *> order;
    db::Transaction gathering; // the work rows in one write
    for (const StockProduct &p : products) {
        // A cancelled run returns before the commit with cancelled set; the guard still empties
        // the tables.
        if (!reporting::GoOn(keepGoing)) {
            r.cancelled = true;
            return r;
        }
        if (taken.contains(p.prodCode))
            continue;
        taken.insert(p.prodCode);
        appendHead(head, p);
        order.push_back(&p);
        stock::StockPeriod period;
        // A period that cannot be read leaves the product with its head row and no events, so it
        // still appears as an empty card.
        if (data.ReadStockPeriod(p.prodCode, params.firstDay, params.lastDay, period) < 0)
            continue;
        StockEvent first;
        first.event = StockCardOpening;
        // Dated the day before the period, so the index orders it ahead of every event of the
        // period.
        first.date = params.firstDay - 1;
        first.amount = period.opening.TotalStdUnit;
        first.value = period.opening.TotalValue;
        appendEvent(body, p.prodCode, first);
        // Its rows with what each took in or out, the counts, and the values the stock's rule
        // set that no row carries, each a line of its day: the card closes at the running row.
        for (const StockEvent &e : period.events)
            appendEvent(body, p.prodCode, e);
    }

    // Reached only after every product was gathered; a cancelled run never commits.
    gathering.commit();

    // Read back in product, date and event order.
    QHash<int, size_t> placeOf;
    // Cards are built in gathering order first, with placeOf mapping each code to its index, so
    // events read back in index order land on the right card.
    for (const StockProduct *p : order) {
        StockCardProduct card;
        card.prodCode = p->prodCode;
        card.prodName = p->prodName;
        card.unitName = StockUnitText(p->scaleName);
        card.weightOrVolume = p->isWeight || p->isVolume;
        card.factor = p->factor;
        placeOf.insert(card.prodCode, r.products.size());
        r.products.push_back(std::move(card));
    }
    body.setIndexName(farmtables::ind::ProdCodeDateEventInd);
    // Walking the body by product, date and event gives each card its events already sorted; rows
    // whose code was not taken are skipped.
    for (body.first(); !body.eof(); body.next()) {
        const auto place = placeOf.constFind(body.fieldByName(fld::ProdCode).asInteger());
        if (place == placeOf.cend())
            continue;
        StockEvent e;
        e.event = body.fieldByName(fld::Event).asInteger();
        e.date = body.fieldByName(fld::Date).asDateTime();
        e.amount = body.fieldByName(fld::Amount).asFloat();
        e.value = body.fieldByName(fld::TotalValue).asFloat();
        e.valueDrawn = body.fieldByName(fld::ValueDrawn).asFloat();
        e.getGoody = body.fieldByName(fld::GetGoody).asBoolean();
        e.goInvt = body.fieldByName(fld::GoInvt).asBoolean();
        e.targetUnit = body.fieldByName(fld::TargetUnit).asInteger();
        r.products[*place].events.push_back(e);
    }
    // Unit names come from the main file path, not the farm folder the products were read from.
    r.unitNames = siteUnitNames(ctx.zqMainFilePath);
    return r;
}

} // namespace cashreports
