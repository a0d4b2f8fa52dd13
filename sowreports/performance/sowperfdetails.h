#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSaveFile;

// The hidden details file of the overall report: the records whose sow days differ from
// their productive plus non-productive days, and the totals. Tab-separated lines, UTF-8,
// CR LF; written into the private work folder.
namespace sowreports {

inline const QString DetailsFileName = QStringLiteral("ShowDetails.txt");

// One record's line: ear number, sow days, PD + NPD, their difference, PD, NPD.
QString DetailsLine(const QString &sowId, double sowDays, double pd, double npd);

class SowPerfDetailsFile {
public:
    SowPerfDetailsFile();
    ~SowPerfDetailsFile(); // a file not finished is discarded
    // Starts the file with its heading line; false when it cannot be written.
    bool Open(const QString &path);
    void AddLines(const QStringList &lines);
    // The empty line and the totals line; false when the file could not be written.
    bool Finish(double totalSowDays, double totalPdNpd);

private:
    void write(const QString &line);
    std::unique_ptr<QSaveFile> m_file;
};

} // namespace sowreports
