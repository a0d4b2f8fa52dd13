#pragma once

#include "core/global.h"
#include "sowreports/dailylists/actioncollector.h"

namespace reporting {
class ReportTextFile;
class TRepIniFile;
} // namespace reporting

// Report 7's writer: every work-action list as a block of its own that starts on a new
// page, one line a sow with an empty line where the month of the list's grouping column
// changes, the header again on each page, and a footer with the number of sows.
namespace sowreports {

inline const QString ActionReportTitle = QStringLiteral("ช่วยการปฏิบัติงาน");

class ActionReportWriter {
public:
    // Sets the session's page length for 4 header rows (38 lines).
    ActionReportWriter(reporting::ReportTextFile &file, const ActionParams &params);

    void WriteActionList(const ActionList &list);
    // Ends the text: a report with no list is one form feed, 100 characters a line.
    void Finish();

    bool AnyListWritten() const { return m_anyList; }
    // The widest list header line, the characters a line of the layout file.
    int LineWidth() const { return m_lineWidth; }

private:
    void writeHeader(const ActionList &list);
    void titleCells(const ActionList &list, int row, int *width);
    void formCells(const ActionList &list, int row, int *width);
    void itemLine(const ActionList &list, const ActionItem &item);
    void pageCheck(const ActionList &list, bool moreItems);

    reporting::ReportTextFile &m_file;
    const ActionParams &m_p;
    int m_pageLength;
    int m_line = 1;
    int m_lineWidth = 0;
    bool m_anyList = false;
};

// The layout file of a run: 4 header rows, the title, the period looked ahead and the
// scope on the left, the version and the printing date on the right.
void SetActionLayout(reporting::TRepIniFile &ini, const ActionParams &params, int lineWidth,
                     const core::GlobalContext &ctx);

} // namespace sowreports
