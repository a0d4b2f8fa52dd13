#pragma once

#include "archives/backupzip.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace core {
struct GlobalContext;
}

// The finance archive: old money, stock and pig-stock rows leave the farm's tables after the
// site and the farm have been saved whole; count rows dated the eve of the cut-off carry the
// balances (the rows from the cut-off day on post after them). A row
// dated before the cut-off stays while the kept time still reads it: a purchase or sale line
// not received or sent before the cut-off (stock moves on its stock day), or paid, falling
// due or with a receipt or delivery note from the cut-off on, stays with its paperwork; an
// open group keeps its unit's rows since it began; the formula and pig price in force at the
// cut-off stay.
namespace archives {

// A transaction table and the date field its rows go by: what the archive purges by date.
struct DatedTable {
    QString table;
    QString dateField;
};
const QList<DatedTable> &PurgeTables();
// Payables, receivables and groups whose closing date is this day number or less are still
// open (an empty date included) and are kept whatever their start.
constexpr double OpenItemDay = 22281;

class TArcDMFin {
public:
    explicit TArcDMFin(core::GlobalContext &ctx);

    // "<site>.sys" and "<farm>.frm".
    QString SiteArchiveName() const;
    QString FarmArchiveName() const;

    // The whole run. Every table it changes is held exclusively from the start to the end;
    // both archives are written and read back before anything changes; the new tables are
    // built as staged copies (count rows added, old rows deleted, packed) and put in place in
    // one step. On failure nothing in the farm changed and the message says why. The run
    // shows a progress window; Esc there stops it, with nothing changed, until the tables
    // are put in place (the message is then BackupText::Cancelled).
    Outcome RunFinanceArchive(double arcDate, const QString &arcFolder, const QString &workFolder);

    // The points of a run, for tests that make a step fail.
    enum class Step { ZipSite, ZipFarm, Stage, CarryStock, CarryPigs, Purge, Pack, Swap };
    using StepHook = std::function<void(Step step)>;
    static void setStepHook(StepHook hook);

private:
    core::GlobalContext &m_ctx;
};

namespace FinanceText {
inline const QString SiteZipFailed = QStringLiteral("ผิดพลาดไม่สามารถจัดเตรียมข้อมูลระบบได้");
inline const QString FarmZipFailed = QStringLiteral("ผิดพลาดไม่สามารถจัดเตรียมข้อมูลฟาร์มได้");
QString DeleteFailed(const QString &table);
// A table the run must purge is not in the farm folder.
QString TableMissing(const QString &table);
// Titles of the progress window, step by step.
inline const QString PreparingSite = QStringLiteral("กำลังเตรียมข้อมูลระบบ...");
inline const QString PreparingFarm = QStringLiteral("กำลังเตรียมข้อมูลฟาร์ม...");
inline const QString CarryingStock = QStringLiteral("กรุณารอสักครู่กำลังรวบรวมข้อมูลสต๊อคอยู่ครับ...");
inline const QString CountingPigs = QStringLiteral("กำลังนับจำนวนสุกรในแต่ละโรงเรือนอยู่ครับ !!!");
inline const QString PostingCounts = QStringLiteral("กรุณารอสักครู่กำลังยันยอดปัจจัยการผลิตอยู่ครับ...");
inline const QString Deleting = QStringLiteral("กำลังลบข้อมูลเก่าอยู่ครับ !!!");
QString DeletingIn(const QString &table);
QString StockNotCarried(const QString &product);
QString PigsNotCarried(const QString &unit);
} // namespace FinanceText

} // namespace archives
