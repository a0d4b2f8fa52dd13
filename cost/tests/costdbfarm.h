/*
 * Builds one fixed farm by appending rows to the farm and site tables that stocktest::StockFarm
 * sets up, all of it inside the constructor. Products are written first, and the code appendRow
 * returns for each is kept in `product` by class. Every later row names its product through that
 * map. Local lambdas each write one kind of row: purchases and sales, withdrawals, transfers
 * between units, payables, equipment and pig counts. The mixing, the return and the stock count
 * are appended directly. fixtureLags returns constant lags that sit beside this data.
 */
#pragma once

#include "core/zqdate.h"
#include "cost/unitcostdef.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"

#include <QMap>

// A small hand-built farm in tables: office, feed house, sow, boar, parent-stock, nursery,
// finisher, gilt and sale-house units; mixings, withdrawals, a return, purchases and sales,
// transfers along the chain, payments across the period end, equipment, pig counts and a
// stock count. Two monthly periods end on 28 February 2023.
namespace costtest {

// Turns a calendar day into the double that ZqDate stores, which is the form every Date, End and
// InstallDate field below takes.
inline double dbDay(int y, int m, int d)
{
    return ZqDate::EncodeDate(y, m, d);
}

// Everything is written once, in the constructor, so each instance adds its rows to the folders
// the StockFarm base provides.
class CostDbFarm : public stocktest::StockFarm {
public:
    // Filled only by the constructor loop. A class that is not listed there would be inserted here
    // with code 0 the first time operator[] looks it up.
    QMap<int, int> product; // product code by class

    CostDbFarm()
    {
        using namespace stock;
        using namespace farmtables;
        // Every row goes to the farm folder except the equipment rows, which go to siteFolder().
        const QString farm = farmFolder();
        // Only classes 601 and 610 carry a non-zero standard price. Every other class is written
        // with 0.
        const std::pair<int, double> classes[] = {
            {601, 25}, {604, 0}, {605, 0}, {607, 0}, {610, 12}, {611, 0}, {615, 0}, {616, 0},
            {617, 0},  {618, 0}, {619, 0}, {620, 0}, {621, 0},  {622, 0}, {623, 0}, {627, 0}};
        for (const auto &[cls, price] : classes)
            product[cls] = stocktest::appendRow(farm, File::Product,
                                                {{fld::ProdName, QStringLiteral("P%1").arg(cls)},
                                                 {fld::ProdClass, cls},
                                                 {fld::StdPrice, price}});
        // Unit numbers are looked up once by name and captured by reference in the lambdas below.
        const int office = unit(farmdata::OfficeUnitName), sow = unit(stocktest::Sow),
                  boar = unit(stocktest::Boar), nursery = unit(stocktest::Nursery),
                  finisher = unit(stocktest::Finisher), gilt = unit(stocktest::Gilt),
                  sale = unit(stocktest::SaleHouse), feed = unit(stocktest::FeedHouse);
        // Writes one Purchase or Sold row. The caller passes the unit field to use. GetGoody is
        // always true, and GoInvt is set only when `stocked` is passed, which only the class-610
        // purchase into the finisher does.
        auto move = [&](const QString &file, const QString &unitField, double date, int u, int cls,
                        double amount, double perAmount, double value, bool stocked = false) {
            stocktest::appendRow(farm, file,
                                 {{fld::Date, date},
                                  {unitField, u},
                                  {fld::ProdCode, product[cls]},
                                  {fld::Amount, amount},
                                  {fld::PerAmount, perAmount},
                                  {fld::TotalValue, value},
                                  {fld::GetGoody, true},
                                  {fld::GoInvt, stocked}});
        };
        // Writes one TranSac withdrawal into a target unit. TotalValue is stored as given, not
        // computed from amount and per-amount.
        auto draw = [&](double date, int u, int cls, double amount, double perAmount,
                        double value) {
            stocktest::appendRow(farm, File::TranSac,
                                 {{fld::Date, date},
                                  {fld::TargetUnit, u},
                                  {fld::ProdCode, product[cls]},
                                  {fld::Amount, amount},
                                  {fld::PerAmount, perAmount},
                                  {fld::TotalValue, value}});
        };
        // The single mixing: the feed house makes 10000 of class 615 worth 100000, with no
        // per-amount field.
        stocktest::appendRow(farm, File::MixHead,
                             {{fld::Date, dbDay(2023, 1, 20)},
                              {fld::UnitNumber, feed},
                              {fld::ProdCode, product[615]},
                              {fld::Amount, 10000},
                              {fld::TotalValue, 100000}});
        // An ingredient into the feed house. The value is stored directly: 10 × 8000 would be
        // 80000, but the row holds 40000.
        draw(dbDay(2023, 1, 10), feed, 611, 10, 8000, 40000);
        // Three withdrawals of the mixed class 615 into the sow, nursery and finisher units take
        // 100 + 40 + 160 = 300 of the 10000 mixed.
        draw(dbDay(2023, 1, 15), sow, 615, 100, 3000, 36000);
        draw(dbDay(2023, 2, 5), nursery, 615, 40, 1000, 15000);
        draw(dbDay(2023, 2, 12), finisher, 615, 160, 4000, 48000);
        // Single withdrawals of other classes into the office, boar, gilt and sow units, spread
        // over both months.
        draw(dbDay(2023, 1, 3), office, 607, 4, 4, 2000);
        draw(dbDay(2023, 2, 8), boar, 604, 3, 3, 1500);
        draw(dbDay(2023, 1, 20), gilt, 610, 20, 500, 5000);
        draw(dbDay(2023, 2, 9), sow, 605, 2, 50, 3200);
        // The only Return row: 2 of class 601 from the finisher, valued at 300.
        stocktest::appendRow(farm, File::Return,
                             {{fld::Date, dbDay(2023, 2, 14)},
                              {fld::TargetUnit, finisher},
                              {fld::ProdCode, product[601]},
                              {fld::Amount, 2},
                              {fld::PerAmount, 10},
                              {fld::TotalValue, 300}});
        // Purchases into the sow and finisher units, one in each month.
        move(File::Purchase, fld::EndInUnit, dbDay(2023, 1, 12), sow, 617, 5, 600, 40000);
        move(File::Purchase, fld::EndInUnit, dbDay(2023, 2, 2), finisher, 623, 20, 600, 60000);
        // The only purchase flagged GoInvt. Class 610 is also the product in the stock count
        // below.
        move(File::Purchase, fld::EndInUnit, dbDay(2023, 1, 4), finisher, 610, 40, 1000, 11000,
             true);
        // Sales from six units. Most fall in the second month, and the office sale falls in the
        // first.
        move(File::Sold, fld::EndInUnit, dbDay(2023, 2, 25), finisher, 623, 100, 11000, 550000);
        move(File::Sold, fld::EndInUnit, dbDay(2023, 2, 10), sow, 618, 3, 600, 24000);
        move(File::Sold, fld::EndInUnit, dbDay(2023, 2, 20), nursery, 622, 10, 250, 15000);
        move(File::Sold, fld::EndInUnit, dbDay(2023, 2, 27), sale, 623, 30, 3300, 165000);
        // A sale with amount 0 that still carries a value of 5000.
        move(File::Sold, fld::EndInUnit, dbDay(2023, 2, 15), boar, 616, 0, 50, 5000);
        move(File::Sold, fld::EndInUnit, dbDay(2023, 1, 30), office, 627, 1, 1, 800);
        // Writes one SendProd transfer between two units. It carries amount and per-amount but no
        // total value.
        auto send = [&](double date, int from, int to, int cls, double amount, double perAmount) {
            stocktest::appendRow(farm, File::SendProd,
                                 {{fld::Date, date},
                                  {fld::SendUnit, from},
                                  {fld::GetUnit, to},
                                  {fld::ProdCode, product[cls]},
                                  {fld::Amount, amount},
                                  {fld::PerAmount, perAmount}});
        };
        // A zero-amount transfer, like the zero-amount boar sale above.
        send(dbDay(2023, 1, 5), boar, sow, 616, 0, 40);
        // A chain of transfers: gilt to sow, sow to nursery, nursery to finisher, and finisher to
        // the sale house, whose 30 head match its later sale of 30.
        send(dbDay(2023, 1, 9), gilt, sow, 617, 10, 1200);
        send(dbDay(2023, 1, 18), sow, nursery, 621, 200, 1400);
        send(dbDay(2023, 2, 10), nursery, finisher, 622, 180, 4500);
        send(dbDay(2023, 2, 20), finisher, sale, 623, 30, 3300);
        // Writes one Payable row that runs from `date` to `end` and is charged to the cause unit
        // under a pay class.
        auto pay = [&](double date, double end, int u, int payClass, double amount) {
            stocktest::appendRow(farm, File::Payable,
                                 {{fld::Date, date},
                                  {fld::End, end},
                                  {fld::CauseUnit, u},
                                  {fld::PayClass, payClass},
                                  {fld::Amount, amount}});
        };
        pay(dbDay(2023, 1, 1), dbDay(2023, 1, 31), office, 815, 30000);
        // Runs across the month end: 17 days fall in the first month and 13 in the second, 30 days
        // in all.
        pay(dbDay(2023, 1, 15), dbDay(2023, 2, 13), office, 807, 6000);
        pay(dbDay(2023, 2, 1), dbDay(2023, 2, 28), sow, 806, 2000);
        // Ends after the last period end. Only 9 of its 30 days, the 20th to the 28th, fall in the
        // second month.
        pay(dbDay(2023, 2, 20), dbDay(2023, 3, 21), finisher, 811, 9000);
        // Starts in the first month and ends early in the second.
        pay(dbDay(2023, 1, 25), dbDay(2023, 2, 5), feed, 807, 1200);
        namespace Equip = farmdata::UnitEquipFields;
        // Writes one UnitEquip row into the site folder, with initial value, value sold, install
        // date and depreciation period.
        auto equip = [&](int u, double value, double sold, double installed, int years) {
            stocktest::appendRow(siteFolder(), File::UnitEquip,
                                 {{Equip::UnitNumber, u},
                                  {Equip::InitialValue, value},
                                  {Equip::ValueSold, sold},
                                  {Equip::InstallDate, installed},
                                  {Equip::DeprePeriod, years}});
        };
        // Equipment for four units. The sow and finisher units carry a sold value, and the feed
        // house and office do not.
        equip(sow, 300000, 30000, dbDay(2020, 1, 1), 10);
        equip(finisher, 500000, 50000, dbDay(2019, 7, 1), 10);
        equip(feed, 120000, 0, dbDay(2021, 1, 1), 5);
        equip(office, 36000, 0, dbDay(2022, 7, 1), 3);
        // Writes one CheckPigInv row per unit. Every count is dated at the year end just before
        // the first period.
        auto count = [&](int u, int sows, int boars, int nurseryPigs, int finishers, int gilts) {
            stocktest::appendRow(farm, File::CheckPigInv,
                                 {{fld::UnitNumber, u},
                                  {fld::Date, dbDay(2022, 12, 31)},
                                  {fld::Sow, sows},
                                  {fld::Boar, boars},
                                  {fld::Nursery, nurseryPigs},
                                  {fld::Finisher, finishers},
                                  {fld::Gilt, gilts}});
        };
        count(sow, 100, 0, 0, 0, 0);
        count(boar, 0, 5, 0, 0, 0);
        count(nursery, 0, 0, 400, 0, 0);
        count(finisher, 0, 0, 0, 600, 0);
        count(gilt, 0, 0, 0, 0, 20);
        // The sale house is counted in the finisher column: 10 head.
        count(sale, 0, 0, 0, 10, 0);
        // The only stock count: class 610 with action code 1002, 400 units, 10000 standard units
        // and value 120000.
        stocktest::appendRow(farm, File::CheckInv,
                             {{fld::ProdCode, product[610]},
                              {fld::Date, dbDay(2022, 12, 31)},
                              {fld::ActionCode, 1002},
                              {fld::TotalUnit, 400},
                              {fld::TotalStdUnit, 10000},
                              {fld::TotalValue, 120000}});
    }
};

// The state a dialog leaves for two monthly periods ending on 28 February 2023.
inline cost::StageLags fixtureLags()
{
    // Five constants, brace-initialised in the order cost::StageLags takes them.
    return {35, 120, 147, 182, 60};
}

} // namespace costtest
