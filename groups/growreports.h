#pragma once

#include "groups/growbuffers.h"

#include <QList>
#include <QString>

namespace core {
struct GlobalContext;
class WaitBox;
} // namespace core
namespace db {
class Table;
}

// Reports 401 (performance of the selected groups side by side), 402 (each group in 7-day
// periods with feed by kind) and 403 (14-day periods without feed by kind): the collector of
// the pictures and the writers of the text and layout files. No widgets.
namespace groups {

class TGrowData;

namespace ReportId {
constexpr int Performance = 401;
constexpr int LongPicture = 402;
constexpr int ShortPicture = 403;
} // namespace ReportId

// The title of a report id.
QString GrowReportTitle(int reportId);

// One group's column of report 401, from a row of the performance copy.
struct PerformColumn {
    QString UnitName, UTypeName, PerfType, GroupNo, BeginText, EndText;
    double PigsIn = 0, AveWtIn = 0, PigsOut = 0, AveWtOut = 0, AvePigs = 0, AveDays = 0;
    double Mortality = 0, Premarket = 0, FeedIntake = 0, Adg = 0, Fcr = 0, Fcg = 0;
};
// The current row of the performance copy as a column.
PerformColumn PerformColumnOf(db::Table &performTB);

// A selected group as the pictures need it.
struct SelectedGroupRow {
    qint32 UnitNumber = 0;
    qint16 GroupNo = 0;
    double BeginDate = 0;
    double EndDate = 0;
    double AgeIn = -1; // below 0: none
    QString UnitName;
};
SelectedGroupRow SelectedGroupOf(db::Table &groupTable);

// One group's picture, or the reason it has none.
struct PictureEntry {
    PictureBuffer picture;
    QString message;
};
// The pictures of the groups in periods of `length` days; a group that cannot be selected is
// left out. The wait box (may be none) names each unit while its group is selected.
QList<PictureEntry> CollectPictures(TGrowData &data, const QList<SelectedGroupRow> &groups,
                                    int length, core::WaitBox *wait);

// The text files; raise reporting::ReportFileError when a file cannot be written.
void WritePerformReport(const QString &textPath, const QList<PerformColumn> &columns);
void WritePictureReport(const QString &textPath, const QList<PictureEntry> &pictures,
                        bool withFeed);
// The layout file of a report id.
void WriteGrowLayout(const QString &layoutPath, int reportId, const QString &versionLine,
                     const core::GlobalContext &ctx);

} // namespace groups
