/*
 * Writes the sections of report 215 that the collector marked as collected to a text report 130
 * characters wide. SectionWriter prints each section's title, heading and rule, repeats them after
 * every 35 rows, and ends the section with a page break. Cells are built with RightCell and joined
 * into one line per row. SetTodayLayout gives the page its three header rows, with the date range
 * and farm name.
 */
#include "cashreports/todayactionwriter.h"

#include "cashreports/cashreportkit.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

using reporting::RightCell;

QString amount1(double v)
{
    return core::FormatFloat(QStringLiteral("#,##0.0"), v);
}
QString amount2(double v)
{
    return core::FormatFloat(QStringLiteral("#,##0.00"), v);
}
QString date1(double d)
{
    return ZqDate::ThaiDateText(1, d);
}
// The cell shows the quantity with one decimal, followed by the whole count in brackets; for
// example, 2.5 and 4 print as "2.5 [4]".
QString quantityCell(const TodayTradeRow &row)
{
    return RightCell(15, amount1(row.quantity) + QStringLiteral(" [") +
                             core::FormatFloat(QStringLiteral("#,##0"), row.count) +
                             QLatin1Char(']'));
}

// One section: heading block, rows with at most 35 a page, the closing form feed.
class SectionWriter {
public:
    // The heading block is printed when the section is constructed, so even a section with no rows
    // shows its title and column heads.
    SectionWriter(reporting::TextReport &out, QString title, QString heading, QString rule)
        : out(out), m_title(std::move(title)), m_heading(std::move(heading)),
          m_rule(std::move(rule))
    {
        block();
    }

    void Row(const QString &cells)
    {
        out.WriteLine(cells);
        // The count rises before the test, so the page break comes after the 35th row. block then
        // reprints the heading and resets the count to zero.
        if (++m_rows > 34) {
            out.NewPage();
            block();
        }
    }
    void End() { out.NewPage(); }

private:
    void block()
    {
        out.WriteLine(m_title);
        out.WriteLine(QString());
        out.WriteLine(m_heading);
        out.WriteLine(m_rule);
        m_rows = 0;
    }

    reporting::TextReport &out;
    QString m_title, m_heading, m_rule;
    int m_rows = 0;
};

// Each entry gives a column width and an alignment, and matches the heading of the same section
// column for column.
const QString GoodsRule = QStringLiteral("10>--|12>--|22>--|15>--|10>--|12>--|22>--|12>--|12>--|");
const QString MoneyRule = QStringLiteral("10>--|22>--|15>--|10>--|12>--|22>--|12>--|12>--|");
const QString StockHeading = QStringLiteral(
    "10>รหัสสินค้า|22>ชื่อสินค้า|10>หน่วยนับ|12>จำนวน|12>มูลค่ารวม|12>ราคา/หน่วย|12>ระดับวิกฤต|12>บันทึกล่าสุด|");
const QString StockRule = QStringLiteral("10>--|22>--|10>--|12>--|12>--|12>--|12>--|12>--|");

void goodsSection(reporting::TextReport &out, const QString &title, const QString &heading,
                  const QList<TodayTradeRow> &rows)
{
    SectionWriter section(out, title, heading, GoodsRule);
    for (const TodayTradeRow &row : rows)
        section.Row(RightCell(9, QString::number(row.number)) + RightCell(12, date1(row.date)) +
                    RightCell(22, row.product) + quantityCell(row) + RightCell(10, row.unit) +
                    RightCell(12, amount1(row.value)) + RightCell(22, row.partner) +
                    RightCell(12, date1(row.due)) + QStringLiteral("13>__________|"));
    section.End();
}

void moneySection(reporting::TextReport &out, const QString &title, const QString &heading,
                  const QList<TodayTradeRow> &rows)
{
    SectionWriter section(out, title, heading, MoneyRule);
    for (const TodayTradeRow &row : rows)
        section.Row(RightCell(9, QString::number(row.number)) + RightCell(22, row.product) +
                    quantityCell(row) + RightCell(10, row.unit) +
                    RightCell(12, amount1(row.value)) + RightCell(22, row.partner) +
                    RightCell(12, date1(row.dateGet)) + RightCell(12, date1(row.due)));
    section.End();
}

void chequeSection(reporting::TextReport &out, const QString &title,
                   const QList<TodayChequeRow> &rows)
{
    SectionWriter section(
        out, title,
        QStringLiteral("10>รหัสจ่าย|32>สั่งจ่ายใคร|12>วิธีจ่าย|10>จำนวนเงิน|32>ธนาคาร|12>หมายเลข|12>ลงวันที่|"),
        QStringLiteral("10>--|32>--|12>--|10>--|32>--|12>--|12>--|"));
    for (const TodayChequeRow &row : rows)
        section.Row(RightCell(9, QString::number(row.payNo)) + RightCell(32, row.payTo) +
                    RightCell(12, row.payType) + RightCell(10, amount2(row.amount)) +
                    RightCell(32, row.bank) + RightCell(12, row.chequeNo) +
                    RightCell(12, date1(row.chequeDate)));
    section.End();
}

void stockSection(reporting::TextReport &out, const QString &title,
                  const QList<TodayStockRow> &rows)
{
    SectionWriter section(out, title, StockHeading, StockRule);
    for (const TodayStockRow &row : rows)
        section.Row(RightCell(9, QString::number(row.prodCode)) + RightCell(22, row.product) +
                    RightCell(10, row.unit) + RightCell(12, amount2(row.quantity)) +
                    RightCell(12, amount2(row.value)) + RightCell(12, amount2(row.price)) +
                    RightCell(12, amount2(row.redLevel)) + RightCell(12, date1(row.date)));
    section.End();
}

} // namespace

void WriteTodayReport(const QString &textFile, const TodayParams &params, const TodayResult &result)
{
    // The width of 130 matches the character count that SetTodayLayout sets.
    reporting::TextReport out(textFile, 130);
    const auto &c = result.collected;
    // Sections are printed in number order, and only those collected. Because every section ends
    // on a page break, each one starts a new page.
    if (c[1])
        goodsSection(out, QStringLiteral("50<กำหนดรับสินค้า|"),
                     QStringLiteral("10>รหัสซื้อ|12>วันสั่งซื้อ|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>"
                                    "ซื้อจาก|12>กำหนดรับ|12>รับเมื่อ|"),
                     result.trades[1]);
    if (c[2])
        goodsSection(out, QStringLiteral("50<กำหนดส่งสินค้า|"),
                     QStringLiteral("10>รหัสขาย|12>วันสั่งขาย|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>"
                                    "ขายให้|12>กำหนดรับ|12>ส่งเมื่อ|"),
                     result.trades[2]);
    if (c[3])
        moneySection(
            out, QStringLiteral("50<ครบกำหนดจ่ายเงิน|"),
            QStringLiteral(
                "10>รหัสซื้อ|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>ซื้อจาก|12>รับเมื่อ|12>ต้องจ่าย|"),
            result.trades[3]);
    if (c[4])
        moneySection(
            out, QStringLiteral("50<ครบกำหนดรับเงิน|"),
            QStringLiteral(
                "10>รหัสขาย|22>ชื่อสินค้า|15>จำนวน|10>หน่วยนับ|12>มูลค่า|22>ขายให้|12>ส่งเมื่อ|12>ต้องรับ|"),
            result.trades[4]);
    if (c[5])
        chequeSection(out, QStringLiteral("50<เช็คเราต้องผ่าน|"), result.cheques[0]);
    if (c[6])
        chequeSection(out, QStringLiteral("50<เช็คเขาต้องผ่าน|"), result.cheques[1]);
    if (c[7])
        stockSection(out, QStringLiteral("50<สต๊อควิกฤต|"), result.critical);
    if (c[8]) {
        stockSection(out, QStringLiteral("50<สต๊อคทั้งหมด|"), result.stock);
        out.WriteLine(QStringLiteral("50<สรุปหมวดสต๊อค|"));
        out.WriteLine(QString());
        out.WriteLine(QStringLiteral("22>ชื่อหมวด|10>รหัสหมวด|12>มูลค่ารวม|"));
        out.WriteLine(QStringLiteral("22>--|10>--|12>--|"));
        // The class summary is written directly, without SectionWriter, so it has no 35-row page
        // breaks.
        for (const TodayClassRow &row : result.classes)
            out.WriteLine(RightCell(21, row.name) + RightCell(10, QString::number(row.code)) +
                          RightCell(12, amount2(row.total)));
        out.NewPage();
    }
    out.Close();
}

void SetTodayLayout(reporting::TRepIniFile &ini, const TodayParams &params)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    // The three header rows match the three lines of the left header. The range is printed from
    // start to end, so a negative number of days shows the earlier date first.
    ini.SetHeaderRows(3);
    ini.SetColCount(0);
    ini.SetCharCount(130);
    ini.SetPaperOrientation(reporting::TJxOrientation::jxPortrait);
    ini.SetLeftHeader({QStringLiteral("ข้อมูลสำหรับวันนี้"),
                       QStringLiteral("ระหว่างวันที่ ") + date1(params.RangeStart()) +
                           QStringLiteral(" - ") + date1(params.RangeEnd()),
                       QStringLiteral("ฟาร์ม: ") + params.farmName});
    ini.SetRightHeader({CashReportTitleRow()});
}

} // namespace cashreports
