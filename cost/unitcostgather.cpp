// Gathering the rows of a unit or section, depreciation and the final computation.
#include "cost/unitcostproc.h"

#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace cost::UcostProc {

namespace {

using farmdata::UnitType;
namespace ProductClass = farmtables::ProductClass;
using Section = stock::TCostData;

// Where a row of the gathered units goes.
enum class Dest { None, Own, Office, FeedHouse };

// The units a block gathers and how their rows are routed: a section takes its units, the
// office and the feed house (the office first); a unit takes itself first.
class Gathering {
public:
    // For a section, m_units collects every farm unit whose type the section takes. For a single
    // unit it stays empty, and ownsRow and destOf compare against the record's own unit number
    // instead.
    Gathering(Run &run, StageBlock &block, bool section)
        : m_run(run), m_block(block), m_r(block.Record), m_section(section),
          m_n(run.def.PeriodCount)
    {
        if (section)
            for (const CostUnit &u : run.farm.units)
                if (stock::TCostData::SectionTakesUnitType(m_r.StageType, u.UnitType))
                    m_units.push_back(u.UnitNumber);
    }

    // A section checks membership first, so an office or feed house outside the section's units
    // gets None. A unit checks itself first, so when the unit is itself the office or feed house,
    // its rows are booked as Own rather than as overhead.
    Dest destOf(int unit) const
    {
        const UcostState &def = m_run.def;
        if (m_section) {
            if (std::find(m_units.begin(), m_units.end(), unit) == m_units.end())
                return Dest::None;
            if (unit == def.OfficeUnitNumber)
                return Dest::Office;
            if (unit == def.FeedHouseUnitNumber)
                return Dest::FeedHouse;
            return Dest::Own;
        }
        if (unit == m_r.UnitNumber)
            return Dest::Own;
        if (unit == def.OfficeUnitNumber)
            return Dest::Office;
        if (unit == def.FeedHouseUnitNumber)
            return Dest::FeedHouse;
        return Dest::None;
    }
    // For a section, this is any row of its gathered units, including the office and feed house
    // when the section takes them. For a unit, it is only rows carrying the record's own unit
    // number.
    bool ownsRow(int unit) const
    {
        if (m_section)
            return std::find(m_units.begin(), m_units.end(), unit) != m_units.end();
        return unit == m_r.UnitNumber;
    }

    // Each row of the block's data window, with the columns whose window holds it; false
    // when Esc stopped the walk.
    template <typename Row, typename Book>
    bool walk(const std::vector<Row> &rows, const QString &message, Book book)
    {
        const PeriodRecord &p = m_r.Periods;
        // The rows must be sorted ascending by Date. The binary searches cut one slice from the
        // first window start to the last period's end. Every period shares one lag and runs in
        // date order, so that slice covers every column's window.
        const auto from = std::lower_bound(rows.begin(), rows.end(), p.WindowStart[1],
                                           [](const Row &r, double d) { return r.Date < d; });
        const auto to = std::upper_bound(from, rows.end(), p.EndDate[size_t(m_n)],
                                         [](double d, const Row &r) { return d < r.Date; });
        // The progress total is the size of the date slice, not of the whole row list.
        m_run.services.Start(message, int(to - from));
        int done = 0;
        for (auto it = from; it != to; ++it) {
            // Progress is reported and Esc checked only once every 256 rows, when the low eight
            // bits of done are zero.
            if ((++done & 255) == 0) {
                m_run.services.Step(done);
                if (m_run.services.Cancelled())
                    return false;
            }
            // Windows overlap when the lag is longer than a period, so one row can be booked into
            // several columns. For example, with a 140-day lag and 30-day periods each window
            // spans 169 days, so a date falls into five or six of them.
            for (int k = 1; k <= m_n; ++k)
                if (p.WindowStart[size_t(k)] <= it->Date && it->Date <= p.EndDate[size_t(k)])
                    book(*it, size_t(k));
        }
        m_run.services.Step(done);
        // The last partial batch of rows is checked here, so an Esc pressed during it still
        // returns false.
        return !m_run.services.Cancelled();
    }

    CostLineTable &t() { return m_block.Lines; }
    const StageRecord &record() const { return m_r; }
    const std::vector<int> &units() const { return m_units; }
    bool section() const { return m_section; }
    int n() const { return m_n; }
    Run &run() { return m_run; }

private:
    Run &m_run;
    StageBlock &m_block;
    const StageRecord &m_r;
    bool m_section;
    int m_n;
    std::vector<int> m_units;
};

bool addFeedProduced(Gathering &g)
{
    // Every mix row in the window is counted, with no unit filter. FeedProduced therefore holds
    // the feed house's whole output, which FinishCostTable divides the feed taken by.
    return g.walk(g.run().farm.mixes, QStringLiteral("กำลังนับกิโลกรัมอาหารที่โรงอาหารผลิตได้ครับ...."),
                  [&](const MixRow &row, size_t k) { g.t()[Line::FeedProduced][k] += row.Amount; });
}

bool addOutputSent(Gathering &g)
{
    const QString message = g.section() ? QStringLiteral("กำลังเก็บข้อมูลผลผลิตอยู่ครับ....")
                                        : QStringLiteral("กำลังเก็บข้อมูลการโอนย้ายผลผลิตอยู่ครับ....");
    // Only transfers of the record's main class, Classes[0], count as output. Transfers of any
    // other class are ignored.
    const int main = g.record().Classes[0];
    return g.walk(g.run().farm.sends, message, [&](const SendRow &row, size_t k) {
        if (!g.ownsRow(row.SendUnit))
            return;
        const CostProduct *product = g.run().farm.product(row.ProdCode);
        if (!product || product->ProdClass != main)
            return;
        // Transfers add heads and weight but no value; OutputValue is booked only from sales in
        // addSales.
        g.t()[Line::OutputHead][k] += row.Amount;
        g.t()[Line::OutputWeight][k] += row.PerAmount;
    });
}

bool addSales(Gathering &g)
{
    const StageRecord &r = g.record();
    return g.walk(g.run().farm.sales, QStringLiteral("กำลังเก็บข้อมูลการขายอยู่ครับ...."),
                  [&](const InputRow &row, size_t k) {
                      CostLineTable &t = g.t();
                      // An office sale lowers office costs by this record's share only. A feed
                      // house sale lowers feed house costs in full, because that cost is split
                      // later by the feed this record took.
                      switch (g.destOf(row.Unit)) {
                      case Dest::None:
                          return;
                      case Dest::Office:
                          t[Line::OfficeCosts][k] -= row.TotalValue * r.Share[k];
                          return;
                      case Dest::FeedHouse:
                          t[Line::FeedHouseCosts][k] -= row.TotalValue;
                          return;
                      case Dest::Own:
                          break;
                      }
                      const CostProduct *product = g.run().farm.product(row.ProdCode);
                      // A sale with an unknown product code is dropped after the overhead cases,
                      // so overhead sales are booked even without a known product.
                      if (!product)
                          return;
                      const int cls = product->ProdClass;
                      // The branches are tried in order: main class, then the record's other
                      // classes, then culled boars and culled sows. A class matching none is
                      // ignored.
                      if (cls == r.Classes[0]) {
                          t[Line::OutputHead][k] += row.Amount;
                          t[Line::OutputWeight][k] += row.PerAmount;
                          t[Line::OutputValue][k] += row.TotalValue;
                      } else if (ClassInList(cls, r)) {
                          // Semen early sales are counted by PerAmount; every other class is
                          // counted by head (Amount).
                          t[Line::EarlySalesCount][k] +=
                              cls == ProductClass::Semen ? row.PerAmount : row.Amount;
                          t[Line::EarlySalesValue][k] += row.TotalValue;
                      } else if (cls == ProductClass::CulledBoar) {
                          // The culled boar and sow lines are read back by
                          // addBreedingStockDepreciation to price breeders.
                          t[Line::CulledBoarsSold][k] += row.Amount;
                          t[Line::CulledBoarsSoldWeight][k] += row.PerAmount;
                          t[Line::CulledBoarsValue][k] += row.TotalValue;
                      } else if (cls == ProductClass::CulledSow) {
                          t[Line::CulledSowsSold][k] += row.Amount;
                          t[Line::CulledSowsSoldWeight][k] += row.PerAmount;
                          t[Line::CulledSowsValue][k] += row.TotalValue;
                      }
                  });
}

// Purchases, withdrawals and returns. A return is booked negative once: its value is priced
// from the row as recorded and only then taken negative.
bool addInputs(Gathering &g, const std::vector<InputRow> &rows, const QString &message, double sign)
{
    const StageRecord &r = g.record();
    const int priceType = g.run().def.PriceType;
    return g.walk(rows, message, [&](const InputRow &row, size_t k) {
        const Dest dest = g.destOf(row.Unit);
        if (dest == Dest::None)
            return;
        const CostProduct *product = g.run().farm.product(row.ProdCode);
        if (!product)
            return;
        CostLineTable &t = g.t();
        if (dest == Dest::Own) {
            // The value comes from OwnInputValue with the product class. AddClassAmount then
            // spreads value, PerAmount and Amount onto that class's lines, with sign (-1 for
            // returns) applied to all three.
            const double value = OwnInputValue(priceType, product->ProdClass, product->StdPrice,
                                               row.TotalValue, row.PerAmount);
            AddClassAmount(product->ProdClass, int(k), t, sign * value, sign * row.PerAmount,
                           sign * row.Amount);
            return;
        }
        // Overhead inputs ignore the product class. Office inputs are scaled by the record's
        // share, and feed house inputs go in full.
        const double value =
            sign * ServiceInputValue(priceType, product->StdPrice, row.TotalValue, row.PerAmount);
        if (dest == Dest::Office)
            t[Line::OfficeCosts][k] += value * r.Share[k];
        else
            t[Line::FeedHouseCosts][k] += value;
    });
}

bool addPayments(Gathering &g)
{
    const StageRecord &r = g.record();
    const PeriodRecord &p = r.Periods;
    const int n = g.n();
    Run &run = g.run();
    const auto &rows = run.farm.payments;
    // Only the upper end is cut. A payment dated before the first window can still run into it, so
    // the scan starts at the first row.
    const auto to = std::upper_bound(rows.begin(), rows.end(), p.EndDate[size_t(n)],
                                     [](double d, const PayRow &row) { return d < row.Date; });
    run.services.Start(QStringLiteral("กำลังเก็บข้อมูลการจ่ายอยู่ครับ...."), int(to - rows.begin()));
    int done = 0;
    for (auto it = rows.begin(); it != to; ++it) {
        if ((++done & 255) == 0) {
            run.services.Step(done);
            if (cancelled(run))
                return false;
        }
        const Dest dest = g.destOf(it->Unit);
        if (dest == Dest::None)
            continue;
        // A payment ending before it starts counts as a payment of its own day.
        const double end = std::max(it->End, it->Date);
        for (int k = 1; k <= n; ++k) {
            const auto c = size_t(k);
            if (it->Date > p.EndDate[c] || end < p.WindowStart[c])
                continue;
            const double from = std::max(p.WindowStart[c], it->Date);
            const double until = std::min(p.EndDate[c], end);
            // A payment is spread evenly over its days. For example, a payment covering days 100
            // to 129 for 300, against a window of 110 to 200, has 20 of its 30 days inside, so 200
            // is booked.
            const double part = (until - from + 1) / (end - it->Date + 1) * it->Amount;
            if (dest == Dest::Office)
                g.t()[Line::OfficeCosts][c] += part * r.Share[c];
            else if (dest == Dest::FeedHouse)
                g.t()[Line::FeedHouseCosts][c] += part;
            else
                AddPayAmount(it->PayClass, k, g.t(), part);
        }
    }
    return !cancelled(run);
}

// The depreciation of each piece of equipment of one unit is added to one line in every column,
// scaled by share when one is given. With positiveLife, equipment whose end (sale date, else
// install date plus DeprePeriod years) is not after the install date is skipped.
void addEquipmentOf(const CostFarm &farm, int unitNumber, const PeriodRecord &p, int n,
                    CostLineTable &t, int line, const std::array<double, TableColumns> *share,
                    bool positiveLife)
{
    for (const CostEquipment &e : farm.equipment) {
        if (e.UnitNumber != unitNumber)
            continue;
        if (positiveLife) {
            const double end = e.DateSold != 0 ? e.DateSold : e.InstallDate + e.DeprePeriod * 365.0;
            if (!(end - e.InstallDate > 0))
                continue;
        }
        for (int k = 1; k <= n; ++k)
            t[size_t(line)][size_t(k)] +=
                EquipmentDepreciation(e, p, k) * (share ? (*share)[size_t(k)] : 1.0);
    }
}

bool addEquipmentDepreciation(Gathering &g)
{
    Run &run = g.run();
    const StageRecord &r = g.record();
    if (!g.section()) {
        // A unit books its own equipment only when its number resolves to a farm unit.
        if (run.farm.unit(r.UnitNumber))
            addEquipmentOf(run.farm, r.UnitNumber, r.Periods, g.n(), g.t(), Line::HouseDepreciation,
                           nullptr, false);
        return !cancelled(run);
    }
    run.services.Start(QStringLiteral("กำลังเก็บข้อมูลค่าเสื่อมอุปกรณ์โรงเรือนอยู่ครับ...."),
                       int(g.units().size()));
    int done = 0;
    for (int unit : g.units()) {
        const int type = run.farm.UnitTypeOf(unit);
        // Office and feed house equipment is left to addServiceDepreciation, which books it on its
        // own lines.
        if (type != int(UnitType::Office) && type != int(UnitType::FeedHouse))
            addEquipmentOf(run.farm, unit, r.Periods, g.n(), g.t(), Line::HouseDepreciation,
                           nullptr, false);
        run.services.Step(++done);
        if (cancelled(run))
            return false;
    }
    return true;
}

bool addServiceDepreciation(Gathering &g)
{
    Run &run = g.run();
    const StageRecord &r = g.record();
    run.services.Start(QStringLiteral("กำลังเก็บข้อมูลค่าเสื่อมโรงอาหารครับ...."), 2);
    // This finds the first unit of a type. In a section, only the units it gathers are searched,
    // so a section that does not take the feed house or office books no depreciation for it.
    auto first = [&](int type) -> const CostUnit * {
        for (const CostUnit &u : run.farm.units)
            if (u.UnitType == type && (!g.section() || g.ownsRow(u.UnitNumber)))
                return &u;
        return nullptr;
    };
    if (const CostUnit *feed = first(int(UnitType::FeedHouse)))
        addEquipmentOf(run.farm, feed->UnitNumber, r.Periods, g.n(), g.t(),
                       Line::FeedHouseDepreciation, nullptr, true);
    // Office depreciation is scaled by the record's share. Feed house depreciation goes in full
    // and is split later in FinishCostTable by the feed taken.
    if (const CostUnit *office = first(int(UnitType::Office)))
        addEquipmentOf(run.farm, office->UnitNumber, r.Periods, g.n(), g.t(),
                       Line::OfficeDepreciation, &r.Share, true);
    return !cancelled(run);
}

bool addBreedingStockDepreciation(Gathering &g)
{
    Run &run = g.run();
    UcostState &def = run.def;
    const StageRecord &r = g.record();
    const int n = g.n();
    CostLineTable &t = g.t();
    // Only the weaning and semen sections, and units of a breeding type, get breeder depreciation;
    // every other record returns at once.
    if (g.section()
            ? (r.StageType != Section::WeaningSection && r.StageType != Section::SemenSection)
            : !farmdata::isBreedingUnitType(r.UnitType))
        return true;
    // Without fixed rates, depreciation comes from culls. The culled sows' value per weight prices
    // the incoming gilts: culls worth 30000 over 1000 weight give 30, so 200 weight of gilts is
    // worth 6000. EarlySalesValue then gains 24000, and with 10000 of gilt cost, SowDepreciation
    // gains 4000.
    if (!def.FixedBreederDepreciation) {
        for (int k = 1; k <= n; ++k) {
            const auto c = size_t(k);
            const double sowPrice =
                t[Line::CulledSowsSoldWeight][c] > 0
                    ? t[Line::CulledSowsValue][c] / t[Line::CulledSowsSoldWeight][c]
                    : 0;
            const double gilts = t[Line::GiltsWeight][c] * sowPrice;
            t[Line::EarlySalesValue][c] += t[Line::CulledSowsValue][c] - gilts;
            // Only a positive difference is booked; gilts worth more than they cost add no
            // depreciation.
            if (t[Line::GiltsInCost][c] + t[Line::GiltsBoughtCost][c] - gilts > 0)
                t[Line::SowDepreciation][c] +=
                    t[Line::GiltsInCost][c] + t[Line::GiltsBoughtCost][c] - gilts;
            const double boarPrice =
                t[Line::CulledBoarsSoldWeight][c] > 0
                    ? t[Line::CulledBoarsValue][c] / t[Line::CulledBoarsSoldWeight][c]
                    : 0;
            // Boars are handled the same way, but only bought boars are priced at the culled
            // boars' value per weight.
            const double boars = t[Line::BoarsBoughtWeight][c] * boarPrice;
            t[Line::EarlySalesValue][c] += t[Line::CulledBoarsValue][c] - boars;
            if (t[Line::BoarsBoughtCost][c] - boars > 0)
                t[Line::BoarDepreciation][c] += t[Line::BoarsBoughtCost][c] - boars;
        }
        return true;
    }
    // The breeding units: a section's of types 52 to 55, or the unit itself.
    std::vector<const CostUnit *> breeders;
    if (g.section()) {
        for (int unit : g.units())
            if (const CostUnit *u = run.farm.unit(unit);
                u && farmdata::isBreedingUnitType(u->UnitType))
                breeders.push_back(u);
    } else {
        breeders.push_back(run.farm.unit(r.UnitNumber)); // nullptr: the farm's own parameters
    }
    // params starts with the farm-level parameters, so the culled-value loop below has values even
    // when no breeding unit was found. Otherwise it ends up holding the last unit's parameters.
    farmdata::HerdParams params = run.services.UnitParams(nullptr);
    for (const CostUnit *unit : breeders) {
        params = run.services.UnitParams(unit);
        FixBreederDefaults(params);
        const farmdata::BreederSection &b = params.Breeder;
        run.services.Start(g.section() ? QStringLiteral("กำลังคำนวณค่าเสื่อมพันธุ์ในโรงเรือน  ") +
                                             (unit ? unit->UnitName : QString()) +
                                             QStringLiteral("  อยู่ครับ....")
                                       : QStringLiteral("กำลังคำนวณค่าเสื่อมพันธุ์ในแต่ละช่วงเวลาอยู่ครับ...."),
                           n);
        // The counts are reset for each unit. Column n+1 accumulates the sum of that unit's period
        // counts.
        def.SowCounts = {};
        def.BoarCounts = {};
        for (int k = 1; k <= n; ++k) {
            const auto c = size_t(k);
            // With no unit, as when the record's number is not found, the counts stay zero and no
            // fixed depreciation is added.
            if (unit) {
                const farmtables::TCheckPigRec pigs =
                    run.services.PigCount(*unit, r.Periods.EndDate[c]);
                def.SowCounts[c] = pigs.Sow;
                def.BoarCounts[c] = pigs.Boar;
            }
            def.SowCounts[size_t(n + 1)] += def.SowCounts[c];
            def.BoarCounts[size_t(n + 1)] += def.BoarCounts[c];
            run.services.Step(k);
            if (cancelled(run))
                return false;
        }
        for (int k = 1; k <= n; ++k) {
            const auto c = size_t(k);
            // Fixed depreciation is charged per animal-day. With the defaults (sow 5000 in, 2500
            // out, 2 years), it is 2500/730 per sow per day, so 100 sows over 30 days give about
            // 10274.
            const double days = r.Periods.EndDate[c] - r.Periods.WindowStart[c] + 1;
            t[Line::SowDepreciation][c] +=
                (b.SowInValue - b.SowOutValue) / (b.SowPeriod * 365.0) * days * def.SowCounts[c];
            t[Line::BoarDepreciation][c] += (b.BoarInValue - b.BoarOutValue) /
                                            (b.BoarPeriod * 365.0) * days * def.BoarCounts[c];
        }
    }
    // Early sales gain the culled value above the out value per head. For example, 10 culled sows
    // sold for 30000, at an out value of 2500, add 5000.
    for (int k = 1; k <= n; ++k) {
        const auto c = size_t(k);
        t[Line::EarlySalesValue][c] += (t[Line::CulledSowsValue][c] -
                                        t[Line::CulledSowsSold][c] * params.Breeder.SowOutValue) +
                                       (t[Line::CulledBoarsValue][c] -
                                        t[Line::CulledBoarsSold][c] * params.Breeder.BoarOutValue);
    }
    return true;
}

// The steps of a gathering in their order; false when Esc stopped one.
bool gather(Run &run, StageBlock &block, bool section)
{
    Gathering g(run, block, section);
    const CostFarm &farm = run.farm;
    const auto purchases = [&] {
        return addInputs(g, farm.purchases, QStringLiteral("กำลังเก็บข้อมูลการซื้ออยู่ครับ...."), 1);
    };
    using Step = std::function<bool()>;
    // The steps run in a fixed order. Breeding stock depreciation comes last because it reads the
    // culled sales and gilt and boar lines that earlier steps booked. A section books sales before
    // purchases, while a unit books purchases before sales.
    std::vector<Step> steps{[&] { return addFeedProduced(g); }, [&] { return addOutputSent(g); }};
    if (section) {
        steps.push_back([&] { return addSales(g); });
        steps.push_back(purchases);
    } else {
        steps.push_back(purchases);
        steps.push_back([&] { return addSales(g); });
    }
    steps.push_back([&] {
        return addInputs(g, farm.withdrawals,
                         QStringLiteral("กำลังเก็บข้อมูลการเบิกปัจจัยการผลิตอยู่ครับ...."), 1);
    });
    steps.push_back([&] {
        return addInputs(g, farm.returns, QStringLiteral("กำลังเก็บข้อมูลการส่งคืนปัจจัยการผลิตอยู่ครับ...."),
                         -1);
    });
    steps.push_back([&] { return addPayments(g); });
    steps.push_back([&] { return addEquipmentDepreciation(g); });
    steps.push_back([&] { return addServiceDepreciation(g); });
    steps.push_back([&] { return addBreedingStockDepreciation(g); });
    // Esc is checked before every step. A step returning false stops the rest and skips
    // FinishCostTable.
    for (const Step &step : steps)
        if (cancelled(run) || !step())
            return false;
    if (cancelled(run))
        return false;
    FinishCostTable(run.def, block, section);
    return true;
}

} // namespace

double EquipmentDepreciation(const CostEquipment &e, const PeriodRecord &p, int k)
{
    const double end = e.DateSold != 0 ? e.DateSold : e.InstallDate + e.DeprePeriod * 365.0;
    // An end before the install date has no span to spread over.
    if (end < e.InstallDate)
        return 0;
    const auto c = size_t(k);
    // Equipment installed after the period ends, or ended before its window starts, adds nothing.
    if (e.InstallDate > p.EndDate[c] || end < p.WindowStart[c])
        return 0;
    const double from = std::max(p.WindowStart[c], e.InstallDate);
    const double to = std::min(p.EndDate[c], end);
    // The net value is spread per day. For example, 36600 installed on day 0 with a one-year
    // period ends on day 365, a 366-day span, which is 100 a day; a 30-day overlap gets 3000.
    return (e.InitialValue - e.ValueSold) / (end - e.InstallDate + 1) * (to - from + 1);
}

void FixBreederDefaults(farmdata::HerdParams &params)
{
    farmdata::BreederSection &b = params.Breeder;
    if (!(b.BoarInValue > 0))
        b.BoarInValue = 20000;
    if (!(b.BoarPeriod > 0))
        b.BoarPeriod = 3;
    // An out value must be positive and below the in value. For example, a boar at 20000 in and
    // 25000 out gets an out value of 2000.
    if (!(b.BoarOutValue > 0) || b.BoarOutValue >= b.BoarInValue)
        b.BoarOutValue = b.BoarInValue / 10;
    if (!(b.SowInValue > 0))
        b.SowInValue = 5000;
    if (!(b.SowPeriod > 0))
        b.SowPeriod = 2;
    if (!(b.SowOutValue > 0) || b.SowOutValue >= b.SowInValue)
        b.SowOutValue = b.SowInValue / 2;
}

void FinishCostTable(const UcostState &def, StageBlock &block, bool section)
{
    CostLineTable &t = block.Lines;
    const StageRecord &r = block.Record;
    const PeriodRecord &p = r.Periods;
    const int n = def.PeriodCount;
    const bool depreciation = def.WithDepreciation;
    for (int k = 1; k <= n; ++k) {
        const auto c = size_t(k);
        // Turning depreciation off zeroes only the house, sow and boar lines here. Feed house and
        // office depreciation are left out by the feedCost and OfficeShare choices below.
        if (!depreciation)
            t[Line::HouseDepreciation][c] = t[Line::SowDepreciation][c] =
                t[Line::BoarDepreciation][c] = 0;
        const double feedCost = depreciation
                                    ? t[Line::FeedHouseCosts][c] + t[Line::FeedHouseDepreciation][c]
                                    : t[Line::FeedHouseCosts][c];
        // The feed house cost is shared by the feed taken. For example, 2000 kg taken out of 10000
        // kg produced gives 20% of the feed house cost; with nothing taken, the share is zero.
        t[Line::FeedHouseShare][c] =
            t[Line::MixedFeedTaken][c] > 0
                ? (t[Line::FeedProduced][c] > 0
                       ? t[Line::MixedFeedTaken][c] / t[Line::FeedProduced][c]
                       : 0) *
                      feedCost
                : 0;
        t[Line::OfficeShare][c] = depreciation
                                      ? t[Line::OfficeCosts][c] + t[Line::OfficeDepreciation][c]
                                      : t[Line::OfficeCosts][c];
        const double window = p.EndDate[c] - p.WindowStart[c] + 1;
        const double days = p.EndDate[c] - p.StartDate[c] + 1;
        // Lines gathered over a window longer than the period are scaled down to the period's
        // days. For example, a 169-day window for a 30-day period multiplies each line by 30/169.
        // With a lag of 1, the two are equal and nothing changes.
        if (window > 0 && window != days)
            for (int line = 0; line <= Line::OutputValue; ++line)
                t[size_t(line)][c] = t[size_t(line)][c] / window * days;
        // The cost lines (an expense statement also counts the gilts and boars bought).
        double total = 0;
        for (int line = def.ExpenseMode ? Line::GiltsInCost : Line::SemenInCost;
             line <= Line::OtherPayments; ++line)
            total += t[size_t(line)][c];
        // This is +=, so any TotalCost already on the line is kept and the period's cost lines are
        // added to it.
        t[Line::TotalCost][c] += total;
        t[Line::NetCost][c] = t[Line::TotalCost][c] - t[Line::EarlySalesValue][c];
    }
    // The total column is the plain sum of the period columns, for lines up to OutputValue only.
    const auto totalColumn = size_t(n + 1);
    for (int line = 0; line <= Line::OutputValue; ++line) {
        double sum = 0;
        for (int k = 1; k <= n; ++k)
            sum += t[size_t(line)][size_t(k)];
        t[size_t(line)][totalColumn] = sum;
    }
    bool perHead, perUnit;
    if (section) {
        // Every section counts heads but the semen section, which counts doses.
        perUnit =
            r.StageType >= Section::WeaningSection && r.StageType <= Section::ReplacementSection;
        perHead = perUnit && r.StageType != Section::SemenSection;
    } else {
        const int type = r.UnitType;
        // Pig houses count heads; the boar unit doses, the feed house kilograms.
        perHead = type == int(UnitType::Sow) ||
                  (type >= int(UnitType::Nursery) && type <= int(UnitType::SaleHouse));
        perUnit = perHead || type == int(UnitType::Boar) || type == int(UnitType::FeedHouse);
    }
    // The loop runs through the total column too. Where output is zero, the cost per head or per
    // weight is left as it was.
    for (size_t c = 1; c <= totalColumn; ++c) {
        if (perHead && t[Line::OutputHead][c] > 0)
            t[Line::CostPerHead][c] = t[Line::NetCost][c] / t[Line::OutputHead][c];
        if (perUnit && t[Line::OutputWeight][c] > 0)
            t[Line::CostPerWeight][c] = t[Line::NetCost][c] / t[Line::OutputWeight][c];
    }
}

void PassUnitCosts(const CostLineTable &t, StageRecord &r, int n)
{
    // A boar unit or semen section passes on its cost per weight; every other record passes on its
    // cost per head. Downstream records read it back in AddTransfersIn.
    const size_t line = r.UnitType == int(UnitType::Boar) || r.StageType == Section::SemenSection
                            ? Line::CostPerWeight
                            : Line::CostPerHead;
    for (int k = 1; k <= n; ++k)
        r.Transfers[size_t(k)].UnitCost = t[line][size_t(k)];
}

void AddTransfersIn(const StageRecord &up, CostLineTable &t, int n)
{
    // Each upstream record adds its transfer count times its unit cost onto the matching "in"
    // lines. A replacement section also adds the gilts' weight, which culled-based breeder
    // depreciation reads. Other stage types add nothing.
    for (int k = 1; k <= n; ++k) {
        const auto c = size_t(k);
        const TransferSlot &s = up.Transfers[c];
        switch (up.StageType) {
        case Section::WeaningSection:
            t[Line::WeanersIn][c] += s.Count;
            t[Line::WeanersInCost][c] += s.Count * s.UnitCost;
            break;
        case Section::NurserySection:
            t[Line::NurseryPigsIn][c] += s.Count;
            t[Line::NurseryPigsInCost][c] += s.Count * s.UnitCost;
            break;
        case Section::FinishingSection:
            t[Line::FinishersIn][c] += s.Count;
            t[Line::FinishersInCost][c] += s.Count * s.UnitCost;
            break;
        case Section::SemenSection:
            t[Line::SemenIn][c] += s.Quantity;
            t[Line::SemenInCost][c] += s.Quantity * s.UnitCost;
            break;
        case Section::ReplacementSection:
            t[Line::GiltsIn][c] += s.Count;
            t[Line::GiltsWeight][c] += s.Quantity;
            t[Line::GiltsInCost][c] += s.Count * s.UnitCost;
            break;
        default:
            break;
        }
    }
}

void GatherSection(Run &run, StageBlock &block)
{
    if (cancelled(run))
        return;
    // Unit costs are passed on only after a complete, uncancelled gathering, so downstream
    // sections never read half-built costs.
    if (gather(run, block, true) && !cancelled(run))
        PassUnitCosts(block.Lines, block.Record, run.def.PeriodCount);
}

void GatherUnit(Run &run, StageBlock &block)
{
    // A unit passes no costs downstream; it only gathers and finishes its own table.
    if (!cancelled(run))
        gather(run, block, false);
}

} // namespace cost::UcostProc
