#pragma once

#include <QList>
#include <QString>

// Reports 250 and 251, the stock summary and the stock card of the inputs of one farm: the
// run parameters their option form fills. Both are text reports 193 characters wide.
namespace cashreports {

constexpr int SumStockReportId = 250;
inline const QString SumStockTitle = QStringLiteral("สรุปยอดปัจจัยการผลิต");
inline const QString SumStockReportTitle = QStringLiteral("สรุปสต๊อคปัจจัยการผลิต");
constexpr int StockCardReportId = 251;
inline const QString StockCardTitle = QStringLiteral("จำแนกการใช้ปัจจัยการผลิต");
inline const QString StockCardReportTitle = QStringLiteral("จำแนกสต๊อคปัจจัยการผลิต");
constexpr int StockReportWidth = 193;
inline const QString StockProgressText =
    QStringLiteral("กำลังรวบรวมข้อมูลปัจจัยการผลิต   กรุณารอสักครู่....");

// Which inputs a stock report takes: every input kept in stock and in use, those with a
// running stock record too, the products of a named set (in its order, whatever they are),
// or those of one product class.
enum class StockChoice { All = 0, WithRecord, FromSet, FromClass };

struct StockReportParams {
    double firstDay = 0; // the opening is the stock at the end of the day before
    double lastDay = 0;
    StockChoice choice = StockChoice::All;
    bool byName = false; // else by product code
    int prodClass = -1;  // FromClass
    QList<int> setCodes; // FromSet
    int pageLength = 26;
    bool portrait = false;
};

} // namespace cashreports
