#pragma once

#include "groups/growbuffers.h"
#include "groups/growreportparams.h"

#include <QList>
#include <QString>

namespace core {
class WaitBox;
}
namespace db {
class Table;
}

// The collection of reports 401 to 403: the columns of the performance copy and the
// pictures of the selected groups. No widgets (the wait box, when given, is the caller's).
namespace groups {

class TGrowData;

// One group's column of report 401, from a row of the performance copy.
struct PerformColumn {
    QString UnitName, UTypeName, PerfType, GroupNo, BeginText, EndText;
    double PigsIn = 0, AveWtIn = 0, PigsOut = 0, AveWtOut = 0, AvePigs = 0, AveDays = 0;
    double Mortality = 0, Premarket = 0, FeedIntake = 0, Adg = 0, Fcr = 0, Fcg = 0;
};
// The current row of the performance copy as a column.
PerformColumn PerformColumnOf(db::Table &performTB);

// The current row of the performance copy as a selected group.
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

} // namespace groups
