/*
 * Keeps the program folder's "Site.DB" list of site names and carries out the site form's choose,
 * add, delete and go-to-central operations, telling the user through message boxes and switching
 * the program state through core::Global. SiteList wraps that one table; Open calls EnsureSiteList
 * before the safe open, so the list exists with its central row. AddSite makes the site's folder
 * before it appends the row, then fills a newly made folder through CreateSiteTables. That copies
 * each "Null" template from the program folder or, failing that, builds the table from its
 * definition.
 */
#include "farmdata/makesite.h"

#include "core/diskfreeunit.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"

#include <QDir>
#include <QFileInfo>

namespace farmdata {

namespace {

// The closing message of ChooseSite when no named site ended up chosen, and of UseCentralSite.
const QString CentralChosenText = QStringLiteral("ไฟล์ใน \"ส่วนกลาง\" ได้ถูกเลือกเป็นฐานข้อมูลแล้วครับ !!!");

// The empty table a site template stands for, made from its definition.
bool createFromDefinition(const QString &name, const QString &path)
{
    db::TableDef def;
    // Only these four names have a definition here; any other name returns false, which
    // CreateSiteTables counts as a table not made.
    if (SameSiteName(name, QStringLiteral("UnitName.DB")))
        def = unitNameTableDef();
    else if (SameSiteName(name, QStringLiteral("FarmName.DB")))
        def = farmNameTableDef();
    else if (SameSiteName(name, QStringLiteral("UnitEquip.DB")))
        def = unitEquipTableDef();
    else if (SameSiteName(name, QStringLiteral("SysBackup.DB")))
        def = backupSlotTableDef(QStringLiteral("SysBackUp.DB"));
    else
        return false;
    try {
        // The old file goes first, so an existing table at the target is replaced by a fresh empty
        // one.
        db::fileset::removeTableFile(path);
        db::Table::createTable(path, def);
        // A new site's backup slots start empty-dated, so the first backup takes the first.
        const QStringList slotNames = BackupSlotNames(def.fileName);
        // Rows are added only when BackupSlotNames gives slot names for this definition's file
        // name; an empty list leaves the table empty.
        if (!slotNames.isEmpty()) {
            db::Table table;
            table.setTableName(path);
            table.open();
            // All slot rows are appended inside one transaction, committed only after the last
            // post.
            db::Transaction change;
            for (const QString &slot : slotNames) {
                table.append();
                table.fieldByName(BackupSlotFields::Name).setAsString(slot);
                table.post();
            }
            change.commit();
        }
        return true;
    } catch (const db::DbError &) {
        // Any table-layer error becomes false, so the caller's second attempt runs.
        return false;
    }
}

} // namespace

bool SameSiteName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

db::TableDef siteTableDef()
{
    db::TableDef def;
    def.fileName = SiteTableName;
    def.fields = {db::makeField(SiteFields::SiteName, db::FieldType::Alpha, 20)};
    // No key fields; Names gets its order from the secondary index "SiteNameInd", which Open
    // selects.
    def.keyFieldCount = 0;
    def.indexes = {db::IndexDef{QStringLiteral("SiteNameInd"), {SiteFields::SiteName}, {}}};
    return def;
}

// Not a template: the program folder's own list, made on first use with its central row.
const db::SchemaRegistrar registrar{{.define = siteTableDef, .programTemplate = false}};

QStringList SiteTemplateFiles()
{
    return {"UnitName.DB",   "UnitName.PX",   "UnitName.XG0",  "UnitName.YG0",  "UnitName.XG1",
            "UnitName.YG1",  "FarmName.DB",   "FarmName.PX",   "UnitEquip.DB",  "UnitEquip.PX",
            "UnitEquip.XG0", "UnitEquip.YG0", "UnitEquip.XG1", "UnitEquip.YG1", "SysBackup.DB",
            "SysBackup.PX",  "SysBackup.XG0", "SysBackup.YG0"};
}

bool CreateSiteTables(const QString &SourceFolder, const QString &TargetFolder)
{
    // Exactly 1,000,000 free bytes is refused too, and nothing in the target is touched.
    if (DiskFreeUnit::DriveFreeBytes(TargetFolder) <= 1000000) {
        core::ErrorSoundBox(
            QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถทำสำรองข้อมูลระบบได้ "
                           "ท่านกำลังอยู่ในภาวะเสี่ยงที่ข้อมูลจะสูญหาย !!!"));
        return false;
    }
    const QDir target(TargetFolder);
    bool complete = true;
    for (const QString &name : db::fileset::tableFiles(SiteTemplateFiles())) {
        const QString destination = target.filePath(name);
        const QStringList found =
            db::fileset::existingFiles(SourceFolder, {QStringLiteral("Null") + name});
        bool done = false;
        if (!found.isEmpty()) {
            // The second copy runs only when the first returns false, through the short-circuit of
            // ||; the same holds for the two attempts to create from the definition.
            done = db::fileset::copyTableFile(found.first(), destination) ||
                   db::fileset::copyTableFile(found.first(), destination);
        } else {
            done =
                createFromDefinition(name, destination) || createFromDefinition(name, destination);
        }
        // Once one table fails, complete stays false, but the loop goes on so every other table is
        // still attempted.
        complete = complete && done;
    }
    return complete;
}

// --- The site list -------------------------------------------------------------------------

void EnsureSiteList(const QString &programFolder)
{
    // An existing list returns here untouched, keeping all its rows.
    if (!db::fileset::existingFiles(programFolder, {SiteTableName}).isEmpty())
        return;
    const QString path = QDir(programFolder).filePath(SiteTableName);
    db::Table::createTable(path, siteTableDef());
    db::Table fresh;
    fresh.setTableName(path);
    fresh.open();
    fresh.append();
    fresh.fieldByName(SiteFields::SiteName).setAsString(CentralSiteName);
    fresh.post();
    fresh.close();
}

SiteList::SiteList(core::GlobalContext &ctx) : m_ctx(ctx)
{
    m_table.setObjectName(QStringLiteral("SiteTB"));
}

bool SiteList::Open()
{
    // Closing first lets Open be called again on an open list; the names are set before
    // EnsureSiteList so the table opened is the one just ensured.
    m_table.close();
    m_table.setDatabaseName(m_ctx.programpath);
    m_table.setTableName(SiteTableName);
    m_table.setIndexName(QStringLiteral("SiteNameInd"));
    EnsureSiteList(m_ctx.programpath);
    ZqUtil::OpenTableSafe(m_table);
    return m_table.isOpen();
}

void SiteList::Close()
{
    m_table.close();
}

bool SiteList::isOpen() const
{
    return m_table.isOpen();
}

QStringList SiteList::Names()
{
    QStringList names;
    if (!m_table.isOpen())
        return names;
    // Re-reads the table so rows changed since the last read are counted; the isEmpty test ends
    // the loop at once on an empty table.
    m_table.refresh();
    for (m_table.first(); !m_table.isEmpty() && !m_table.eof(); m_table.next())
        names << m_table.fieldByName(SiteFields::SiteName).asString();
    return names;
}

bool SiteList::Contains(const QString &name)
{
    if (!m_table.isOpen() || name.isEmpty())
        return false;
    m_table.refresh();
    return m_table.locate(SiteFields::SiteName, {name}, db::LocateOption::CaseInsensitive);
}

bool SiteList::Append(const QString &name)
{
    if (!m_table.isOpen())
        return false;
    // Without the lock nothing is appended and false is returned; the row is committed only after
    // post.
    ZqUtil::TableWriteLock lock(m_table, m_ctx);
    if (!lock.locked())
        return false;
    m_table.append();
    m_table.fieldByName(SiteFields::SiteName).setAsString(name);
    m_table.post();
    lock.commit();
    return true;
}

bool SiteList::Remove(const QString &name)
{
    return m_table.isOpen() && ZqUtil::DeleteRowByName(m_table, SiteFields::SiteName, name, m_ctx);
}

// --- The operations ------------------------------------------------------------------------

void ChooseSite(SiteList &sites, const QString &text, core::GlobalContext &ctx)
{
    // An exact match with the current site name, or a name not in the list, does nothing and shows
    // no message.
    if (text == ctx.SiteName || !sites.Contains(text))
        return;
    // The central site has no site folder, so it skips the folder check below.
    if (text == CentralSiteName) {
        core::Global::SelectCentralSite(ctx);
        core::PlainBox(QStringLiteral("ไฟล์ใน \"ส่วนกลาง\" ได้ถูกเลือกเป็นฐานข้อมูลครับ !!!"));
        return;
    }
    // SiteFolder can refuse the name itself (folder.ok() false); its error text is then shown
    // instead of the missing-folder message.
    const core::Global::PathResult folder = core::Global::SiteFolder(ctx.programpath, text);
    if (folder.ok() && QFileInfo(folder.path).isDir()) {
        core::Global::SelectSite(text, ctx);
    } else {
        core::Global::SelectCentralSite(ctx);
        // A name that cannot be a folder (a list edited by hand) is explained before falling back.
        core::ErrorBox(folder.ok() ? QStringLiteral("สถานที่ที่ท่านเลือกระบบไม่ได้เก็บรักษาไว้ครับ!!!")
                                   : folder.error);
    }
    // The message follows what was actually selected: an empty ctx.SiteName after the selection
    // means the central site.
    if (!ctx.SiteName.isEmpty())
        core::PlainBox(QStringLiteral("ไฟล์ในไดเรคทอรี่ ") + QLatin1Char('"') + ctx.SiteName +
                       QLatin1Char('"') + QStringLiteral(" ได้ถูกเลือกเป็นฐานข้อมูลแล้วครับ !!!"));
    else
        core::PlainBox(CentralChosenText);
}

void UseCentralSite(core::GlobalContext &ctx)
{
    // Paths are compared with a trailing separator so "C:/X" and "C:/X/" count as equal; the
    // message is shown either way.
    if (core::Global::WithSeparator(ctx.zqMainFilePath) !=
        core::Global::WithSeparator(ctx.programpath))
        core::Global::SelectCentralSite(ctx);
    core::PlainBox(CentralChosenText);
}

AddSiteResult AddSite(SiteList &sites, const QString &typed, const QString &programFolder)
{
    // Exists is checked before Empty, but Contains returns false for an empty name, so an empty
    // entry reaches the Empty result.
    const QString name = typed.toUpper();
    if (sites.Contains(name)) {
        core::WarningBox(QStringLiteral("มีชื่อสถานที่นี้อยู่ในระบบแล้วครับ !!!"));
        return AddSiteResult::Exists;
    }
    if (name.isEmpty())
        return AddSiteResult::Empty;
    const core::Global::PathResult folder = core::Global::SiteFolder(programFolder, name);
    // Length is counted after upper-casing; a nine-character name such as "FARM12345" is refused.
    if (!folder.ok() || name.size() > SiteNameLength) {
        core::ErrorBox(folder.ok() ? QStringLiteral("ชื่อสถานที่ยาวได้ไม่เกิน 8 ตัวอักษรครับ !!!")
                                   : folder.error);
        return AddSiteResult::Refused;
    }
    // The folder comes first: a row without a usable folder would be a site nobody can use.
    const bool newFolder = !QFileInfo(folder.path).exists();
    if (newFolder && !QDir().mkpath(folder.path)) {
        core::ErrorBox(QStringLiteral("สร้างโฟลเดอร์ ") + QDir::toNativeSeparators(folder.path) +
                       QStringLiteral(" ไม่ได้ครับ !!!"));
        return AddSiteResult::Failed;
    }
    // Catches a path that already exists as a plain file.
    if (!QFileInfo(folder.path).isDir()) {
        core::ErrorBox(QStringLiteral("มีไฟล์ชื่อ ") + name +
                       QStringLiteral(" อยู่แล้วจึงสร้างโฟลเดอร์ของสถานที่นี้ไม่ได้ครับ !!!"));
        return AddSiteResult::Failed;
    }
    // A failed append returns Failed with no message from here.
    if (!sites.Append(name))
        return AddSiteResult::Failed;
    // Tables are made only for a folder created in this call; an incomplete set is reported but
    // the result is still Added.
    if (newFolder && !CreateSiteTables(programFolder, folder.path))
        core::ErrorBox(QStringLiteral("สร้างไฟล์ข้อมูลของสถานที่ ") + name +
                       QStringLiteral(" ได้ไม่ครบครับ !!!"));
    return AddSiteResult::Added;
}

bool DeleteSite(SiteList &sites, const QString &name, core::GlobalContext &ctx)
{
    if (name.isEmpty() || !sites.Contains(name))
        return false;
    // The central site is refused before anything is removed.
    if (name == CentralSiteName) {
        core::ErrorBox(QStringLiteral("ท่านจะลบสถานที่ \"ส่วนกลาง\" ไม่ได้เพราะเป็นส่วนของระบบครับ!!!"));
        return false;
    }
    if (!sites.Remove(name))
        return false;
    QString text = QStringLiteral("สถานที่ ") + QLatin1Char('"') + name + QLatin1Char('"') +
                   QStringLiteral(" ถูกลบไปแล้ว");
    // Deleting the current site (letter case ignored) switches to the central site and adds a
    // second paragraph to the message.
    if (!ctx.SiteName.isEmpty() && SameSiteName(name, ctx.SiteName)) {
        core::Global::SelectCentralSite(ctx);
        text += QStringLiteral("\r\n\r\n") +
                QStringLiteral("ไฟล์ใน \"ส่วนกลาง\" ได้ถูกเลือกเป็นฐานข้อมูลแทนครับ !!!");
    }
    core::PlainBox(text);
    return true;
}

} // namespace farmdata
