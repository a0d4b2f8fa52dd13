#pragma once

#include "core/zqdate.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "reporting/reportlayout.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/golden.h"

#include <QDir>

#include <gtest/gtest.h>

// The farm of the pig, feed and input report tests: the fixture farm's units (office,
// feed house and one unit of each other type, plus a unit with a twelve-character name),
// the catalogue's pig products (pig type t is product t + 1), pig purchases and sales of
// several types, buyers and units around two month ends, and pig counts.
namespace hogpricetest {

inline double day(int y, int m, int d)
{
    return ZqDate::EncodeDate(y, m, d);
}

inline const QString LongUnit = QStringLiteral("FINISHERNO02"); // twelve characters
inline const QString QuoteBuyer = QStringLiteral("ร้าน O'Neil");

class CashFarm : public stocktest::StockFarm {
public:
    CashFarm()
    {
        ctx.ReportLevel = 2;
        ctx.ProgramVersion = 3.0;
        // Unit names are typed with at most 8 characters, but the field holds 12 and older
        // data has such names: this one is written straight into the site's unit list.
        namespace U = farmdata::UnitNameFields;
        longUnit = stocktest::appendRow(siteFolder(), farmtables::File::UnitName,
                                        {{U::HerdNumber, ctx.HerdRef},
                                         {U::UnitName, LongUnit},
                                         {U::UnitType, int(farmdata::UnitType::Finisher)},
                                         {U::OperExpAlloc, 1},
                                         {U::Status, 1}});
    }

    int longUnit = 0;

    static int pigProduct(int type) { return type + 1; }

    void trade(const QString &file, double date, const QString &unit, int type, double heads,
               double kilos, double value, const QString &buyer = QString())
    {
        using namespace stock;
        using namespace farmtables;
        std::vector<std::pair<QString, QVariant>> row{
            {fld::Date, date},
            {fld::EndInUnit, unit == LongUnit ? longUnit : this->unit(unit)},
            {fld::ProdCode, pigProduct(type)},
            {fld::Amount, heads},
            {fld::PerAmount, kilos},
            {fld::TotalValue, value},
            {fld::GetGoody, true}};
        if (!buyer.isNull())
            row.push_back({fld::Remark, buyer});
        stocktest::appendRow(farmFolder(), file, row);
    }

    // Pig purchases and sales from December 2022 to March 2023.
    void addPigTrades()
    {
        using farmtables::File::Purchase;
        using farmtables::File::Sold;
        trade(Purchase, day(2023, 1, 10), stocktest::Gilt, 1, 5, 600, 40000);
        trade(Purchase, day(2023, 2, 3), stocktest::Gilt, 1, 3, 0, 27000);
        trade(Purchase, day(2023, 2, 20), stocktest::Boar, 3, 2, 300, 36000);
        trade(Purchase, day(2023, 1, 31), stocktest::Finisher, 7, 0, 0, 0.4);
        trade(Purchase, day(2022, 12, 31), stocktest::Gilt, 1, 9, 900, 90000);
        trade(Sold, day(2023, 1, 25), stocktest::Finisher, 7, 100, 11000, 550000.5,
              QStringLiteral("CP"));
        trade(Sold, day(2023, 2, 14), LongUnit, 7, 50, 5600, 300000, QuoteBuyer);
        trade(Sold, day(2023, 2, 27), stocktest::SaleHouse, 7, 30, 3300, 165000, QString(""));
        trade(Sold, day(2023, 2, 10), stocktest::Sow, 2, 3, 600, 24000, QStringLiteral("CP"));
        trade(Sold, day(2023, 1, 18), stocktest::Nursery, 5, 200, 1400, 300000, QuoteBuyer);
        trade(Sold, day(2023, 2, 5), stocktest::Finisher, 9, 2, 150, 1000);
        trade(Sold, day(2023, 2, 28), stocktest::Boar, 4, 1, 0, 5500, QStringLiteral("CP"));
        trade(Sold, day(2022, 12, 20), stocktest::Finisher, 8, 1, 40, 800);
        // A buyer name that would change the rows counted if it were spliced into a filter.
        trade(Sold, day(2023, 2, 15), stocktest::Finisher, 7, 7, 700, 70000,
              QStringLiteral("X' or '1'='1"));
    }

    QString out(const QString &name) const { return QDir(ctx.zqPrivateDir).filePath(name); }
};

// Writes the layout file and checks both files against golden/<name>.txt and .ini.
template <typename SetLayout>
void expectReportFiles(const CashFarm &farm, const QString &name, SetLayout setLayout)
{
    reporting::TRepIniFile ini;
    setLayout(ini, farm.out(name + QStringLiteral(".ini")));
    ini.WriteIni();
    testsupport::expectGoldenFile(GOLDEN_FILE(name + QStringLiteral(".txt")),
                                  farm.out(name + QStringLiteral(".txt")));
    testsupport::expectGoldenFile(GOLDEN_FILE(name + QStringLiteral(".ini")),
                                  farm.out(name + QStringLiteral(".ini")));
}

// Writes a result's text file with `write` and its layout with `setLayout`, then checks both.
template <typename Result, typename Write, typename SetLayout>
void expectReport(const CashFarm &farm, const QString &name, const Result &result, Write write,
                  SetLayout setLayout)
{
    write(farm.out(name + QStringLiteral(".txt")), result);
    expectReportFiles(farm, name, [&](reporting::TRepIniFile &ini, const QString &path) {
        setLayout(ini, path, result, farm.ctx);
    });
}

} // namespace hogpricetest
