#pragma once

#include <QString>

// Reports 401 (performance of the selected groups side by side), 402 (each group in 7-day
// periods with feed by kind) and 403 (14-day periods without feed by kind): their ids and
// titles, and a selected group as the option form hands it over.
namespace groups {

namespace ReportId {
constexpr int Performance = 401;
constexpr int LongPicture = 402;
constexpr int ShortPicture = 403;
} // namespace ReportId

// The title of a report id.
QString GrowReportTitle(int reportId);

// A selected group as the pictures need it.
struct SelectedGroupRow {
    qint32 UnitNumber = 0;
    qint16 GroupNo = 0;
    double BeginDate = 0;
    double EndDate = 0;
    double AgeIn = -1; // below 0: none
    QString UnitName;
};

} // namespace groups
