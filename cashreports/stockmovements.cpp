/*
 * Reads one product's movements over a period from the farm's movement tables. The constructor
 * prepares one read-only query per table, recording its event code and which columns exist, and
 * loads the set of units whose losses leave stock. Of then binds the product and period to each
 * prepared query in turn and turns the flat numeric result into StockEvents. Events come out
 * grouped by table in the order of the definition list, with stock counts last when they are asked
 * for.
 */
#include "cashreports/stockmovements.h"

#include "db/query.h"
#include "db/storage.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

#include <cmath>

namespace cashreports {

namespace fld = farmtables::fld;
namespace Ev = farmtables::StockCardEvent;

// Every query returns seven columns in a fixed order: day, amount, value, drawn value, delivered
// flag, for-stock flag and target unit. Columns a table lacks are the constants 0 or 1, so Of
// reads every source the same way.
struct StockMovements::Source {
    int event;
    db::Query query;
    Source(const QString &folder, int ev, const QString &file, const QString &amount,
           const QString &value, bool trade, bool unit)
        : event(ev), query(folder)
    {
        query.setReadOnly(true);
        const QString zero = QStringLiteral("0");
        const QString yes = QStringLiteral("1");
        // The index's own key expressions, so the (product, date) index serves the range.
        const db::TableDef def = farmtables::transacTableDef(farmtables::File::TranSac);
        const QString product = db::storage::keyExpression(*def.field(fld::ProdCode), false);
        const QString indexDay = db::storage::keyExpression(*def.field(fld::Date), false);
        const QString columns =
            QStringLiteral("select %1, %2, %3, %4, %5, %6, %7 from {%8} where ")
                .arg(trade ? farmtables::StockDaySql() : fld::Date, amount, value,
                     trade && ev == Ev::Sale ? fld::ValueDrawn : zero,
                     trade ? QStringLiteral("coalesce(%1, 0)").arg(fld::GetGoody) : yes,
                     trade ? QStringLiteral("coalesce(%1, 0)").arg(fld::GoInvt) : yes,
                     unit ? fld::TargetUnit : zero, file) +
            product + QStringLiteral(" = :product and ");
        if (trade) {
            // A purchase or sale moves stock on the day it was received or sent: one range of
            // its date index and one of its receipt index.
            const farmtables::StockDayRanges window =
                farmtables::StockDayRange(QStringLiteral(":after"), false, QStringLiteral(":upTo"));
            // The two ranges are joined with union all and sorted by the first column, the stock
            // day.
            query.prepare(columns + window.byDate + QStringLiteral(" union all ") + columns +
                          window.byReceipt + QStringLiteral(" order by 1"));
        } else {
            // Other tables use a half-open range on the indexed day. Example: days 45000 to 45030
            // bind after as 44999, which takes rows dated 45000 through 45030.
            query.prepare(columns + indexDay + QStringLiteral(" > :after and ") + indexDay +
                          QStringLiteral(" <= :upTo order by ") + product + QStringLiteral(", ") +
                          indexDay);
        }
    }
};

// m_after keeps the day before the first, so the exclusive lower bound still includes the first
// day.
StockMovements::StockMovements(const QString &farmFolder, const QString &siteFolder, int herdRef,
                               double firstDay, double lastDay)
    : m_after(firstDay - 1), m_upTo(lastDay)
{
    // Which units' losses leave stock, as the units stand for this run.
    for (const int unit : farmdata::StockLossUnits(siteFolder, herdRef).read())
        m_offices.insert(unit);
    namespace File = farmtables::File;
    struct Def {
        int event;
        const QString &file;
        const QString &amount;
        const QString &value;
        bool trade, unit;
    };
    // The order here is the order of events in Of's output. trade marks the two tables read by
    // stock day, and unit the three that carry a target unit; a count's amount is its TotalStdUnit
    // column.
    const Def defs[] = {
        {Ev::Purchase, File::Purchase, fld::PerAmount, fld::TotalValue, true, false},
        {Ev::Return, File::Return, fld::PerAmount, fld::TotalValue, false, true},
        {Ev::MixMade, File::MixHead, fld::Amount, fld::TotalValue, false, false},
        {Ev::Sale, File::Sold, fld::PerAmount, fld::TotalValue, true, false},
        {Ev::Withdrawal, File::TranSac, fld::PerAmount, fld::TotalValue, false, true},
        {Ev::Loss, File::Lost, fld::PerAmount, fld::TotalValue, false, true},
        {Ev::MixUsed, File::MixBody, fld::Amount, fld::TotalValue, false, false},
        {Ev::Count, File::CheckInv, fld::TotalStdUnit, fld::TotalValue, false, false},
    };
    for (const Def &d : defs)
        m_sources.push_back(std::make_unique<Source>(farmFolder, d.event, d.file, d.amount, d.value,
                                                     d.trade, d.unit));
}

StockMovements::~StockMovements() = default;

// The prepared queries are reused, so all three bound values are set again on each call.
std::vector<StockEvent> StockMovements::Of(int prodCode, bool counts)
{
    std::vector<StockEvent> events;
    for (const auto &source : m_sources) {
        if (source->event == Ev::Count && !counts)
            continue;
        db::Query &q = source->query;
        q.bindValue(QStringLiteral("product"), prodCode);
        q.bindValue(QStringLiteral("after"), m_after);
        q.bindValue(QStringLiteral("upTo"), m_upTo);
        // Numbers only, an empty field as 0.
        constexpr size_t Columns = 7;
        const std::vector<double> cells = q.execNumbers();
        const auto number = &db::Query::orZero;
        // Cells arrive row after row; a trailing run shorter than seven cells is ignored.
        for (size_t i = 0; i + Columns <= cells.size(); i += Columns) {
            const double *c = &cells[i];
            StockEvent e;
            e.event = source->event;
            e.date = number(c[0]);
            e.amount = number(c[1]);
            e.value = number(c[2]);
            e.valueDrawn = number(c[3]);
            // drawnStored tests the raw cell before orZero, so only a drawn value actually present
            // counts as stored; sources other than sales select the constant 0, which counts as
            // present.
            e.drawnStored = !std::isnan(c[3]);
            e.getGoody = number(c[4]) != 0;
            e.goInvt = number(c[5]) != 0;
            e.targetUnit = int(number(c[6]));
            // A loss away from the office is a record only: it does not move stock.
            if (e.event == Ev::Loss)
                e.goInvt = m_offices.contains(e.targetUnit);
            events.push_back(e);
        }
    }
    return events;
}

} // namespace cashreports
