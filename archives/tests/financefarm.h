#pragma once

// The farm the finance archive tests share: two years of stock, pig and money rows around a
// cut-off a year back. Seed 0 is the fixed farm; any other seed varies dates, amounts and
// head counts (the same seed gives the same farm).
#include "archives/financearchive.h"

#include "core/global.h"
#include "db/query.h"
#include "db/transaction.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace financetest {

using namespace stock;
using namespace farmtables;

constexpr double Day = 45000;
constexpr double Cut = Day + 365;
constexpr double Today = Day + 730;

using Values = std::vector<std::pair<QString, QVariant>>;

// A product weighed in tons and one counted in pieces, stock movements around the cut-off,
// a count the user entered on the cut-off day, pig counts and moves in two units, open and
// closed payables with their cheque rows, an open group begun before the cut-off (its moves
// since then stay) and a closed one.
struct FinanceFarm {
    stocktest::StockFarm farm;
    int feed = 0, drug = 0, idle = 0, nursery = 0, finisher = 0;
    int openPay = 0, laterPay = 0, closedPay = 0;
    double groupStart = 0; // the open nursery group's
    QString arc, work;

    explicit FinanceFarm(quint32 seed = 0)
    {
        QRandomGenerator rng(seed);
        // Fixed values for seed 0, drawn ones otherwise.
        auto pick = [&](int fixed, int low, int high) {
            return seed == 0 ? fixed : int(rng.bounded(low, high + 1));
        };
        TInvData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        feed = stocktest::addProduct(data, QStringLiteral("อาหาร"), 610, ScaleCode::Ton);
        drug = stocktest::addProduct(data, QStringLiteral("ยา"), 605, ScaleCode::Piece);
        idle = stocktest::addProduct(data, QStringLiteral("ว่าง"), 601, ScaleCode::Piece);
        data.CloseProductFile();
        nursery = farm.unit(stocktest::Nursery);
        finisher = farm.unit(stocktest::Finisher);
        const int sows = farm.unit(stocktest::Sow);

        // Movements every few days (sales with their drawn value, as the sale entry posts
        // them: a sale without one draws at the average of the whole span after the latest
        // count, so its value depends on where that count lies) from the start to the
        // working date, the cut-off day and the day before it among them.
        db::Transaction rows; // one write for the whole fixture
        int n = 0;
        for (double d = Day + 5; d <= Today; d += pick(9, 4, 14), ++n) {
            const int product = n % 2 ? drug : feed;
            add(File::Purchase, {{fld::ProdCode, product},
                                 {fld::Date, d},
                                 {fld::Amount, pick(4 + n % 3, 1, 9)},
                                 {fld::PerAmount, pick(4000 + 100 * (n % 5), 1000, 6000)},
                                 {fld::TotalValue, pick(900 + n, 100, 3000)},
                                 {fld::GetGoody, true},
                                 {fld::GoInvt, true}});
            add(File::TranSac, {{fld::ProdCode, product},
                                {fld::Date, d + pick(3, 0, 6)},
                                {fld::Amount, pick(1 + n % 2, 1, 3)},
                                {fld::PerAmount, 1500},
                                {fld::TotalValue, pick(300, 50, 900)},
                                {fld::TargetUnit, sows}});
            if (n % 4 == 0)
                add(File::Sold, {{fld::ProdCode, product},
                                 {fld::Date, d + 4},
                                 {fld::Amount, 1},
                                 {fld::PerAmount, 500},
                                 {fld::TotalValue, 250},
                                 {fld::ValueDrawn, pick(240, 100, 400)},
                                 {fld::GetGoody, true},
                                 {fld::GoInvt, true}});
            const int moved = pick(3, 1, 6);
            add(File::MovePig, {{fld::Date, d + pick(1, 0, 8)},
                                {fld::FromUnit, nursery},
                                {fld::ToUnit, finisher},
                                {fld::Nursery, moved},
                                {fld::Finisher, moved}});
        }
        add(File::Purchase, {{fld::ProdCode, feed},
                             {fld::Date, Cut},
                             {fld::Amount, 1},
                             {fld::PerAmount, 1000},
                             {fld::TotalValue, 77},
                             {fld::GetGoody, true},
                             {fld::GoInvt, true}});
        add(File::Purchase, {{fld::ProdCode, feed},
                             {fld::Date, Cut - 1},
                             {fld::Amount, 1},
                             {fld::PerAmount, 1000},
                             {fld::TotalValue, 66},
                             {fld::GetGoody, true},
                             {fld::GoInvt, true}});
        add(File::CheckInv, {{fld::ProdCode, feed},
                             {fld::Date, Day + pick(100, 20, 300)},
                             {fld::ActionCode, ActionCode::Count},
                             {fld::TotalUnit, 50},
                             {fld::TotalStdUnit, 50000},
                             {fld::TotalValue, pick(5000, 1000, 9000)}});
        add(File::CheckInv, {{fld::ProdCode, drug},
                             {fld::Date, Cut},
                             {fld::ActionCode, ActionCode::Count},
                             {fld::TotalUnit, 9},
                             {fld::TotalStdUnit, 9},
                             {fld::TotalValue, 90}});
        for (int unit : {nursery, finisher})
            add(File::CheckPigInv, {{fld::UnitNumber, unit},
                                    {fld::Date, Day + pick(50, 10, 200)},
                                    {fld::Nursery, pick(400, 300, 900)},
                                    {fld::Finisher, pick(100, 0, 300)}});

        openPay = add(File::Payable, {{fld::Date, Day + 10}});
        laterPay = add(File::Payable, {{fld::Date, Day + 20}, {fld::End, Cut + pick(30, 0, 200)}});
        closedPay = add(File::Payable, {{fld::Date, Day + 30}, {fld::End, Day + 60}});
        for (int pay : {openPay, laterPay, closedPay})
            add(File::PayData, {{fld::PayNo, pay}});
        groupStart = Cut - pick(60, 20, 120);
        add(File::GrowView, {{fld::UnitNumber, nursery}, {fld::BeginDate, groupStart}});
        add(File::GrowView,
            {{fld::UnitNumber, finisher}, {fld::BeginDate, Day + 5}, {fld::EndDate, Day + 90}});

        rows.commit();
        arc = farm.farmFolder() + "ArcData";
        work =
            farm.ctx.zqPrivateDir.isEmpty() ? farm.farmFolder() + "../work" : farm.ctx.zqPrivateDir;
        QDir().mkpath(arc);
        QDir().mkpath(work);
    }

    int add(const QString &file, const Values &values)
    {
        return stocktest::appendRow(farm.farmFolder(), file, values);
    }
    QString path(const QString &file) const { return farm.farmFolder() + file; }

    // The eve of the cut-off (where a period that begins on the cut-off day opens), then
    // `count` dates spread evenly from the cut-off to the working date, both included.
    static QList<double> datesFromCut(int count)
    {
        QList<double> dates{Cut - 1};
        for (int i = 0; i < count; ++i)
            dates << std::floor(Cut + (Today - Cut) * i / (count - 1));
        return dates;
    }

    // Stock of both products and the pig counts of both units at the dates (when none are
    // given, on the eve of the cut-off, where a period that begins on the cut-off day opens,
    // and every 15 days from the cut-off).
    QStringList figures(QList<double> dates = {})
    {
        if (dates.isEmpty()) {
            dates << Cut - 1;
            for (double d = Cut; d <= Today; d += 15)
                dates << d;
        }
        QStringList lines;
        TCostData cost(farm.ctx);
        EXPECT_TRUE(cost.OpenInventory());
        for (double d : dates) {
            for (int product : {feed, drug, idle}) {
                TCheckInvRec r;
                EXPECT_EQ(cost.FindInventory(product, r, d), 1);
                lines << QStringLiteral("%1 %2: %3 %4 %5")
                             .arg(d)
                             .arg(product)
                             .arg(r.TotalUnit)
                             .arg(r.TotalStdUnit)
                             .arg(r.TotalValue, 0, 'f', 6);
            }
        }
        cost.CloseInventory();
        EXPECT_TRUE(cost.OpenPigInventory());
        for (double d : dates) {
            for (int unit : {nursery, finisher}) {
                TCheckPigRec r;
                cost.GetPigInventory(unit, qint16(cost.GetUnitType(unit)), r, d);
                lines << QStringLiteral("%1 u%2: %3 %4 %5 %6")
                             .arg(d)
                             .arg(unit)
                             .arg(r.Sow)
                             .arg(r.Nursery)
                             .arg(r.Finisher)
                             .arg(r.Gilt);
            }
        }
        cost.ClosePigInventory();
        return lines;
    }

    // How many rows of the table lie before the cut-off, other than the moves out of the open
    // nursery group since it began (which stay).
    int oldRows(const QString &table) const
    {
        db::Query q(farm.farmFolder());
        const QString group =
            table == File::MovePig
                ? QStringLiteral(" and not (\"FromUnit\" = %1 and \"Date\" >= %2)")
                      .arg(nursery)
                      .arg(groupStart)
                : QString();
        return int(
            q.selectAll(
                 QStringLiteral("select 1 from {%1} where \"Date\" < %2").arg(table).arg(Cut) +
                 group)
                .size());
    }
    // The open nursery group's moves before the cut-off.
    QList<QVariantList> groupMoves() const
    {
        db::Query q(farm.farmFolder());
        return q.selectAll(QStringLiteral("select * from {MovePig.DB} where \"FromUnit\" = %1 "
                                          "and \"Date\" >= %2 and \"Date\" < %3 order by 1")
                               .arg(nursery)
                               .arg(groupStart)
                               .arg(Cut));
    }

    // Every row of every table the run may change.
    QStringList snapshot() const
    {
        QStringList rows;
        for (const QString &file :
             {File::Purchase, File::TranSac, File::Sold, File::MovePig, File::CheckInv,
              File::CheckPigInv, File::Payable, File::PayData, File::GrowView})
            rows << file << testsupport::tableRows(path(file));
        return rows;
    }

    archives::Outcome run()
    {
        return archives::TArcDMFin(farm.ctx).RunFinanceArchive(Cut, arc, work);
    }
};

// What runs leave in the farm folder that nothing needs.
inline QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList(
        {QStringLiteral(".finance*"), QStringLiteral("*.imp"), QStringLiteral("tables.swp*")},
        QDir::AllEntries | QDir::Hidden);
}

} // namespace financetest
