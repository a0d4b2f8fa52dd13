/*
 * Builds a small farm on top of the stock test farm by appending rows straight into its tables.
 * The constructor writes the scales and products, and helper calls then add trades, payments,
 * receipts, stock records, partners, produce transfers and a sow unit. Each helper uses the record
 * number that stocktest::appendRow returns: a scale's number becomes a product's StdUnit, and a
 * trade's number can go into a later payment's purchaseNo. The constructor must fill the product
 * map before trade or transfer can turn a class into a product code. All dates are serial day
 * numbers made by day().
 */
#pragma once

#include "core/zqdate.h"
#include "db/fileset.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/sowbuilder.h"

#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <vector>

// A small hand-built farm of the money reports: units of measure and products of the
// classes the reports sort by, stock records, purchases and sales on credit (some
// received, some not, some paid by cheque), salaries and bills, receipts, trading
// partners and produce transfers. The working date is 15 March 2023.
namespace cashtest {

// Turns a calendar date into the serial day number the tables store, so test rows can be written
// with readable dates.
inline double day(int y, int m, int d)
{
    return ZqDate::EncodeDate(y, m, d);
}

namespace fld = farmtables::fld;
using farmtables::File::Clients;
using farmtables::File::Inventor;
using farmtables::File::Payable;
using farmtables::File::PayData;
using farmtables::File::Product;
using farmtables::File::Purchase;
using farmtables::File::Recvable;
using farmtables::File::RecvData;
using farmtables::File::Scale;
using farmtables::File::SendProd;
using farmtables::File::Sold;

using Row = std::vector<std::pair<QString, QVariant>>;

class CashFarm : public stocktest::StockFarm {
public:
    // Filled by the constructor with one product per class; trade and transfer turn a class into
    // its product code through this map.
    QMap<int, int> product; // product code by class
    // Record numbers of the four scales as appendRow returns them; the product table stores them
    // as StdUnit.
    int kilo = 0, ton = 0, bottle = 0, head = 0;

    CashFarm() : stocktest::StockFarm(QStringLiteral("FARM"), false)
    {
        const QString farm = farmFolder();
        // Appends one scale row and returns its record number; factor goes into StdUnit, 1000 for
        // the ton row and 1 for the others.
        auto scale = [&](const QString &name, bool weight, double factor) {
            return stocktest::appendRow(
                farm, Scale,
                {{fld::ScaleName, name}, {fld::IsWeight, weight}, {fld::StdUnit, factor}});
        };
        kilo = scale(QStringLiteral("กก."), true, 1);
        ton = scale(QStringLiteral("ตัน"), true, 1000);
        bottle = scale(QStringLiteral("ขวด"), false, 1);
        head = scale(QStringLiteral("ตัว"), false, 1);
        struct P {
            int cls;
            const char *name;
            int unit;
            double red;
        };
        // One product per distinct class, so each map entry names exactly one record; only the 601
        // and 610 entries carry a nonzero RedLevel.
        const P products[] = {
            {601, "ยาฉีด A", bottle, 5},    {610, "อาหารหมู", ton, 3},    {611, "ข้าวโพด", ton, 0},
            {615, "อาหารผสมเอง", kilo, 0}, {613, "เครื่องมือ", bottle, 0}, {617, "แม่สาว", head, 0},
            {618, "แม่คัดทิ้ง", head, 0},      {619, "พ่อพันธุ์", head, 0},     {621, "ลูกหมู", head, 0},
            {622, "หมูอนุบาล", head, 0},     {623, "หมูขุน", head, 0},      {627, "มูลหมู", kilo, 0},
        };
        for (const P &p : products)
            product[p.cls] = stocktest::appendRow(farm, Product,
                                                  {{fld::ProdName, QString::fromUtf8(p.name)},
                                                   {fld::ProdClass, p.cls},
                                                   {fld::StdUnit, p.unit},
                                                   {fld::RedLevel, p.red},
                                                   {fld::Deleted, 1}});
        // A second class-601 product kept out of the map and written with Deleted 0, where the
        // listed ones carry 1; its number is kept in unused.
        unused = stocktest::appendRow(farm, Product,
                                      {{fld::ProdName, QStringLiteral("เลิกใช้")},
                                       {fld::ProdClass, 601},
                                       {fld::StdUnit, bottle},
                                       {fld::Deleted, 0}});
    }

    int unused = 0;

    // One purchase or sale.
    struct Trade {
        double date = 0;
        int cls = 0;
        double count = 0;
        double quantity = 0;
        double value = 0;
        QString partner{};
        bool paid = false;
        bool got = true;
        // At 0 the DateGet field is not written at all, so the row's receiving date stays blank.
        double dateGet = 0; // 0: not received
        int daysToGet = 0;
        int credit = 0;
    };
    int trade(const QString &file, const Trade &t)
    {
        // A class missing from the map falls back to the class number itself as the product code,
        // and class 0 writes code 0.
        Row row{
            {fld::Date, t.date},           {fld::ProdCode, t.cls ? product.value(t.cls, t.cls) : 0},
            {fld::Amount, t.count},        {fld::PerAmount, t.quantity},
            {fld::TotalValue, t.value},    {fld::Remark, t.partner},
            {fld::Paid, t.paid},           {fld::GetGoody, t.got},
            {fld::DaysToGet, t.daysToGet}, {fld::CreditTerm, t.credit}};
        // DateGet is appended only for a positive date, so the default leaves the field blank
        // rather than holding a no-date value.
        if (t.dateGet > 0)
            row.push_back({fld::DateGet, t.dateGet});
        // Returns the new row's number, which a payment or receipt can pass back as purchaseNo to
        // tie itself to this trade.
        return stocktest::appendRow(farmFolder(), file, row);
    }

    // A payment or receipt; a cheque gets its row in the cheque table.
    struct Money {
        double date = 0;
        double end = 0;
        int payClass = 0;
        int payType = 1105;
        double amount = 0;
        int purchaseNo = 0;
        int causeUnit = 0;
        QString payTo{};
        double chequeDate = 0; // above 0: paid by cheque
        QString bank{};
        QString chequeNo{};
    };
    int money(const QString &file, const QString &chequeFile, const Money &m)
    {
        int dataNo = 0;
        // The cheque row is written first so that its record number can go into PayDataNo; without
        // a cheque PayDataNo stays 0.
        if (m.chequeDate > 0)
            dataNo = stocktest::appendRow(farmFolder(), chequeFile,
                                          {{fld::Banking, m.bank},
                                           {fld::CheckDate, m.chequeDate},
                                           {fld::CheckNo, m.chequeNo}});
        // End defaults to the payment date, and any cheque forces PayType 1101 whatever payType
        // holds.
        return stocktest::appendRow(farmFolder(), file,
                                    {{fld::Date, m.date},
                                     {fld::End, m.end > 0 ? m.end : m.date},
                                     {fld::PayClass, m.payClass},
                                     {fld::PayType, m.chequeDate > 0 ? 1101 : m.payType},
                                     {fld::PayTo, m.payTo},
                                     {fld::Amount, m.amount},
                                     {fld::PurchaseNo, m.purchaseNo},
                                     {fld::PayDataNo, dataNo},
                                     {fld::CauseUnit, m.causeUnit}});
    }
    // Payments go to the payable table with their cheques in PayData; receipts go to the
    // receivable table with theirs in RecvData.
    int pay(const Money &m) { return money(Payable, PayData, m); }
    int receive(const Money &m) { return money(Recvable, RecvData, m); }

    // ValueStdUnit is the value per standard unit, e.g. 24000 over 2000 gives 12; a total of zero
    // or less stores 0 instead of dividing.
    void stockRecord(int prodCode, double date, double total, double value)
    {
        stocktest::appendRow(farmFolder(), Inventor,
                             {{fld::ProdCode, prodCode},
                              {fld::Date, date},
                              {fld::TotalStdUnit, total},
                              {fld::TotalValue, value},
                              {fld::ValueStdUnit, total > 0 ? value / total : 0}});
    }

    // The farm folder may lack a Clients table, so the program folder's copy is placed there
    // before the first row is appended; the partner type defaults to 3.
    void partner(const QString &name, int type = 3)
    {
        const QString table = farmFolder() + Clients;
        if (!QFileInfo::exists(table)) {
            EXPECT_TRUE(db::fileset::copyTableFile(ctx.programpath + Clients, table));
        }
        stocktest::appendRow(farmFolder(), Clients,
                             {{fld::AgencyName, name}, {fld::ClientType, type}});
    }

    // Unlike trade, a class missing from the map writes product code 0 here.
    void transfer(double date, int cls, double count)
    {
        stocktest::appendRow(
            farmFolder(), SendProd,
            {{fld::Date, date}, {fld::ProdCode, product.value(cls)}, {fld::Amount, count}});
    }

    // A breeding unit with its herd tables, holding the animals.
    void breedingUnit(const QString &name, const std::vector<farmdata::PackedSow> &animals)
    {
        // The unit is saved through the farm editor's logic against the main folder's farm data,
        // which is closed again before the animals are stored.
        farmdata::TFarmData data(ctx);
        ASSERT_TRUE(data.OpenFarmDataDB(ctx.zqMainFilePath));
        farmdata::FarmEntryState state;
        state.SelSiteFolder = ctx.zqMainFilePath;
        state.SelFarmName = ctx.FarmName;
        state.SelHerdRef = ctx.HerdRef;
        state.SelFarmFolder = ctx.zqFarmFilePath;
        farmdata::FarmEntryLogic logic(ctx, data, state);
        farmdata::TUnitRec unit;
        unit.UnitName = name;
        unit.UnitType = qint16(farmdata::UnitType::Sow);
        unit.Status = 1;
        // ASSERT returns early from this void helper, so a failed save stores no animals; the
        // texts of any shown messages are attached to the failure.
        ASSERT_TRUE(logic.SaveUnit(unit)) << messages.shownTexts().join('|').toStdString();
        data.CloseFarmDataDB();
        std::vector<farmdata::PackedSow> stored = animals;
        // Lastevent is set to the date of the last event, because events are numbered from 1 and
        // event(count) is the last; an animal without events gets 0.
        for (farmdata::PackedSow &animal : stored) {
            const int events = animal.eventCount();
            animal.Lastevent = events > 0 ? animal.event(events).EventDate : 0;
        }
        testfixture::storeAnimals(ctx, name, stored);
    }
};

} // namespace cashtest
