#pragma once

#include <QList>
#include <QString>

#include <array>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core

namespace reporting {
class ReportOptions;
class TRepIniFile;
} // namespace reporting

// Report 215: what falls due around a day on one farm: goods to receive and send, money to
// pay and receive, cheques to clear, critical stock and the whole stock with its value by
// class. Each chosen section starts on a page of its own.
namespace cashreports {

constexpr int TodaySections = 8;
constexpr int MaxTodayDays = 365;

// Option rows of report 215.
namespace TodaySlot {
enum : int { Site = 1, Farm, Day, Days, Device };
}
inline const QString NoTodayFarmText = QStringLiteral("ไม่พบข้อมูลของฟาร์มที่ต้องการออกรายงาน ???");
inline const QString NoSectionText = QStringLiteral("กรุณาเลือกหัวข้อทึ่ต้องการอย่างน้อยที่สุด 1 หัวข้อครับ !!!");

struct TodayParams {
    QString farmName;
    double day = 0;
    int days = 0;                                   // -365 to 365
    std::array<bool, TodaySections + 1> sections{}; // 1 to 8
    double RangeStart() const { return days >= 0 ? day : day + days; }
    double RangeEnd() const { return days >= 0 ? day + days : day; }
};

// A purchase or sale of sections 1 to 4.
struct TodayTradeRow {
    int number = 0;
    double date = 0;
    QString product;
    double quantity = 0; // PerAmount
    double count = 0;    // Amount
    QString unit;
    double value = 0;
    QString partner;
    double dateGet = 0;
    double due = 0;
};

// A cheque of sections 5 and 6.
struct TodayChequeRow {
    int payNo = 0;
    QString payTo;
    QString payType;
    double amount = 0;
    QString bank;
    QString chequeNo;
    double chequeDate = 0;
};

// A stock record of sections 7 and 8.
struct TodayStockRow {
    int prodCode = 0;
    QString product;
    QString unit;
    double quantity = 0;
    double value = 0;
    double price = 0;
    double redLevel = 0;
    double date = 0;
};

struct TodayClassRow {
    QString name;
    int code = 0;
    double total = 0;
};

struct TodayResult {
    std::array<bool, TodaySections + 1> collected{};
    std::array<QList<TodayTradeRow>, 5> trades;   // sections 1 to 4
    std::array<QList<TodayChequeRow>, 2> cheques; // sections 5 and 6
    QList<TodayStockRow> critical;
    QList<TodayStockRow> stock; // in product-name order
    QList<TodayClassRow> classes;
    bool cancelled = false;
};

// The day is the working date (slot 3 rewritten); the number of days is slot 4 (empty: 0)
// held to -365..365; every section is ticked.
void LoadTodayOptions(reporting::ReportOptions &options, double today, TodayParams &params);

// Reads the farm of the context. Section 8 makes "TempInv.DB" of the private work folder
// afresh from the program folder's template and leaves it there. Raises ReportError or the
// table layer's errors; Esc in `progress` (may be null) stops between sections.
TodayResult CollectToday(const TodayParams &params, core::GlobalContext &ctx,
                         core::ProgressWindow *progress);

void WriteTodayReport(const QString &textFile, const TodayParams &params,
                      const TodayResult &result);
void SetTodayLayout(reporting::TRepIniFile &ini, const TodayParams &params);

} // namespace cashreports
