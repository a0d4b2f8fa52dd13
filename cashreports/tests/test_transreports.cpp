// The stock reports' writers on one hand-built farm, byte for byte against reference files
// (TELLORN_UPDATE_GOLDEN=1 rewrites them): the transaction list of each kind.

#include "cashreports/sumtransacwriter.h"
#include "cashreports/translistwriter.h"
#include "reporting/repdata.h"
#include "reporting/reportoptions.h"

#include "core/zqdate.h"
#include "reporting/reportfile.h"
#include "farmtables/farmtables.h"
#include "reporting/reportlayout.h"
#include "cashreports/reportdata.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace cashreports;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

// Every row date below is an offset from this day, and the transaction-list range of TransDay0 - 7
// to TransDay0 decides which rows count as inside.
constexpr double TransDay0 = 45000; // 15 March 2023, the working date
// A sale row below uses this code without adding it to the Product table here, so the code has to
// exist in the fixture's own catalogue.
constexpr int PigFinisher = 7; // a pig product of every catalogue

// FARM with a weight product, a volume product and the catalogue's pigs, and rows of every
// kind: inside and outside the range, unreceived, without a unit, of a product no longer in
// the catalogue, with and without a quantity, and enough withdrawals for a second page.
class TransReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both values go into farm.ctx, which every TReportData and layout call in these tests
        // reads.
        farm.ctx.ReportLevel = 2;
        farm.ctx.ProgramVersion = 3.0;
        // What product() returns is used as the ProdCode of the rows below, so feed is a Kilogram
        // product and disinfectant a Litre one.
        feed = product(QStringLiteral("อาหารหมูเล็ก"), 601, farmtables::ScaleCode::Kilogram);
        disinfectant = product(QStringLiteral("ยาฆ่าเชื้อ"), 605, farmtables::ScaleCode::Litre);
        const int feedHouse = farm.unit(stocktest::FeedHouse);
        const int sowUnit = farm.unit(stocktest::Sow);
        // In range (day -5 of -7..0), received and with a unit; its ValueDrawn becomes 10000, 80
        // percent of 12500.
        purchase(File::Purchase, TransDay0 - 5, feed, 1000, 12500, feedHouse, true,
                 QStringLiteral("ซีพี"));
        // Unit 0 and received false give the unreceived row without a unit, with DateGet 0 and
        // Paid false.
        purchase(File::Purchase, TransDay0 - 3, disinfectant, 20, 3000, 0, false,
                 QStringLiteral("ร้านยา"));
        // Thirty days back lies outside the tested range of TransDay0 - 7 to TransDay0.
        purchase(File::Purchase, TransDay0 - 30, feed, 500, 6000, feedHouse, true,
                 QStringLiteral("นอกช่วง"));
        // Code 999 is never appended to the Product table, which gives the row of a product not in
        // the catalogue; its remark is empty.
        purchase(File::Purchase, TransDay0 - 2, 999, 10, 100, feedHouse, true, QString());
        // purchase() serves the Sold table too, because it writes the fields it is given into
        // whichever file it is named.
        const int sale = purchase(File::Sold, TransDay0 - 4, feed, 100, 1500, feedHouse, true,
                                  QStringLiteral("ฟาร์มข้างเคียง"));
        // Appended directly because purchase() would set PerAmount equal to Amount; here 12 head
        // carry 1260 as PerAmount, and no GoInvt, Paid or credit fields are written.
        stocktest::appendRow(farm.farmFolder(), File::Sold,
                             {{fld::Date, TransDay0 - 1},
                              {fld::ProdCode, PigFinisher},
                              {fld::Amount, 12},
                              {fld::PerAmount, 1260},
                              {fld::TotalValue, 88200},
                              {fld::EndInUnit, sowUnit},
                              {fld::Remark, QStringLiteral("พ่อค้าหมู")},
                              {fld::GetGoody, true},
                              {fld::DateGet, TransDay0 - 1}});
        Q_UNUSED(sale);
        // The only Lost row, of disinfectant on day -6, aimed at the unit looked up by the name
        // FARM.
        movement(File::Lost, TransDay0 - 6, disinfectant, 2, 300, farm.unit(QStringLiteral("FARM")));
        // Dates cycle through TransDay0 - 7 + i % 7, days -7 to -1, so all 25 withdrawals fall in
        // range; i = 3 gives amount 0 with value 1250, the row without a quantity, and odd i go to
        // the sow unit, even i to the feed house.
        for (int i = 0; i < 25; ++i)
            movement(File::TranSac, TransDay0 - 7 + i % 7, feed, i == 3 ? 0 : 25 * (i + 1),
                     312.5 * (i + 1), i % 2 ? sowUnit : feedHouse);
        // The only Return row lies on TransDay0 itself, the last day of the tested range.
        movement(File::Return, TransDay0, feed, 5, 62.5, sowUnit);
    }

    // Deleted is set to 1, the value the Today collector in todayaction.cpp reads as a product in
    // use; what appendRow returns serves as the product code.
    int product(const QString &name, int prodClass, int scale)
    {
        return stocktest::appendRow(farm.farmFolder(), File::Product,
                                    {{fld::ProdName, name},
                                     {fld::ProdClass, prodClass},
                                     {fld::StdUnit, scale},
                                     {fld::Deleted, 1}});
    }
    // The amount goes into both Amount and PerAmount; a received row gets DateGet one day after
    // its date and Paid true, an unreceived one DateGet 0 and Paid false. Every row gets credit
    // term 30, 2 days to get and ValueDrawn at 80 percent of its value.
    int purchase(const QString &file, double date, int code, double amount, double value, int unit,
                 bool received, const QString &from)
    {
        return stocktest::appendRow(farm.farmFolder(), file,
                                    {{fld::Date, date},
                                     {fld::ProdCode, code},
                                     {fld::Amount, amount},
                                     {fld::PerAmount, amount},
                                     {fld::TotalValue, value},
                                     {fld::EndInUnit, unit},
                                     {fld::GetGoody, received},
                                     {fld::DateGet, received ? date + 1 : 0.0},
                                     {fld::GoInvt, true},
                                     {fld::Paid, received},
                                     {fld::CreditTerm, 30},
                                     {fld::DaysToGet, 2},
                                     {fld::Remark, from},
                                     {fld::ValueDrawn, value * 0.8}});
    }
    // Unlike purchase(), the unit goes into TargetUnit and no receipt, payment or remark fields
    // are written; appendRow's return value is dropped.
    void movement(const QString &file, double date, int code, double amount, double value, int unit)
    {
        stocktest::appendRow(farm.farmFolder(), file,
                             {{fld::Date, date},
                              {fld::ProdCode, code},
                              {fld::Amount, amount},
                              {fld::PerAmount, amount},
                              {fld::TotalValue, value},
                              {fld::TargetUnit, unit}});
    }

    stocktest::StockFarm farm;
    // Folder for the written .txt and .ini files that are compared with the reference files.
    testsupport::TempFolder out;
    // Product codes returned by product() in SetUp; 0 until then.
    int feed = 0;
    int disinfectant = 0;
};

} // namespace

TEST_F(TransReportsTest, TransactionListOfEachKind)
{
    // The order has to follow TransactionKind, since each index is cast to the kind whose output
    // gets that name.
    const char *names[] = {"purchase", "sale", "loss", "withdrawal", "return"};
    for (int kind = 0; kind < 5; ++kind) {
        TransListParams params;
        params.kind = TransactionKind(kind);
        params.firstDay = TransDay0 - 7;
        params.lastDay = TransDay0;
        // A fresh TReportData on the shared context for every kind, so no table state carries over
        // between lists.
        cashreports::TReportData data(farm.ctx);
        const TransListResult result = CollectTransList(data, params, nullptr);
        // Both files share one base path per kind, e.g. <out>/purchase.txt and <out>/purchase.ini,
        // compared with translist_purchase.txt and translist_purchase.ini.
        const QString base = out.path() + QLatin1Char('/') + QString::fromLatin1(names[kind]);
        WriteTransList(base + QStringLiteral(".txt"), params, result);
        reporting::TRepIniFile ini;
        SetTransListLayout(ini, params, kind == 0, farm.ctx);
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        ini.WriteIni();
        const QString golden = QStringLiteral("translist_%1").arg(QString::fromLatin1(names[kind]));
        testsupport::expectGoldenFile(GOLDEN_FILE(golden + QStringLiteral(".txt")),
                                      base + QStringLiteral(".txt"));
        testsupport::expectGoldenFile(GOLDEN_FILE(golden + QStringLiteral(".ini")),
                                      base + QStringLiteral(".ini"));
    }
}

// A range without rows of the kind gives only the final form feed; rows of other products
// give the header and a count of 0.
TEST_F(TransReportsTest, TransactionListEdges)
{
    struct Case {
        double first, last;
        bool all;
        QByteArray start; // what the file begins with
        QString count;    // the count row's text, empty when there is none
    };
    // The first range, 100 to 90 days back, holds no rows at all; the second keeps the tested
    // range but limits the loss list to feed, while the only Lost row is of disinfectant.
    const Case cases[] = {
        {TransDay0 - 100, TransDay0 - 90, true, "\f", QString()},
        {TransDay0 - 7, TransDay0, false, "", QStringLiteral("จำนวนข้อมูลทั้งสิ้น: 0")},
    };
    for (const Case &c : cases) {
        TransListParams params;
        params.kind = TransactionKind::Loss;
        params.firstDay = c.first;
        params.lastDay = c.last;
        params.allProducts = c.all;
        params.prodCodes = {feed};
        cashreports::TReportData data(farm.ctx);
        const TransListResult result = CollectTransList(data, params, nullptr);
        // Both cases write the same file, which the second case overwrites.
        const QString path = out.path() + QStringLiteral("/edge.txt");
        WriteTransList(path, params, result);
        const QByteArray bytes = testsupport::readBytes(path);
        // An empty count marks the case expected to hold only the form feed; left(2) equals the
        // single form-feed byte only when the file is exactly that byte.
        if (c.count.isEmpty())
            EXPECT_EQ(bytes.left(2), QByteArray("\f")) << bytes.toStdString();
        else
            EXPECT_TRUE(QString::fromUtf8(bytes).contains(c.count)) << bytes.toStdString();
    }
}

namespace {

// Builds withdrawal-summary parameters for n periods of the given length and unit ending near the
// working date; choice here is a default that the test overwrites per case.
cashreports::SumTransacParams sumTransacParams(int n, int length, int unit, TransacDetail detail)
{
    SumTransacParams params;
    params.detail = detail;
    params.choice = ProductChoice::WithWithdrawals;
    // Months end on the last day of the month that holds the day less 27 days.
    const bool months = unit == reporting::ScanRep::PeriodUnit::Months;
    // Months end from TransDay0 + 20 per the rule above, while weeks end from TransDay0 itself.
    params.periods = reporting::BuildReportPeriods(n, length, unit, months ? TransDay0 + 20 : TransDay0);
    // Taken from the built periods rather than from unit, so it follows whatever unit
    // BuildReportPeriods returns.
    params.monthUnit = params.periods.unit == reporting::ScanRep::PeriodUnit::Months;
    params.choiceCaption = QStringLiteral("เฉพาะที่มีการเบิกในช่วงเวลา");
    return params;
}

} // namespace

// The withdrawal summary in its three details over one period, 12 months and weeks, on 26-
// and 37-line paper.
TEST_F(TransReportsTest, WithdrawalSummary)
{
    // A weight unit with factor 1000 named "กิโลกรัม...", a withdrawal before the periods.
    const int premix = product(QStringLiteral("พรีมิกซ์"), 602, farmtables::ScaleCode::Gram);
    // With the factor 1000 named in the comment above, these 2500 standard units correspond to 2.5
    // of the displayed unit.
    movement(File::TranSac, TransDay0 - 2, premix, 2500, 500, farm.unit(stocktest::Sow));
    movement(File::TranSac, TransDay0 - 400, feed, 100, 1000, farm.unit(stocktest::Sow));
    // A product with no rows of any kind, for the cases that choose all products.
    product(QStringLiteral("ไม่ใช้แล้ว"), 601, farmtables::ScaleCode::Kilogram);
    struct Case {
        const char *name;
        int n, length, unit;
        TransacDetail detail;
        int pageLength;
        bool all;
    };
    // Each case name names both output files and their references, sumtransac_<name>.txt and .ini.
    const Case cases[] = {
        {"one-period", 1, 1, reporting::ScanRep::PeriodUnit::Months, TransacDetail::AmountAndValue,
         26, false},
        {"months-amount", 12, 1, reporting::ScanRep::PeriodUnit::Months, TransacDetail::AmountOnly,
         37, true},
        {"weeks-value", 3, 1, reporting::ScanRep::PeriodUnit::Weeks, TransacDetail::ValueOnly, 26,
         false},
        {"months-detail0", 12, 1, reporting::ScanRep::PeriodUnit::Months,
         TransacDetail::AmountAndValue, 26, true},
    };
    for (const Case &c : cases) {
        SumTransacParams params = sumTransacParams(c.n, c.length, c.unit, c.detail);
        // The page length lives outside the params and stays in effect after the case, so each
        // case sets its own before writing.
        reporting::SetExactLinesPerPage(c.pageLength);
        params.choice = c.all ? ProductChoice::All : ProductChoice::WithWithdrawals;
        cashreports::TReportData data(farm.ctx);
        const SumTransacResult result = CollectSumTransac(data, params, nullptr);
        const QString base = out.path() + QLatin1Char('/') + QString::fromLatin1(c.name);
        WriteSumTransac(base + QStringLiteral(".txt"), params, result);
        // The writer keeps the page length its page set-up gave the program.
        EXPECT_EQ(reporting::LinesPerPage(), c.pageLength) << c.name;
        reporting::TRepIniFile ini;
        // True only for the 37-line cases.
        SetSumTransacLayout(ini, params, c.pageLength == 37, farm.ctx);
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        ini.WriteIni();
        const QString golden = QStringLiteral("sumtransac_%1").arg(QString::fromLatin1(c.name));
        testsupport::expectGoldenFile(GOLDEN_FILE(golden + QStringLiteral(".txt")),
                                      base + QStringLiteral(".txt"));
        testsupport::expectGoldenFile(GOLDEN_FILE(golden + QStringLiteral(".ini")),
                                      base + QStringLiteral(".ini"));
    }
}

// 250 and 251 open earlier runs in the text view.
TEST(StockReportTemplates, StockSummaryAndStockCardAreTextReports)
{
    QList<reporting::ReportTemplateRow> rows;
    QString error;
    // ASSERT stops the test when the reference rows cannot be read, since the loop below would
    // otherwise check nothing.
    ASSERT_TRUE(reporting::referenceReportRows(rows, error)) << qPrintable(error);
    for (const reporting::ReportTemplateRow &row : rows) {
        // Only IDs 250, 251, 255 and 252 are checked; every other row passes whatever its display
        // type.
        if (row.ReportID == 250 || row.ReportID == 251 || row.ReportID == 255) {
            EXPECT_EQ(row.DisplayType, reporting::DisplayType::Text) << row.ReportID;
        } else if (row.ReportID == 252) {
            EXPECT_EQ(row.DisplayType, reporting::DisplayType::Columns);
        }
    }
}
