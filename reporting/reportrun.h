#pragma once

#include "core/global.h"
#include "farmdata/unitwalk.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace core {
class ProgressWindow;
}

// The data side of a report run (the forms side is reporting/forms/reportform.h): how a
// run ends, the writing of its text file, the selection a runner keeps and puts back, the
// errors a collector raises and the texts of a run that fails.
namespace reporting {

class TextReport;

// How a report run ended: its files written, stopped by Esc, or not started because the
// animal asked for does not exist.
enum class ReportRun { Written, Cancelled, NotFound };

// Writes a report's text file through a writer of `charsPerLine` characters: `write` fills
// it and says how the run ended. The file appears under its name only when it was written;
// otherwise the previous one stays as it was.
ReportRun WriteTextReport(const QString &textFile, int charsPerLine,
                          const std::function<ReportRun(TextReport &)> &write);
// The same for a collected result: nothing when its collection was cancelled.
template <typename Result>
ReportRun WriteCollected(const QString &textFile, int charsPerLine, const Result &result,
                         const std::function<void(TextReport &)> &write)
{
    if (result.cancelled)
        return ReportRun::Cancelled;
    return WriteTextReport(textFile, charsPerLine, [&](TextReport &writer) {
        write(writer);
        return ReportRun::Written;
    });
}

// A collector's way to ask whether to go on (Esc in the progress window); empty: always.
using KeepGoing = std::function<bool()>;
inline bool GoOn(const KeepGoing &keepGoing)
{
    return !keepGoing || keepGoing();
}

// A collector's failure with its Thai message (a unit that cannot be read, ...).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The threads of a unit walk (farmdata/unitwalk.h).
using farmdata::WalkThreads;

// Closes the panel of a walk's progress window (when there is one) however the walk ends.
class ProgressPanelCloser {
public:
    explicit ProgressPanelCloser(core::ProgressWindow *progress) : m_progress(progress) {}
    ~ProgressPanelCloser();
    ProgressPanelCloser(const ProgressPanelCloser &) = delete;
    ProgressPanelCloser &operator=(const ProgressPanelCloser &) = delete;

private:
    core::ProgressWindow *m_progress;
};

// The eight members of the selection each report runner saves before its form opens and
// puts back when it closes, so that a report that moves the selection (the comparisons)
// leaves it as it found it.
struct SavedScope {
    explicit SavedScope(const core::GlobalContext &ctx);
    void Restore(core::GlobalContext &ctx) const;

    QString FarmName;
    QString UnitName;
    QString SiteName;
    QString siteFolder;
    QString farmFolder;
    int HerdRef = 0;
    int UnitRef = 0;
    qint16 ReportLevel = 0;
};

// What the user is told when a run fails, before the failure's own message.
inline const QString RunErrorText = QStringLiteral("เกิดข้อผิดพลาดขณะสรุปข้อมูลระบบแจ้งข่าวสารดังนี้ \r\n");
// The same for the herd performance reports 1 to 6 (no line break).
inline const QString PerformanceRunErrorText =
    QStringLiteral("เกิดข้อผิดพลาดขณะสรุปข้อมูลระบบแจ้งข่าวสารดังนี้ ");
inline const QString NoPreviousRunText = QStringLiteral("ไม่พบไฟล์รายงานก่อนหน้านี้ครับ !!!");

// The Thai message a failure carries: the table layer's, a report file's, a collector's,
// or the text of any other exception.
QString FailureMessage(const std::exception &error);

} // namespace reporting
