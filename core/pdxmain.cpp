/*
 * Runs table rebuilds through db::rebuildTable and reports progress and results through whichever
 * RepairView is installed, doing nothing visible when none is. RebuildTableFiles brackets the
 * whole run in a RebuildRun, which opens the view and the session first and closes both on the way
 * out. RebuildTables adds the result form on top.
 */
#include "core/pdxmain.h"

#include "db/rebuild.h"

namespace core {

namespace {

// Only stored and handed out here; nothing in this file deletes the view.
RepairView *g_view = nullptr;

} // namespace

RepairView *repairView()
{
    return g_view;
}

void setRepairView(RepairView *view)
{
    g_view = view;
}

} // namespace core

namespace core::PdxMain {

namespace {

bool g_sessionActive = false;

// The hourglass, the progress window and the session of one run; put back also when an
// error passes.
class RebuildRun {
public:
    RebuildRun()
    {
        if (RepairView *view = repairView())
            view->begin();
        StartTableUtility();
    }
    ~RebuildRun()
    {
        StopTableUtility();
        if (RepairView *view = repairView())
            view->end();
    }
    RebuildRun(const RebuildRun &) = delete;
    RebuildRun &operator=(const RebuildRun &) = delete;
};

void showProgress(const QString &text, const QString &tableName, quint8 percent)
{
    if (RepairView *view = repairView())
        view->progress(text, tableName, percent);
}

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
    // Constructed before any work, so its destructor ends the session and closes the progress
    // window even when a rebuild throws.
    RebuildRun run;
    showProgress(QStringLiteral("กำลังเปิดแฟ้มข้อมูล..."), {}, 0);
    std::vector<RepairResult> results;
    // With no files the loop never runs, so the percentage never divides by zero.
    const int n = int(files.size());
    for (int i = 0; i < n; ++i) {
        const db::RebuildResult rebuilt = db::rebuildTable(files[i]);
        RepairResult result;
        result.text = rebuilt.text;
        // What the rebuild set aside or could not read is worth a look in the form.
        if (!rebuilt.detail.isEmpty())
            result.details = rebuilt.detail.split(QLatin1Char('\n'));
        // A file that could not be read leaves the bar where it was. Otherwise, with 4 files the
        // second one shows (1 + 1) * 100 / 4 = 50 percent.
        if (rebuilt.status != db::RebuildStatus::ReadFailed)
            showProgress({}, files[i], quint8((i + 1) * 100 / n));
        results.push_back(result);
    }
    return results;
}

bool RebuildTables(const QStringList &files, bool showResult)
{
    const std::vector<RepairResult> results = RebuildTableFiles(files);
    RepairView *view = repairView();
    if (showResult && view)
        view->showResult({QStringLiteral("แฟ้มที่ทำการแก้ไข"), QStringLiteral("ผลการแก้ไข"),
                          QStringLiteral("ชนิดข้อผิดพลาด")},
                         files, results);
    return true;
}

} // namespace core::PdxMain
