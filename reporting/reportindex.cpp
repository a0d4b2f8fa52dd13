/*
 * Holds a report text file's bytes with the start and end offset of each line, so a line is sliced
 * and decoded only when asked for. Open reads the file and passes the bytes to SetBytes, which
 * picks one encoding for the whole file and scans for line ends; LineBytes and Line slice by the
 * recorded offsets. Open and SetBytes clear the previous state first, so a failed Open leaves an
 * empty index.
 */
#include "reporting/reportindex.h"

#include "core/codec.h"

#include <QFile>
#include <QFileInfo>

namespace reporting {

ReportReadStatus ReportFileIndex::Open(const QString &path)
{
    Clear();
    const QFileInfo info(path);
    if (!info.exists())
        return ReportReadStatus::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return ReportReadStatus::Unreadable;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReportReadStatus::Unreadable;
    SetBytes(std::move(bytes));
    return ReportReadStatus::Ok;
}

void ReportFileIndex::SetBytes(QByteArray bytes)
{
    Clear();
    m_bytes = std::move(bytes);
    m_windows874 = !core::isValidUtf8(m_bytes);
    const char *data = m_bytes.constData();
    const qint64 size = m_bytes.size();
    qint64 start = 0;
    // The decoder drops a UTF-8 byte-order mark; so does the index.
    if (!m_windows874 && size >= 3 && uchar(data[0]) == 0xEF && uchar(data[1]) == 0xBB &&
        uchar(data[2]) == 0xBF)
        start = 3;
    for (qint64 i = start; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        m_starts.push_back(start);
        m_ends.push_back(i);
        // A CR followed by LF counts as one line end: bytes "a\r\nb" give lines [0,1) and [3,4).
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line with no line end is still recorded; a file ending in a line end leaves start
    // equal to size, so no empty line is added.
    if (start < size) {
        m_starts.push_back(start);
        m_ends.push_back(size);
    }
}

void ReportFileIndex::Clear()
{
    m_bytes.clear();
    m_starts.clear();
    m_ends.clear();
    m_windows874 = false;
}

QByteArrayView ReportFileIndex::LineBytes(int index) const
{
    if (index < 0 || index >= LineCount())
        return {};
    return QByteArrayView(m_bytes.constData() + m_starts[size_t(index)],
                          m_ends[size_t(index)] - m_starts[size_t(index)]);
}

QString ReportFileIndex::Line(int index) const
{
    const QByteArrayView bytes = LineBytes(index);
    return m_windows874 ? core::fromWindows874(bytes) : QString::fromUtf8(bytes);
}

} // namespace reporting
