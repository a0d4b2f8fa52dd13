#pragma once

#include <QString>

#include <array>

namespace reporting {
class ReportOptions;
}

// Report 215: what falls due around a day on one farm: goods to receive and send, money to
// pay and receive, cheques to clear, critical stock and the whole stock with its value by
// class. The run parameters its option form fills.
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

// The day is the working date (slot 3 rewritten); the number of days is slot 4 (empty: 0)
// held to -365..365; every section is ticked.
void LoadTodayOptions(reporting::ReportOptions &options, double today, TodayParams &params);

} // namespace cashreports
