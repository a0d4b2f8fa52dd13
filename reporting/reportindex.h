#pragma once

#include "reporting/reportfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// A report text file held as its bytes with the start and end of every line. Lines are
// decoded only when asked for, so a report of any length opens at once and costs little
// more memory than its bytes; the views draw the lines they show from it.
namespace reporting {

class ReportFileIndex {
public:
    // Reads the whole file and finds its lines (CR LF, LF or a lone CR end a line; a final
    // line end adds no empty line). A file that is not valid UTF-8 is read as Windows-874.
    // On failure the index is empty.
    ReportReadStatus Open(const QString &path);
    // The same over bytes already in memory.
    void SetBytes(QByteArray bytes);
    void Clear();

    int LineCount() const { return int(m_starts.size()); }
    // The line's bytes without its line end; empty outside 0..LineCount() - 1.
    QByteArrayView LineBytes(int index) const;
    // The decoded line.
    QString Line(int index) const;
    bool Windows874() const { return m_windows874; }

private:
    QByteArray m_bytes;
    std::vector<qint64> m_starts;
    std::vector<qint64> m_ends;
    bool m_windows874 = false;
};

} // namespace reporting
