#pragma once

#include "sowreports/dailylists/actionparams.h"

#include <QChar>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace core {
class ProgressWindow;
}
namespace farmdata {
class TSowData;
}

// Report 7's collection: each work-action list picks the sows of a status range of the
// unit whose header passes its test, in the order of the status index (status, then date
// of the last event), and fills one line of up to four values for each. No widgets and no
// message boxes; a list is handed on as soon as it is collected, so only one list's lines
// are held at a time.
namespace sowreports {

// One sow of a list. Values are dates (day numbers) or counts; 0 shows as an empty cell.
struct ActionItem {
    QString SowID;
    std::array<float, 4> Values{};
    QString Pen;
    QString Stall;
    QString House;
};

// The format of one value column.
struct ActionColumn {
    int Width = 12;
    QChar Align = QLatin1Char('<');
    bool IsDate = false;
    bool ShowZero = false; // an exact 0 prints as "0"
};

// Five title strings of at most 30 characters.
using ActionTitleRow = std::array<QString, 5>;

// The rows of a list's titles, in ActionList::Rows.
namespace ActionRow {
constexpr int Top = 0;        // above the column titles
constexpr int Titles = 1;     // the column titles
constexpr int Rules = 2;      // "--" under each column
constexpr int FormTitles = 3; // the data-collection cells' titles
constexpr int FormRules = 4;  // their rules
constexpr int FormBlanks = 5; // their blank cells
} // namespace ActionRow

struct ActionList {
    QString Title;
    std::array<ActionTitleRow, 6> Rows;
    std::array<ActionColumn, 4> Columns;
    int ColumnCount = 2;
    int GroupColumn = 1; // the month break follows this column (1 to 4)
    bool VaccineMode = false;
    std::vector<ActionItem> Items;
    bool Overflow = false;
};

struct ActionCollectResult {
    bool cancelled = false;
    int lists = 0;          // lists handed on
    qint64 headersRead = 0; // headers packed over all lists
    qint64 eventSows = 0;   // sows whose events were read
    qint64 eventRows = 0;   // events read
};

// Receives each list to be written: a list chosen on its own even when it is empty, under
// "all lists" only the lists with sows.
using ActionListSink = std::function<void(const ActionList &)>;

// Collects the lists of params.ReportType on the unit open in `data` (after
// TSowData::OpenSowReport). `progress` may be null; Esc in it stops the run: the list being
// collected is not handed on and no later list is collected.
ActionCollectResult CollectActionLists(farmdata::TSowData &data, const ActionParams &params,
                                       core::ProgressWindow *progress, const ActionListSink &sink);

} // namespace sowreports
