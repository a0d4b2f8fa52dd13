// The progress window while the table layer adds the indexes that a table made by an earlier
// version lacks (db/indexupgrade.h), installed when the library loads, as every program
// that opens a farm's tables loads it.
#include "core/messages.h"
#include "core/numformat.h"
#include "db/indexupgrade.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace core {

namespace {

class IndexUpgradeWindow : public db::IndexUpgradeNotice {
public:
    IndexUpgradeWindow(const QString &path, qint64 rows, int indexes)
        : m_window(messages().createProgressWindow())
    {
        const QString title = QStringLiteral("กำลังสร้าง Index ของแฟ้ม %1 (%2 รายการ)")
                                  .arg(QFileInfo(path).fileName(),
                                       FormatFloat(QStringLiteral("#,##0"), double(rows)));
        m_window->StartPanel(QString(), QString(), QString(), QString(), title, indexes);
        m_window->UpdatePanel(QString(), QString(), QString(), QString(), 0);
    }
    ~IndexUpgradeWindow() override { m_window->ClosePanel(); }

private:
    std::unique_ptr<ProgressWindow> m_window;
};

const bool indexUpgradeShowsProgress = [] {
    db::setIndexUpgradeNotifier(
        [](const QString &path, qint64 rows,
           const QStringList &indexes) -> std::unique_ptr<db::IndexUpgradeNotice> {
            // A window lives on the thread that shows windows; a walk on another thread works
            // unseen.
            const QCoreApplication *app = QCoreApplication::instance();
            if (!app || QThread::currentThread() != app->thread())
                return nullptr;
            return std::make_unique<IndexUpgradeWindow>(path, rows, int(indexes.size()));
        });
    return true;
}();

} // namespace

} // namespace core
