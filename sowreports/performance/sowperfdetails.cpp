/*
 * Writes the details file through a QSaveFile. Open creates the file and writes the heading.
 * AddLines appends lines built by DetailsLine. Finish writes an empty line and the totals, then
 * commits. Every line is UTF-8 and ends in CR LF, and the target file is replaced only when Finish
 * commits.
 */
#include "sowreports/performance/sowperfdetails.h"

#include <QSaveFile>

namespace sowreports {

namespace {

QString whole(double value)
{
    // Rounds to a whole number with no decimal places.
    return QString::number(value, 'f', 0);
}

} // namespace

QString DetailsLine(const QString &sowId, double sowDays, double pd, double npd)
{
    const QChar tab = QLatin1Char('\t');
    // The fields follow the heading: sow days 300, PD 200 and NPD 90 give the id, 300, 290, 10,
    // 200 and 90.
    return sowId + tab + whole(sowDays) + tab + whole(pd + npd) + tab +
           whole(sowDays - (pd + npd)) + tab + whole(pd) + tab + whole(npd);
}

SowPerfDetailsFile::SowPerfDetailsFile() = default;

SowPerfDetailsFile::~SowPerfDetailsFile() = default;

void SowPerfDetailsFile::write(const QString &line)
{
    // Writes nothing once Open has failed or Finish has run, since both leave m_file empty.
    if (m_file)
        m_file->write((line + QStringLiteral("\r\n")).toUtf8());
}

bool SowPerfDetailsFile::Open(const QString &path)
{
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        // With no file kept, the later AddLines writes nothing and Finish returns false.
        m_file.reset();
        return false;
    }
    write(QStringLiteral("SowID\tSowDays\tPD+NPD\tDiff\tPD\tNPD"));
    return true;
}

void SowPerfDetailsFile::AddLines(const QStringList &lines)
{
    for (const QString &line : lines)
        write(line);
}

bool SowPerfDetailsFile::Finish(double totalSowDays, double totalPdNpd)
{
    if (!m_file)
        return false;
    write(QString());
    write(QStringLiteral("TotalSowDays: ") + whole(totalSowDays) + QStringLiteral(" SumPD+NPD: ") +
          whole(totalPdNpd));
    const bool ok = m_file->commit();
    m_file.reset();
    return ok;
}

} // namespace sowreports
