#pragma once

#include "sowreports/dailylists/sowcardcollector.h"
#include "sowreports/kitnames.h"

// The writer of the sow summary card (report 13): per sow its header, a table of one column
// a parity and one row a measure (six parity columns a page at most) with an average
// column, the expected dates of a served or pregnant sow and, on request, a blank entry
// form drawn with box cells on a page of its own.
namespace sowreports {

class CodeNames;

constexpr int SowCardLineChars = 97;

class SowCardWriter {
public:
    SowCardWriter(TextReport &writer, const CodeNames &names, int form);
    void WriteCard(const SowCard &card);

private:
    struct Page {
        int first = 0;
        int last = -1;
        bool more = false;
        bool average = false;
    };
    Page pageRange(const SowCard &card, const Page *previous) const;
    void writeHeader(const SowCard &card, const Page &page);
    void writeRows(const SowCard &card, const Page &page);
    void writeExpectedDates(const SowCard &card);
    void writeBlankEntryForm();

    TextReport &m_w;
    const CodeNames &m_names;
    int m_form;
    bool m_written = false;
};

// Report 13 from the herd to its text file: NotFound writes nothing, Cancelled leaves the
// file of the previous run as it was.
ReportRun WriteSowCardReport(const SowCardParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile);

} // namespace sowreports
