// The stock of a product and the pig count of a unit as at a date, checked against a plain
// recomputation by hand over a random movement history (fixed seed).
#include "db/bulkwriter.h"
#include "db/query.h"
#include "db/table.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/pigcount.h"
#include "stock/stockrule.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "farmdata/farmdata.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using namespace stock;
using namespace farmtables;

namespace {

using stocktest::Day;
// The history covers days 1 to Days after Day; the queries below reach a few days past either end,
// so dates before every row and after the last one are checked too.
constexpr int Days = 300;

// The seed is fixed, so each run writes the same history and draws the same query dates. between
// includes both bounds; chance(85) is true for 85 of the 100 values from 1 to 100.
struct Rng {
    std::mt19937 gen{20261213};
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(gen); }
    bool chance(int percent) { return between(1, 100) <= percent; }
};

// A movement table of the farm folder written whole in one go (the fixture's tables start
// empty); its first field, the autoincrement key, numbers the rows.
class Appender {
public:
    Appender(const QString &path, const db::TableDef &def) : m_writer(path, def) {}
    // The table is complete only once its Appender is destroyed, which is why the test resets
    // every Appender before it reads the folder. finish receives one past the last key given out,
    // for example 3 after two rows.
    ~Appender() { m_writer.finish(m_rows + 1); }
    void add(const std::vector<std::pair<const QString *, QVariant>> &values)
    {
        // The key is numbered 1, 2, 3 and so on in the order rows are added, whatever the values
        // hold.
        m_writer.setInt(0, ++m_rows);
        for (const auto &[field, value] : values)
            m_writer.setValue(m_writer.definition().fieldIndex(*field), value);
        m_writer.appendRow();
    }

private:
    db::BulkTableWriter m_writer;
    qint64 m_rows = 0;
};

// --- Stock as at a date ------------------------------------------------------------------

enum Pass { Bought, Returned, Sold, Drawn, Lost, Made, Used, PassCount };

// amount is in the product's units and per in standard units (per is amount times a factor); value
// is the money moved. drawn is the value a sale stored, 0 when it stored none.
struct Movement {
    double date;
    double amount, per, value, drawn;
    bool taken; // received and kept (purchases, sales), at an office (losses)
};

struct Product {
    int code = 0;
    // Indexed by Pass, so each table's rows for this product can be walked in the order they were
    // appended.
    std::array<std::vector<Movement>, PassCount> rows; // in date order, ties as appended
    std::vector<TCheckInvRec> counts;
};

// A zero or negative quantity gives price 0 instead of a division, so a count of 0 units carries 0
// prices.
double priceOf(double value, double quantity)
{
    return quantity > 0 ? value / quantity : 0;
}

// The stock as at the date by hand: the latest count, then the movements after it in date
// order (within a day those in first: purchases, returns, mixes made; then sales,
// withdrawals, losses, mixes used; each by standard quantity and value) through the running
// stock's rule. A sale that never stored its drawn value draws at the average at its place.
TCheckInvRec byHand(const Product &p, double date)
{
    TCheckInvRec r;
    const TCheckInvRec *count = nullptr;
    // Takes the latest count on or before the date. The >= would let a later-listed count win a
    // tie, but the test never writes two counts of one product on one day.
    for (const TCheckInvRec &c : p.counts)
        if (c.Date <= date && (!count || c.Date >= count->Date))
            count = &c;
    if (count) {
        r = *count;
    } else {
        r.ProdCode = p.code;
        r.ActionCode = ActionCode::Movement;
    }
    const double counted = r.Date;
    // The sort rank of each Pass: Bought 1, Returned 2, Sold 4, Drawn 5, Lost 6, Made 3, Used 7.
    // Ranks 1 to 3 add to stock and 4 to 7 take from it.
    constexpr int Order[PassCount] = {1, 2, 4, 5, 6, 3, 7}; // by Pass: ins 1-3, outs 4-7
    std::vector<std::pair<int, const Movement *>> walk;
    for (int pass = 0; pass < PassCount; ++pass) {
        for (const Movement &m : p.rows[size_t(pass)]) {
            // Rows not taken never reached stock: a purchase or sale not both received and kept,
            // or a loss at the sow unit.
            if (!m.taken)
                continue;
            // Rows on the count's own day are left out because the count already holds them. Rows
            // on the query date are kept.
            if (m.date > counted && m.date <= date)
                walk.emplace_back(Order[pass], &m);
        }
    }
    // A sale is ordered by the value it drew (0 when it never stored one), after one alike
    // that stored it.
    auto key = [](int order, const Movement &m) {
        // The key orders by date, then ins before outs, then standard quantity, then value (the
        // drawn value for a sale). Last, a sale with nothing drawn sorts after an otherwise equal
        // one. For example, two outs on one day with per 10 and per 5 post the per 5 one first.
        const bool sale = order == 4;
        return std::make_tuple(m.date, order <= 3 ? 0 : 1, m.per, sale ? m.drawn : m.value,
                               sale && m.drawn == 0);
    };
    // The sort is stable, so rows with equal keys keep the order the walk was built in: by pass,
    // then as appended.
    std::stable_sort(walk.begin(), walk.end(), [&key](const auto &x, const auto &y) {
        return key(x.first, *x.second) < key(y.first, *y.second);
    });
    // The arithmetic comes from the rule's own StartFigure and PostToStock. The comparison
    // therefore tests which rows are picked and in what order.
    StartFigure(r);
    for (const auto &[order, m] : walk) {
        const double sign = order <= 3 ? 1 : -1;
        double value = m->value;
        // A sale that stored nothing draws at the average of the running figure at that point in
        // the walk, so the rows sorted before it decide its value.
        if (order == 4)
            value = m->drawn > 0 ? m->drawn : DrawAtAverage(r, m->per);
        PostToStock(r, sign * m->amount, sign * m->per, sign * value);
    }
    // The result carries the query date, which FindInventory's record is expected to match.
    r.Date = date;
    return r;
}

} // namespace

TEST(AsAtRecompute, StockOfEveryProductAtManyDates)
{
    stocktest::StockFarm farm;
    const QDir folder(farm.farmFolder());
    // The unit is looked up by its name in the fixture. It must exist because losses there leave
    // stock.
    const int office = farm.unit(QStringLiteral("สำนักงาน"));
    const int sows = farm.unit(stocktest::Sow);
    ASSERT_GT(office, 0);
    Rng rng;

    // products[i] gets code i + 1, the same numbers the Appender gives as keys of the product
    // list.
    std::vector<Product> products(200);
    {
        // The farm's product list written whole: codes 1 to 200.
        Appender list(folder.filePath(File::Product), productTableDef());
        for (size_t i = 0; i < products.size(); ++i) {
            products[i].code = int(i) + 1;
            // Classes cycle through 12 values and the standard-unit field through 1 to 8, so the
            // products vary in both.
            list.add({{&fld::ProdClass, 601 + int(i % 12)},
                      {&fld::ProdName, QStringLiteral("สินค้า %1").arg(i)},
                      {&fld::UnitCall, QStringLiteral("ถุง")},
                      {&fld::StdUnit, 1 + int(i % 8)},
                      {&fld::Deleted, 1}});
        }
    }
    // Both arrays are indexed by Pass, so tables[pass] writes to files[pass] with defs[pass].
    // Purchases and sales share one definition under different file names, as do returns,
    // withdrawals and losses.
    const QString *files[PassCount] = {&File::Purchase, &File::Return, &File::Sold,
                                       &File::TranSac,  &File::Lost,   &File::MixHead,
                                       &File::MixBody};
    const db::TableDef defs[PassCount] = {purchaseTableDef(File::Purchase),
                                          transacTableDef(File::Return),
                                          purchaseTableDef(File::Sold),
                                          transacTableDef(File::TranSac),
                                          transacTableDef(File::Lost),
                                          mixHeadTableDef(),
                                          mixBodyTableDef()};
    // All seven tables stay open together, so rows go into every table in date order as the days
    // are generated.
    std::array<std::unique_ptr<Appender>, PassCount> tables;
    for (int pass = 0; pass < PassCount; ++pass)
        tables[size_t(pass)] =
            std::make_unique<Appender>(folder.filePath(*files[pass]), defs[pass]);
    auto counts = std::make_unique<Appender>(folder.filePath(File::CheckInv), checkInvTableDef());
    // Movements in date order, so each product's rows stay in date order as appended.
    for (int d = 1; d <= Days; ++d) {
        for (int n = 0; n < 12; ++n) {
            Product &p = products[size_t(rng.between(0, int(products.size()) - 1))];
            const int pass = rng.between(0, PassCount - 1);
            // For example, amount 3 with factor 10 gives per 30, and price 4 gives value 120.
            // taken starts true and is changed only by the cases below.
            Movement m{Day + d, double(rng.between(1, 20)), 0, 0, 0, true};
            m.per = m.amount * rng.between(1, 50);
            m.value = m.per * rng.between(1, 30);
            std::vector<std::pair<const QString *, QVariant>> v{{&fld::ProdCode, p.code},
                                                                {&fld::Date, m.date}};
            switch (pass) {
            case Bought:
            case Sold: {
                // GetGoody and GoInvt are written separately, but only a row with both counts as
                // taken. Half of the sales store a drawn value of 0.8 times their value; the
                // others leave the field empty.
                const bool got = rng.chance(85), kept = rng.chance(90);
                m.taken = got && kept;
                m.drawn = pass == Sold && rng.chance(50) ? m.value * 0.8 : 0;
                v.insert(v.end(),
                         {{&fld::Amount, m.amount},
                          {&fld::PerAmount, m.per},
                          {&fld::TotalValue, m.value},
                          {&fld::GetGoody, got},
                          {&fld::GoInvt, kept},
                          // a sale that never stored what it drew leaves it empty
                          {&fld::ValueDrawn, m.drawn > 0 ? QVariant(m.drawn) : QVariant()}});
                break;
            }
            // A loss at the office is taken and one at the sow unit is not. Returns and
            // withdrawals keep taken true from construction, so they always name the office.
            case Lost:
                m.taken = rng.chance(50);
                [[fallthrough]];
            case Returned:
            case Drawn:
                v.insert(v.end(), {{&fld::Amount, m.amount},
                                   {&fld::PerAmount, m.per},
                                   {&fld::TotalValue, m.value},
                                   {&fld::TargetUnit, m.taken ? office : sows}});
                if (pass != Lost)
                    m.taken = true;
                break;
            default:
                // Mix rows store the standard quantity in Amount and carry no unit count, so by
                // hand they move only standard quantity and value.
                m.amount = 0;
                v.insert(v.end(), {{&fld::Amount, m.per}, {&fld::TotalValue, m.value}});
                break;
            }
            tables[size_t(pass)]->add(v);
            p.rows[size_t(pass)].push_back(m);
        }
        // Now and then a count of a few products, never two of one product on one day.
        if (d % 25 == 0) {
            for (int n = 0; n < 20; ++n) {
                Product &p = products[size_t(rng.between(0, int(products.size()) - 1))];
                if (!p.counts.empty() && p.counts.back().Date == Day + d)
                    continue;
                TCheckInvRec c;
                c.ProdCode = p.code;
                c.Date = Day + d;
                c.ActionCode = ActionCode::Count;
                // TotalUnit may be 0, and priceOf then gives both prices as 0.
                c.TotalUnit = rng.between(0, 40);
                c.TotalStdUnit = c.TotalUnit * rng.between(1, 50);
                c.TotalValue = c.TotalStdUnit * rng.between(1, 30);
                c.ValueUnit = priceOf(c.TotalValue, c.TotalUnit);
                c.ValueStdUnit = priceOf(c.TotalValue, c.TotalStdUnit);
                counts->add({{&fld::ProdCode, c.ProdCode},
                             {&fld::Date, c.Date},
                             {&fld::ActionCode, c.ActionCode},
                             {&fld::TotalUnit, c.TotalUnit},
                             {&fld::TotalStdUnit, c.TotalStdUnit},
                             {&fld::TotalValue, c.TotalValue},
                             {&fld::ValueUnit, c.ValueUnit},
                             {&fld::ValueStdUnit, c.ValueStdUnit}});
                p.counts.push_back(c);
            }
        }
    }
    // Destroying the Appenders finishes the tables before the query and the cost module read them.
    for (auto &t : tables)
        t.reset();
    counts.reset();
    {
        // The numbers the table gave the counts.
        db::Query q(farm.farmFolder());
        const auto rows =
            q.selectAll(QStringLiteral("select %1, %2, %3 from {%4}")
                            .arg(fld::InvNo, fld::ProdCode, fld::Date, File::CheckInv));
        for (const QVariantList &row : rows)
            for (Product &p : products)
                for (TCheckInvRec &c : p.counts)
                    if (c.ProdCode == row[1].toInt() && c.Date == row[2].toDouble())
                        c.InvNo = row[0].toInt();
    }

    TCostData cost(farm.ctx);
    ASSERT_TRUE(cost.OpenInventory());
    int compared = 0;
    for (const Product &p : products) {
        for (int n = 0; n < 6; ++n) {
            // Dates from 5 days before the first movement to 5 after the last. The earliest have
            // no count and no rows, so a blank record is expected.
            const double date = Day + rng.between(-5, Days + 5);
            SCOPED_TRACE(
                QStringLiteral("product %1 day %2").arg(p.code).arg(date - Day).toStdString());
            const TCheckInvRec expected = byHand(p, date);
            TCheckInvRec got;
            // 1 means the product was found; anything else stops the test, since the fields would
            // not mean anything.
            ASSERT_EQ(cost.FindInventory(p.code, got, date), 1);
            EXPECT_EQ(got.InvNo, expected.InvNo);
            EXPECT_EQ(got.ActionCode, expected.ActionCode);
            EXPECT_EQ(got.Date, date);
            // The value tolerance grows with the size of the value and never falls below 1e-9.
            const double scale = std::max(1.0, std::fabs(expected.TotalValue));
            EXPECT_NEAR(got.TotalUnit, expected.TotalUnit, 1e-6);
            EXPECT_NEAR(got.TotalStdUnit, expected.TotalStdUnit, 1e-6);
            EXPECT_NEAR(got.TotalValue, expected.TotalValue, 1e-9 * scale);
            EXPECT_NEAR(got.ValueUnit, expected.ValueUnit,
                        1e-6 * std::max(1.0, expected.ValueUnit));
            EXPECT_NEAR(got.ValueStdUnit, expected.ValueStdUnit,
                        1e-6 * std::max(1.0, expected.ValueStdUnit));
            ++compared;
        }
    }
    // 200 products times 6 dates, which confirms every comparison ran.
    EXPECT_EQ(compared, 1200);
    // A product outside the set (a pig product) and an unknown code.
    TCheckInvRec none;
    // A code missing from the product list gives -1 and leaves the record's product code at 0.
    EXPECT_EQ(cost.FindInventory(999999, none, Day + 10), -1);
    EXPECT_EQ(none.ProdCode, 0);
}

// --- Pig counts as at a date -----------------------------------------------------------------

namespace {

struct PigRow {
    double date;
    int from, to; // SendUnit / GetUnit, FromUnit / ToUnit, or the unit of the events, trades
    int prodCode;
    double amount;
    // For events each entry holds in minus out. For moves and counts it holds the figure per
    // category, in the same order as toArray.
    std::array<int, 6> counts; // events: in - out; moves: per category
};

using Counters = std::array<qint32, 6>;

// The order (sow, boar, suckling, nursery, finisher, gilt) matches the in, out and cat field
// arrays below.
Counters toArray(const TCheckPigRec &r)
{
    return {r.Sow, r.Boar, r.Suckling, r.Nursery, r.Finisher, r.Gilt};
}

} // namespace

TEST(AsAtRecompute, PigCountOfEveryUnitAtManyDates)
{
    stocktest::StockFarm farm;
    const QDir folder(farm.farmFolder());
    Rng rng;
    // The farm's units and their types.
    std::map<int, int> unitType;
    {
        // Only units whose herd number is the farm's herd reference, with their types, which later
        // choose the category a product counts in.
        db::Query q(farm.siteFolder());
        const auto rows = q.selectAll(QStringLiteral("select %1, %2 from {%3} where %4 = ?")
                                          .arg(farmdata::UnitNameFields::UnitNumber,
                                               farmdata::UnitNameFields::UnitType, File::UnitName,
                                               farmdata::UnitNameFields::HerdNumber),
                                      {farm.ctx.HerdRef});
        for (const QVariantList &row : rows)
            unitType[row[0].toInt()] = row[1].toInt();
    }
    ASSERT_GE(unitType.size(), 8u);
    std::vector<int> units;
    for (const auto &[unit, type] : unitType)
        units.push_back(unit);
    // The pig products (and one feed, which never counts).
    std::map<int, int> productClass;
    {
        db::Query q(farm.farmFolder());
        const auto rows = q.selectAll(QStringLiteral("select %1, %2 from {%3}")
                                          .arg(fld::ProdCode, fld::ProdClass, File::Product));
        for (const QVariantList &row : rows)
            productClass[row[0].toInt()] = row[1].toInt();
    }
    // Codes whose class lies from 616 to 625 inclusive are the ones the random rows trade.
    std::vector<int> codes;
    for (const auto &[code, cls] : productClass)
        if (cls >= 616 && cls <= 625)
            codes.push_back(code);
    ASSERT_GE(codes.size(), 9u);

    enum Kind { Events, Bought, Sold, Sent, Moved, Count };
    std::vector<std::pair<Kind, PigRow>> history;
    auto events = std::make_unique<Appender>(folder.filePath(File::RunPigInv), runPigInvTableDef());
    auto bought = std::make_unique<Appender>(folder.filePath(File::Purchase),
                                             purchaseTableDef(File::Purchase));
    auto sold =
        std::make_unique<Appender>(folder.filePath(File::Sold), purchaseTableDef(File::Sold));
    auto sent = std::make_unique<Appender>(folder.filePath(File::SendProd), sendProdTableDef());
    auto moved = std::make_unique<Appender>(folder.filePath(File::MovePig), movePigTableDef());
    auto counted = std::make_unique<Appender>(folder.filePath(File::CheckPigInv),
                                              pigCountTableDef(File::CheckPigInv));
    const QString *in[6] = {&fld::SowIn,     &fld::BoarIn,     &fld::SucklingIn,
                            &fld::NurseryIn, &fld::FinisherIn, &fld::GiltIn};
    const QString *out[6] = {&fld::SowOut,     &fld::BoarOut,     &fld::SucklingOut,
                             &fld::NurseryOut, &fld::FinisherOut, &fld::GiltOut};
    const QString *cat[6] = {&fld::Sow,     &fld::Boar,     &fld::Suckling,
                             &fld::Nursery, &fld::Finisher, &fld::Gilt};
    auto anyUnit = [&] { return units[size_t(rng.between(0, int(units.size()) - 1))]; };
    for (int d = 1; d <= Days; ++d) {
        for (int n = 0; n < 6; ++n) {
            // Amounts are 1 to 40, with half a pig added 30% of the time, so the rounding of
            // halves is exercised.
            PigRow r{Day + d,
                     anyUnit(),
                     anyUnit(),
                     codes[size_t(rng.between(0, int(codes.size()) - 1))],
                     rng.between(1, 40) + (rng.chance(30) ? 0.5 : 0.0),
                     {}};
            if (rng.chance(10))
                r.to = r.from; // to itself
            // Kinds 0 to 4 only; counts are written separately below.
            const Kind kind = Kind(rng.between(0, 4));
            std::vector<std::pair<const QString *, QVariant>> v{{&fld::Date, r.date}};
            switch (kind) {
            case Events:
                v.push_back({&fld::UnitNumber, r.from});
                for (int i = 0; i < 6; ++i) {
                    const int a = rng.between(0, 9), b = rng.between(0, 9);
                    r.counts[size_t(i)] = a - b;
                    v.push_back({in[i], a});
                    v.push_back({out[i], b});
                }
                events->add(v);
                break;
            // GetGoody is random, but the by-hand count ignores it: a purchase or sale moves the
            // pig count at its unit whether received or not.
            case Bought:
            case Sold:
                v.insert(v.end(), {{&fld::EndInUnit, r.from},
                                   {&fld::ProdCode, r.prodCode},
                                   {&fld::Amount, r.amount},
                                   {&fld::GetGoody, rng.chance(50)}});
                (kind == Bought ? bought : sold)->add(v);
                break;
            // By hand, a send to the same unit is matched as the receiver first, so it adds to
            // that unit.
            case Sent:
                v.insert(v.end(), {{&fld::SendUnit, r.from},
                                   {&fld::GetUnit, r.to},
                                   {&fld::ProdCode, r.prodCode},
                                   {&fld::Amount, r.amount}});
                sent->add(v);
                break;
            // By hand, a move from a unit to itself is matched as the sender, so its figures are
            // taken off.
            default:
                v.insert(v.end(), {{&fld::FromUnit, r.from}, {&fld::ToUnit, r.to}});
                for (int i = 0; i < 6; ++i) {
                    r.counts[size_t(i)] = rng.between(0, 5);
                    v.push_back({cat[i], r.counts[size_t(i)]});
                }
                moved->add(v);
                break;
            }
            history.push_back({kind, r});
        }
        // Every 40th day each unit has an even chance of a count of 0 to 300 per category, at most
        // one per unit per day.
        if (d % 40 == 0) {
            for (int unit : units) {
                if (!rng.chance(50))
                    continue;
                PigRow r{Day + d, unit, unit, 0, 0, {}};
                std::vector<std::pair<const QString *, QVariant>> v{{&fld::Date, r.date},
                                                                    {&fld::UnitNumber, unit}};
                for (int i = 0; i < 6; ++i) {
                    r.counts[size_t(i)] = rng.between(0, 300);
                    v.push_back({cat[i], r.counts[size_t(i)]});
                }
                counted->add(v);
                history.push_back({Count, r});
            }
        }
    }

    for (auto *t : {&events, &bought, &sold, &sent, &moved, &counted})
        t->reset();

    // By hand: the latest count, then every row after it up to the date.
    auto byHandPigs = [&](int unit, double date) {
        // history is in date order, so the last match is the latest count on or before the date.
        const PigRow *count = nullptr;
        for (const auto &[kind, r] : history)
            if (kind == Count && r.from == unit && r.date <= date)
                count = &r;
        Counters c{};
        // Without a count the figures start at zero and every row up to the date counts.
        const double since = count ? count->date : 0;
        if (count)
            for (int i = 0; i < 6; ++i)
                c[size_t(i)] = count->counts[size_t(i)];
        const int type = unitType.at(unit);
        auto byCategory = [&](const PigRow &r, int sign) {
            // PigInventoryCategory gives a member of TCheckPigRec, or none when the product does
            // not count at this unit type. Setting that member to 1 in a blank probe turns toArray
            // into a mask with a single 1.
            const auto member = PigInventoryCategory(type, productClass.at(r.prodCode));
            if (!member)
                return;
            TCheckPigRec probe;
            probe.*member = 1;
            const Counters which = toArray(probe);
            // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
            const double rounded = std::nearbyint(r.amount); // halves to even
            for (int i = 0; i < 6; ++i)
                c[size_t(i)] += sign * which[size_t(i)] * qint32(rounded);
        };
        for (const auto &[kind, r] : history) {
            // Rows on the count's day are skipped because the count already includes them.
            if (r.date <= since || r.date > date)
                continue;
            switch (kind) {
            case Events:
                if (r.from == unit)
                    for (int i = 0; i < 6; ++i)
                        c[size_t(i)] += r.counts[size_t(i)];
                break;
            case Bought:
            case Sold:
                if (r.from == unit)
                    byCategory(r, kind == Bought ? 1 : -1);
                break;
            case Sent:
                if (r.to == unit)
                    byCategory(r, 1);
                else if (r.from == unit)
                    byCategory(r, -1);
                break;
            case Moved:
                if (r.from == unit || r.to == unit)
                    for (int i = 0; i < 6; ++i)
                        c[size_t(i)] += (r.from == unit ? -1 : 1) * r.counts[size_t(i)];
                break;
            case Count:
                break;
            }
        }
        return c;
    };

    TCostData cost(farm.ctx);
    // The pig set must be open before GetPigInventory is called.
    ASSERT_TRUE(cost.OpenPigInventory());
    TInvData data(farm.ctx);
    for (int unit : units) {
        for (int n = 0; n < 40; ++n) {
            // Dates from 3 days before the history to 3 days after it.
            const double date = Day + rng.between(-3, Days + 3);
            SCOPED_TRACE(QStringLiteral("unit %1 day %2").arg(unit).arg(date - Day).toStdString());
            TCheckPigRec got;
            cost.GetPigInventory(unit, qint16(unitType.at(unit)), got, date);
            EXPECT_EQ(toArray(got), byHandPigs(unit, date));
            EXPECT_EQ(got.UnitNumber, unit);
            EXPECT_EQ(got.Date, date);
        }
    }
    // The stock data module's entry gives the same figure.
    TCheckPigRec a, b;
    // Days / 2 is integer division, so both modules are asked about day 150.
    cost.GetPigInventory(units[0], qint16(unitType.at(units[0])), a, Day + Days / 2);
    data.GetPigInventory(units[0], qint16(unitType.at(units[0])), b, Day + Days / 2);
    EXPECT_EQ(toArray(a), toArray(b));
    // Both modules must also pick the same count row, not only the same figures.
    EXPECT_EQ(a.PigInvNo, b.PigInvNo);
}
