/*
 * Opens shared tables with on-the-spot repair, takes table and record locks, creates a folder's
 * missing tables from templates, and looks up code-book entries. TableWriteLock guards register
 * themselves on a thread-local stack in construction order, and the destructor uses that stack to
 * hand a committed inner guard's tables to the enclosing guard rather than unlocking them.
 * LockTableForEdit is the retrying lock step the guard uses by default; DeleteRowByName shows the
 * expected order of lock, refresh, change and commit. Messages reach the user through the message
 * service, and the routines that show none return a reason instead.
 */
#include "core/zqutil.h"

#include "core/codebooktable.h"
#include "core/diskfreeunit.h"
#include "core/global.h"
#include "core/pdxmain.h"
#include "core/pdxutils.h"
#include "core/retry.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/table.h"
#include "db/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <chrono>
#include <exception>
#include <thread>

namespace ZqUtil {

using core::Answer;
using core::Beep;
using core::messages;

namespace {

// Restores a table's cursor settings that the index rebuild clears.
struct CursorSettings {
    // The table's exclusive flag as found: the rebuild reopens the table exclusively and this
    // decides whether it is reopened shared afterwards.
    bool exclusive;
    QString indexFieldNames;
    QString indexName;
    // The master source as found; only the pointer is kept and set back, and this struct never
    // owns or checks it.
    db::Table *master;
    QString masterFields;
};

// True only for a Yes answer; No or any other answer counts as a refusal, and the table is then
// left closed.
bool askRepair(const QString &tableName, bool damagedIndex)
{
    core::ShownMessage box;
    box.kind = core::MessageKind::Error; // the repair question wears the error icon
    box.buttons = core::Buttons::YesNo;
    box.text = RepairQuestion(tableName, damagedIndex);
    return messages().message(box) == Answer::Yes;
}

// A folder that receives new files must be a plain, existing folder; a path glued from a
// bad name must not lead the copy somewhere else.
QString targetFolderError(const QString &folder)
{
    // A path made only of spaces counts as none given.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("ไม่ได้ระบุโฟลเดอร์ที่จะสร้างแฟ้มข้อมูลครับ !!!");
    // A control character such as a newline or tab anywhere in the path rejects it.
    for (QChar c : folder)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("ชื่อโฟลเดอร์ ") + QStringLiteral("\"") + folder +
                   QStringLiteral("\" ใช้ไม่ได้ครับ !!!");
    // isDir is false both for a path that does not exist and for one that names a file.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("ไม่พบโฟลเดอร์ \"") + folder +
               QStringLiteral("\" ที่จะสร้างแฟ้มข้อมูลครับ !!!");
    // An empty text means the folder is usable.
    return {};
}

} // namespace

// --- Opening and repair ----------------------------------------------------------------

QString RepairQuestion(const QString &tableName, bool damagedIndex)
{
    // Four lines: the table name with the damage kind, then three lines of the warning that no
    // other workstation may be using the system.
    return tableName +
           (damagedIndex ? QStringLiteral(" ไฟล์ดัชนีมีปัญหา") : QStringLiteral(" ไฟล์ข้อมูลมีปัญหา")) +
           QLatin1Char('\n') + QStringLiteral("โปรแกรมกำลังจะทำการแก้ไขให้ แต่ท่านต้องแน่ใจว่าไม่มีผู้ใช้") +
           QLatin1Char('\n') + QStringLiteral("ท่านอื่นๆกำลังใช้ระบบร่วมกับท่าน ปิดเครื่องอื่นๆที่กำลังใช้") +
           QLatin1Char('\n') + QStringLiteral("โปรแกรมนี้ทั้งหมด ท่านพร้อมแล้วสำหรับการแก้ไข ใช่ หรือ ไม่ใช่?");
}

db::Table &OpenTableSafe(db::Table &table)
{
    try {
        table.open();
    } catch (const db::DbError &error) {
        // Closes on every engine error so that after a refusal or a shown message the table stays
        // closed; an error for which both damage tests hold takes the table repair, not the index
        // rebuild.
        table.close();
        if (error.isDamagedTable()) {
            if (askRepair(table.tableName(), false))
                RepairDamagedTable(table);
        } else if (error.isDamagedIndex()) {
            if (askRepair(table.tableName(), true))
                RebuildAllIndexes(table);
        } else {
            // With otherErrors false, an engine error that is neither busy nor locked shows
            // nothing at all.
            ShowTableError(error, false);
        }
    }
    return table;
}

void ShowTableError(const db::DbError &error, bool otherErrors)
{
    const int code = error.code();
    // Busy file, busy directory and locked directory all share one message; only FileLocked gets
    // the locked message.
    if (code == db::ErrorCode::FileBusy || code == db::ErrorCode::DirectoryBusy ||
        code == db::ErrorCode::DirectoryLocked)
        ShowBusyFileMessage();
    else if (code == db::ErrorCode::FileLocked)
        ShowLockedFileMessage();
    else if (otherErrors)
        ErrorBox(error.message());
}

void RepairDamagedTable(db::Table &table)
{
    table.close();
    std::unique_ptr<core::WaitBox> wait = messages().createWaitBox();
    core::TPdxUtils utils;
    wait->ShowMessage(QStringLiteral("กรุณารอสักครู่..."),
                      table.tableName() + QStringLiteral(" มีปัญหาครับกำลังตรวจแก้ไขอยู่..."));
    // A name with a folder part stands as given, a bare name is in the table's folder;
    // never a file that merely happens to match in the working folder.
    const QString file = table.filePath();
    // When the file does not exist the utility is skipped, and the open below raises to the
    // caller.
    if (QFileInfo(file).isFile()) {
        utils.DisplayResult = false;
        utils.setFileList({file});
        utils.Execute();
    }
    wait->CloseMessage();
    // Returns with the table open on success, the same state OpenTableSafe would have reached.
    table.open(); // a failure here is the caller's: the repair could not help
}

void RebuildAllIndexes(db::Table &table)
{
    table.close();
    // The settings are saved before being cleared so they can be put back once the table is open
    // again; the open below runs with none of them set.
    const CursorSettings saved{table.exclusive(), table.indexFieldNames(), table.indexName(),
                               table.masterSource(), table.masterFields()};
    table.setMasterSource(nullptr);
    table.setMasterFields({});
    table.setIndexFieldNames({});
    table.setIndexName({});

    // Every index lives in the table file: build them all anew from the file's definitions.
    // A failure shows in the opening that follows, which raises to the caller.
    core::PdxMain::RebuildIndexFile(table.filePath());
    // The reopen after the rebuild is exclusive. If it fails, only the exclusive flag is restored;
    // the index and master settings stay cleared.
    table.setExclusive(true);
    try {
        table.open();
    } catch (...) {
        table.setExclusive(saved.exclusive);
        throw;
    }

    // An empty saved name is not set back, so a table that had none keeps none.
    if (!saved.indexFieldNames.isEmpty())
        table.setIndexFieldNames(saved.indexFieldNames);
    if (!saved.indexName.isEmpty())
        table.setIndexName(saved.indexName);
    table.setMasterSource(saved.master);
    table.setMasterFields(saved.masterFields);
    // A table found shared is closed and reopened shared, so it always ends open in its original
    // mode.
    if (!saved.exclusive) {
        table.close();
        table.setExclusive(false);
        table.open();
    }
}

void ShowBusyFileMessage()
{
    ErrorBox(QStringLiteral(
        "ไฟล์หรือไดเรคทอรี่ไม่ว่างเปิดไฟล์ข้อมูลไม่ได้ สาเหตุอาจเกิดจากปิดเครื่องโดยไม่ออกจากโปรแกรมก่อน "
        "หรือ เครื่องค้างในขณะที่ทำงานอยู่ หรือ ไฟฟ้าดับในขณะที่ไม่มีเครื่องสำรองกระแสไฟฟ้า "
        "ให้ท่านแก้ไขปัญหานี้โดยออกจากโปรแกรมทันที ลองปิดเครื่องคอมพิวเตอร์แม่ข่าย แล้ว "
        "ลองเปิดใหม่ปัญหาอาจจะหายไปครับ ...."));
}

void ShowLockedFileMessage()
{
    ErrorBox(
        QStringLiteral("ไฟล์ข้อมูลถูกล๊อค อาจเกิดจากท่านพยายาม ยันยอดปัจจัยการผลิต ยันยอดสุกร หรือ "
                       "บันทึกผสมอาหาร ในขณะที่มีผู้อื่นกำลังพยายามทำกิจกรรมเดียวกับท่าน ซึ่งกิจกรรมทั้ง 3 "
                       "ประเภทที่กล่าวถึง โปรแกรมอนุญาตให้ทำได้เพียง 1 ท่านใน 1 วงเครื่อข่าย วิธีแก้ไข คือ "
                       "ให้ท่านกดปุ่ม [เสร็จแล้ว] "
                       "เพื่อขออกจากโปรแกรมย่อยทันทีที่โปรแกรมย่อยปรากฎบนจอภาพและรอให้ผู้ที่กำลังทำกิจกรรมนั้นๆ "
                       "เสร็จสิ้นกิจกรรมนั้นๆโดยสมบูรณ์เสียก่อนครับ...."));
}

// --- Locks -----------------------------------------------------------------------------

void BusyWait(int count)
{
    // Integer division with no sleep below a million: 2,500,000 sleeps 2 ms, and 999,999 returns
    // at once.
    if (count >= 1'000'000)
        std::this_thread::sleep_for(std::chrono::milliseconds(count / 1'000'000));
}

bool RetryAttempts(const core::GlobalContext &ctx, const std::function<bool()> &attempt)
{
    // The attempt number that retryWithSettings passes is dropped; the attempt sees only success
    // or failure.
    return core::retryWithSettings(ctx, core::RetryKind::FileOpen,
                                   [&attempt](int) { return attempt(); });
}

bool LockTableForEdit(db::Table &table, QString &message, int *attempts)
{
    return LockTableForEdit(table, message, core::globalContext(), attempts);
}

bool LockTableForEdit(db::Table &table, QString &message, const core::GlobalContext &ctx,
                      int *attempts)
{
    // Preset to the not-Browse reason, which is the one reported when every attempt stops at the
    // state check.
    message = QStringLiteral("ไฟล์ข้อมูลไม่อยู่ใน Browse Mode ครับ !");
    int made = 0;
    const bool locked = core::retryWithSettings(ctx, core::RetryKind::TableLock, [&](int attempt) {
        // Holds the number of the last attempt made, so *attempts reflects how far the retries
        // went.
        made = attempt;
        try {
            // A closed table, or one in edit or insert, fails this attempt without raising.
            if (!table.isOpen() || table.state() != db::TableState::Browse)
                return false;
            // From here on record locks taken elsewhere wait for us, and we wait in line
            // for the table write lock (only a table that can take it asks).
            table.askForTableLock(true);
            table.lockTable();
            message.clear();
            return true;
        } catch (const db::DbError &error) {
            message = error.message();
        } catch (const std::exception &error) {
            message = QString::fromLocal8Bit(error.what());
        }
        return false;
    });
    if (attempts)
        *attempts = made;
    // The lock request is withdrawn after the loop whatever the outcome, so a failed attempt does
    // not leave it standing.
    table.askForTableLock(false);
    if (locked)
        return true;
    // The beep and box are shown here; the caller only gets false and the last reason.
    messages().beep(Beep::Error);
    core::PlainBox(QStringLiteral("ไม่สามารถล๊อกข้อมูลได้ ระบบแจ้งข้อความดังนี้ ") + message +
                   QStringLiteral(" พยายามใหม่อีกครั้งครับ"));
    return false;
}

namespace {
// The guards alive on this thread, innermost last.
thread_local std::vector<TableWriteLock *> t_guards;
} // namespace

TableWriteLock::TableWriteLock(db::Table &table) : TableWriteLock(table, core::globalContext()) {}

TableWriteLock::TableWriteLock(db::Table &table, const core::GlobalContext &ctx)
    : TableWriteLock({&table}, ctx)
{
}

TableWriteLock::TableWriteLock(std::initializer_list<db::Table *> tables)
    : TableWriteLock(tables, core::globalContext())
{
}

TableWriteLock::TableWriteLock(std::initializer_list<db::Table *> tables,
                               const core::GlobalContext &ctx, Wait wait)
    : m_change(std::make_unique<db::Transaction>())
{
    // Registered before any lock is tried, so even a guard whose locking fails is on the stack
    // until its destructor removes it.
    t_guards.push_back(this);
    // Starts true and turns false at the first table that cannot be locked. Later tables are not
    // tried, but the ones already locked are in m_tables and get released by the destructor.
    m_locked = true;
    for (db::Table *table : tables) {
        // A lock this cursor holds already (an outer guard's) stays with its holder.
        const bool held = table->tableLocked();
        bool locked = false;
        if (wait == Wait::Retry) {
            QString message;
            locked = LockTableForEdit(*table, message, ctx);
        } else {
            // Wait::Once: a single lockTable with no message; an engine error counts as failure,
            // and any other exception leaves the constructor.
            try {
                table->lockTable();
                locked = true;
            } catch (const db::DbError &) {
            }
        }
        if (!locked) {
            m_locked = false;
            break;
        }
        if (!held)
            m_tables.emplace_back(table);
    }
}

TableWriteLock::~TableWriteLock()
{
    // Removed by value, not popped, so the stack stays right even if guards end out of order.
    std::erase(t_guards, this);
    // After removal, the innermost remaining guard is the one that encloses this one, if any.
    TableWriteLock *outer = t_guards.empty() ? nullptr : t_guards.back();
    // Unfinished edits or inserts are cancelled before the rollback so no half-entered row remains
    // in the cursor.
    for (const QPointer<db::Table> &table : m_tables) {
        if (table &&
            (table->state() == db::TableState::Edit || table->state() == db::TableState::Insert))
            table->cancel();
    }
    // A commit that raised never set m_committed, so its change is rolled back here.
    if (!m_committed)
        m_change->rollback();
    for (const QPointer<db::Table> &table : m_tables) {
        if (!table)
            continue;
        // A committed inner change becomes part of the outer guard's: its tables stay locked and
        // the outer guard releases them.
        if (outer && m_committed) {
            outer->m_tables.push_back(table); // the change goes on in the outer guard
            continue;
        }
        // An uncommitted guard rereads each table after unlocking; a table already deleted is
        // skipped through the QPointer check.
        try {
            table->unlockTable();
            // Rows the cursor read inside the change may be gone.
            if (!m_committed && table->isOpen())
                table->refresh();
        } catch (const db::DbError &) {
            // Closing the table releases the lock all the same.
        }
    }
}

void TableWriteLock::commit()
{
    // The flag is set only after the commit returns, so a failed commit still leads to a rollback.
    m_change->commit();
    m_committed = true;
}

bool DeleteRowByName(db::Table &table, const QString &field, const QString &value,
                     const core::GlobalContext &ctx)
{
    TableWriteLock lock(table, ctx);
    if (!lock.locked())
        return false;
    // Reread under the lock so that locate sees rows other workstations changed before the lock
    // was taken.
    table.refresh();
    // With no match the guard ends uncommitted, which rolls back an empty change and refreshes the
    // table.
    if (!table.locate(field, {value}, db::LocateOption::CaseInsensitive))
        return false;
    table.deleteRecord();
    lock.commit();
    return true;
}

bool NoCurrentRecord(db::Table &table)
{
    try {
        // A closed or empty table counts as having no current record.
        if (!table.isOpen() || table.isEmpty())
            return true;
        const db::Bookmark mark = table.bookmark();
        // Read again from the file: another workstation may have deleted the row.
        return mark < 0 || !table.bookmarkValid(mark);
    } catch (const db::DbError &error) {
        // Only these two engine errors mean "no record"; any other engine error is raised again.
        if (error.code() == db::ErrorCode::KeyOrRecordDeleted ||
            error.code() == db::ErrorCode::NoCurrentRecord)
            return true;
        throw;
    }
}

bool GetRecordLockState(db::Table &table, bool &locked, bool &notLocked)
{
    try {
        // On success notLocked is always the opposite of locked; on an engine error both are left
        // as given.
        locked = table.recordLockedHere();
        notLocked = !locked;
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

bool IsRecordLocked(db::Table &table)
{
    bool locked = false;
    bool notLocked = false;
    // An unanswerable lock query reads as not locked.
    return GetRecordLockState(table, locked, notLocked) && locked;
}

bool LockCurrentRecord(db::Table &table, QString &message)
{
    message.clear();
    if (NoCurrentRecord(table)) {
        message = QStringLiteral("ไม่มีระเบียนให้ล๊อคได้ครับ (Cursor on crack) !");
        return false;
    }
    bool locked = false;
    bool notLocked = false;
    // A record already locked by this cursor, or one whose lock state cannot be read, falls
    // through to the head-or-tail message below.
    if (GetRecordLockState(table, locked, notLocked) && notLocked) {
        try {
            table.lockRecord();
            return true;
        } catch (const db::DbError &) {
            message = QStringLiteral("ไม่สามารถล๊อคระเบียนได้ครับ !");
            return false;
        }
    }
    message = QStringLiteral("Cursor อยู่ที่หัวหรือหางไฟล์ครับ !");
    return false;
}

void UnlockCurrentRecord(db::Table &table)
{
    // Unlocks only when this cursor holds the lock; a failed lock query skips the unlock.
    if (IsRecordLocked(table))
        table.unlockRecord();
}

// --- Templates -------------------------------------------------------------------------

QStringList GroupTemplateFiles()
{
    return {"LH.DB",  "LH.PX",  "LH.XG0", "LH.YG0", "LE.XG0", "LE.YG0",
            "LE.XG1", "LE.YG1", "LE.XG2", "LE.YG2", "LE.DB",  "LE.PX"};
}

QStringList SowTemplateFiles()
{
    QStringList files{"SE.DB",  "SE.PX",  "SE.XG0", "SE.YG0", "SE.XG1",
                      "SE.YG1", "SE.XG2", "SE.YG2", "SH.DB",  "SH.PX"};
    // Adds SH.XG0/SH.YG0 through SH.XG6/SH.YG6, fourteen names, for 24 in all.
    for (int i = 0; i <= 6; ++i)
        files << QStringLiteral("SH.XG%1").arg(i) << QStringLiteral("SH.YG%1").arg(i);
    return files;
}

QStringList ReportTemplateFiles()
{
    return {"RepHead.DB",  "RepHead.PX",  "RepHead.XG0",  "RepHead.YG0",
            "RepParam.DB", "RepParam.PX", "RepParam.XG0", "RepParam.YG0",
            "RepName.DB",  "RepName.PX",  "RepName.XG0",  "RepName.YG0"};
}

QStringList WatchTemplateFiles()
{
    return {"WatchHead.DB", "WatchHead.PX", "WatchHead.XG0", "WatchHead.YG0",
            "WatchBody.DB", "WatchBody.PX", "WatchBody.XG0", "WatchBody.YG0"};
}

bool CopyTemplates(const QStringList &files, const QString &templateFolder,
                   const QString &targetFolder)
{
    // The folder is checked before the disk, so a bad path is never passed to the space query.
    if (const QString error = targetFolderError(targetFolder); !error.isEmpty()) {
        ErrorBox(error);
        return false;
    }
    // The space that matters is where the files are about to go.
    const qint64 free = DiskFreeUnit::DriveFreeBytes(targetFolder);
    // Any reported amount not above 1,000,000 bytes refuses the whole set before a single file is
    // created.
    if (free <= 1000000) {
        core::ErrorSoundBox(
            QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถทำสำรองข้อมูลระบบได้ "
                           "ท่านกำลังอยู่ในภาวะเสี่ยงที่ข้อมูลจะสูญหาย !!!"));
        return false;
    }
    QStringList failed;
    // Each missing file is created on its own, so one failure does not stop the rest and can be
    // named in the message.
    for (const QString &name : db::fileset::missingFiles(targetFolder, files)) {
        if (!db::fileset::createMissingTables(templateFolder, targetFolder, {name}))
            failed << name;
    }
    if (failed.isEmpty())
        return true;
    // A missing table would only surface later as an unexplained failure to open.
    ErrorBox(QStringLiteral("ไม่สามารถสร้างแฟ้มข้อมูล ") + failed.join(QStringLiteral(", ")) +
             QStringLiteral(" ในโฟลเดอร์ ") + QDir::toNativeSeparators(targetFolder) +
             QStringLiteral(" ได้ครับ !!!"));
    return false;
}

bool CopyGroupTemplates(const QString &templateFolder, const QString &targetFolder)
{
    return CopyTemplates(GroupTemplateFiles(), templateFolder, targetFolder);
}

bool CopySowTemplates(const QString &templateFolder, const QString &targetFolder)
{
    return CopyTemplates(SowTemplateFiles(), templateFolder, targetFolder);
}

bool CopyReportTemplates(const QString &templateFolder, const QString &targetFolder)
{
    return CopyTemplates(ReportTemplateFiles(), templateFolder, targetFolder);
}

bool CopyWatchTemplates(const QString &templateFolder, const QString &targetFolder)
{
    return CopyTemplates(WatchTemplateFiles(), templateFolder, targetFolder);
}

// --- Code book and lookups -------------------------------------------------------------

void CodeToName(db::Table &table, qint16 group, int code, QString &name)
{
    // True when this call opened the table; only then does it close it again.
    const bool opened = !table.isOpen();
    if (opened)
        table.open();
    name.clear();
    namespace F = core::CodeBookFields;
    // Group, code and Status 1 must all match, compared with default locate options.
    if (table.locate(db::fieldList({F::GroupNumber, F::Code, F::Status}), {int(group), code, 1}))
        name = table.fieldByName(F::Name).asString();
    if (opened)
        table.close();
}

int NameToCode(db::Table &table, qint16 group, const QString &name)
{
    const bool opened = !table.isOpen();
    if (opened)
        table.open();
    int code = -1;
    namespace F = core::CodeBookFields;
    // Status is not part of the match, so an out-of-use entry still returns its code.
    if (table.locate(db::fieldList({F::Name, F::GroupNumber}), {name, int(group)},
                     db::LocateOption::CaseInsensitive))
        code = table.fieldByName(F::Code).asInteger();
    if (opened)
        table.close();
    return code;
}

void LocateOrPick(int left, int top, int height, bool exactCase, bool canCancel, QString &value,
                  const QString &fieldName, db::Table &table, int width)
{
    // When exactCase is false, letter case is ignored.
    const db::LocateOptions options =
        exactCase ? db::LocateOptions(db::LocateOption::None) : db::LocateOption::CaseInsensitive;
    // On a match the table rests on that row and value is unchanged.
    if (table.locate(fieldName, {value}, options))
        return;
    core::PickRequest request;
    request.left = left;
    request.top = top;
    request.height = height;
    request.width = width;
    request.exactCase = exactCase;
    request.canCancel = canCancel;
    request.fieldName = fieldName;
    request.table = &table;
    request.value = value;
    // value is overwritten by the pick list's result.
    value = core::PickFromTable(request);
}

void GetNetUserName(QString &name)
{
    // USER is tried first and USERNAME only when it is empty, covering both environment
    // conventions.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    const QString host = QSysInfo::machineHostName();
    // With one part missing the other stands alone, and with both missing the result is empty.
    name = user.isEmpty() ? host : host.isEmpty() ? user : user + QLatin1Char('@') + host;
    // Truncated, not abbreviated: "admin@workstation7" becomes "admin@workstati".
    name = name.left(15);
}

} // namespace ZqUtil
