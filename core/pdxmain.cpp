#include "core/pdxmain.h"

#include "core/progress.h"
#include "db/rebuild.h"

#include <QApplication>

namespace core::PdxMain {

namespace {

bool g_sessionActive = false;

// The hourglass, the progress window and the session of one run; put back also when an
// error passes.
class RebuildRun {
public:
    RebuildRun()
    {
        m_cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        StartTableUtility();
        progress::ShowRepairProgress();
    }
    ~RebuildRun()
    {
        progress::CloseRepairProgress();
        StopTableUtility();
        if (m_cursor)
            QApplication::restoreOverrideCursor();
    }
    RebuildRun(const RebuildRun &) = delete;
    RebuildRun &operator=(const RebuildRun &) = delete;

private:
    bool m_cursor = false;
};

} // namespace

void StartTableUtility()
{
    g_sessionActive = true;
}

void StopTableUtility()
{
    g_sessionActive = false;
}

bool RebuildIndexFile(const QString &path)
{
    return db::rebuildTable(path).status == db::RebuildStatus::Rebuilt;
}

std::vector<RepairResult> RebuildTableFiles(const QStringList &files)
{
    RebuildRun run;
    progress::UpdateRepairProgress(QStringLiteral("กำลังเปิดแฟ้มข้อมูล..."), {}, 0);
    std::vector<RepairResult> results;
    const int n = int(files.size());
    for (int i = 0; i < n; ++i) {
        const db::RebuildResult rebuilt = db::rebuildTable(files[i]);
        RepairResult result;
        result.text = rebuilt.text;
        // What the rebuild set aside or could not read is worth a look in the form.
        if (!rebuilt.detail.isEmpty())
            result.details = rebuilt.detail.split(QLatin1Char('\n'));
        if (rebuilt.status != db::RebuildStatus::ReadFailed)
            progress::UpdateRepairProgress({}, files[i], quint8((i + 1) * 100 / n));
        results.push_back(result);
    }
    return results;
}

bool RebuildTables(const QStringList &files, bool showResult)
{
    const std::vector<RepairResult> results = RebuildTableFiles(files);
    if (showResult)
        Result::ShowRepairResult({QStringLiteral("แฟ้มที่ทำการแก้ไข"), QStringLiteral("ผลการแก้ไข"),
                                  QStringLiteral("ชนิดข้อผิดพลาด")},
                                 files, results);
    return true;
}

} // namespace core::PdxMain
