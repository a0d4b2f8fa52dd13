/*
 * Builds the lists of table files that make up a farm, site, sow-herd, group and client set, and
 * copies or makes those sets from the program folder's templates, falling back to schema
 * definitions where a template is absent. FarmEntryLogic drives TFarmData's linked farm, unit and
 * installation tables for the editor. It keeps the editor's choice in FarmEntryState and clears or
 * renames the program-wide farm and unit in GlobalContext when what they name is deleted, renamed
 * or no longer listed. Creating or choosing a farm and changing units also rotate the site's or
 * farm's backup slots and read or default the parameter files. The installation operations, other
 * than building one item's text, first re-find the chosen unit so the installation view shows its
 * rows.
 */
#include "farmdata/farmentrylogic.h"

#include "core/diskfreeunit.h"
#include "core/global.h"
#include "core/mainconnections.h"
#include "core/mainsignon.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/schema.h"
#include "farmdata/codebook.h"
#include "farmdata/herdparams.h"
#include "farmdata/makesite.h"
#include "farmdata/picklists.h"
#include "farmdata/unittables.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace farmdata {

namespace {

// Appended straight to the farm folder's path to give the base that readParams reads or writes the
// farm's parameters under.
const QString KTParam = QStringLiteral("KTParam");
// The one message shown for every failure of farm creation after the name itself has been
// accepted.
const QString FarmAddFailed = QStringLiteral("การขอเพิ่มฟาร์มในระบบ ล้มเหลว");
// Shown by backupInto when the backup folder's drive has 1,000,000 bytes or less free, in which
// case the client tables are not copied.
const QString LowSpaceText = QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถทำสำรองข้อมูลระบบได้ "
                                            "ท่านกำลังอยู่ในภาวะเสี่ยงที่ข้อมูลจะสูญหาย !!!");

// Tables form the outer loop: {"A","B"} with {"DB","PX"} gives "A.DB", "A.PX", "B.DB", "B.PX", in
// that order.
QStringList withExtensions(const QStringList &tables, const QStringList &extensions)
{
    QStringList names;
    for (const QString &table : tables)
        for (const QString &extension : extensions)
            names << table + QLatin1Char('.') + extension;
    return names;
}

// ".DB .PX" followed by ".XGn .YGn" for n from 0 to last.
QStringList pairs(int last)
{
    // pairs(2) gives DB PX XG0 YG0 XG1 YG1 XG2 YG2, that is 2 + 2 × (last + 1) = 8 extensions; a
    // negative `last` leaves just DB and PX.
    QStringList extensions{QStringLiteral("DB"), QStringLiteral("PX")};
    for (int n = 0; n <= last; ++n)
        extensions << QStringLiteral("XG%1").arg(n) << QStringLiteral("YG%1").arg(n);
    return extensions;
}

// Splits on single spaces, so the literals passed in must have exactly one space between
// extensions or an empty extension appears.
QStringList split(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

// The information box with Yes and No, after a plain beep.
bool infoQuestion(const QString &text)
{
    // Only a Yes answer gives true; No or any other way of closing the box gives false.
    core::messages().beep(core::Beep::Default);
    core::ShownMessage box;
    box.kind = core::MessageKind::Information;
    box.text = text;
    box.buttons = core::Buttons::YesNo;
    return core::messages().message(box) == core::Answer::Yes;
}

bool sameText(const QString &a, const QString &b)
{
    // All farm and unit name comparisons with the context and selection go through this, so names
    // differing only in letter case are treated as the same.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The second copy is attempted only when the first one fails, because || stops at the first true.
bool copyTwice(const QString &source, const QString &destination)
{
    return db::fileset::copyTableFile(source, destination) ||
           db::fileset::copyTableFile(source, destination);
}

QString existing(const QString &folder, const QString &name)
{
    // The first path existingFiles reports for the name in the folder, or an empty string when it
    // reports none, since value(0) of an empty list is an empty QString.
    return db::fileset::existingFiles(folder, {name}).value(0);
}

// Copies the farm set; missing templates that the schema registry knows are made from their
// definition when `fromSchema`, so a program folder still short of a template can make farms.
bool copyFarmSet(const QString &sourceFolder, const QString &targetFolder, bool fromSchema)
{
    // Two passes: this first one sums the sizes of the templates and notes those to be made from
    // the schema, so nothing is written when a template cannot be opened or space is short.
    const QStringList tables = db::fileset::tableFiles(FarmTableFiles());
    qint64 total = 0;
    QStringList made;
    for (const QString &name : tables) {
        const QString path = existing(sourceFolder, name);
        // A missing template that cannot be made from the schema falls through to opening
        // folder/name, which fails and names the file in the error box.
        if (path.isEmpty() && fromSchema && db::SchemaRegistry::find(name)) {
            made << name;
            continue;
        }
        QFile file(path.isEmpty() ? QDir(sourceFolder).filePath(name) : path);
        if (!file.open(QIODevice::ReadOnly)) {
            core::ErrorBox(QStringLiteral("เกิดข้อผิดพลาดขณะตรวจนับไฟล์ระบบแจ้งข่าวสารดังนี้ ") +
                           file.errorString() + QStringLiteral(", ไฟล์ชื่อ ") + name);
            return false;
        }
        // Only copied templates count towards the space needed; tables made from their definition
        // add nothing.
        total += file.size();
    }
    // Equal is refused too: 5,000,000 bytes of templates against 5,000,000 bytes free stops the
    // copy.
    if (total >= DiskFreeUnit::DriveFreeBytes(targetFolder)) {
        core::ErrorSoundBox(QStringLiteral("พื้นที่บนจานเก็บข้อมูล ไม่พอที่จะสร้างฟาร์มใหม่หรือ "
                                           "ทำสำรองข้อมูลได้ สถานการณ์นี้ถือว่าอันตรายมากครับ !!!"));
        return false;
    }
    // The second pass keeps going after a failed table so that as many tables as possible are
    // written; the result is false if any one failed.
    bool complete = true;
    const QDir target(targetFolder);
    for (const QString &name : tables) {
        const QString destination = target.filePath(name);
        if (made.contains(name)) {
            try {
                // Any old file is removed first so that createTable writes a fresh table at the
                // destination.
                db::fileset::removeTableFile(destination);
                db::Table::createTable(destination, *db::SchemaRegistry::find(name));
            } catch (const db::DbError &) {
                complete = false;
            }
            continue;
        }
        // The copy is written before && complete so every table is still copied after an earlier
        // failure.
        complete = copyTwice(existing(sourceFolder, name), destination) && complete;
    }
    return complete;
}

// The first day of today's month as a date number; 0 when the date cannot be decoded, which makes
// FarmBackups skip the monthly slot.
int workingDateMonthStart(double today)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (!ZqDate::DecodeDate(today, year, month, day))
        return 0;
    return int(ZqDate::EncodeDate(year, month, 1));
}

} // namespace

// --- File lists ----------------------------------------------------------------------------

QStringList FarmTableFiles()
{
    // Each extension list serves several tables that share that index layout; the order in each
    // list is the order in which the file names come out.
    const QStringList checkInv = split("DB PX XG0 XG1 XG2 YG0 YG1 YG2 XG3 YG3");
    const QStringList purchase = split("DB PX XG0 XG1 XG2 XG3 YG0 YG1 YG2 YG3 XG4 YG4 XG5 YG5");
    const QStringList payable = split("DB PX XG0 YG0 XG1 YG1");
    const QStringList payData = split("DB PX XG0 XG1 YG0 YG1");
    const QStringList oneIndex = split("DB PX XG0 YG0");
    // The farm folder's set: CreateFarm tests it for completeness and clears it, copyFarmSet and
    // CopyFarmTableSet copy it.
    QStringList n;
    n << withExtensions({"ActiveUnit"}, split("DB PX"));
    n << withExtensions({"Scale", "Product"}, oneIndex);
    n << withExtensions({"CheckInv", "Inventor"}, checkInv);
    n << withExtensions({"zqBackUp", "Morning"}, split("DB PX"));
    n << withExtensions({"Purchase"}, purchase) << withExtensions({"Payable"}, payable)
      << withExtensions({"PayData"}, payData);
    n << withExtensions({"Sold"}, purchase) << withExtensions({"Recvable"}, payable)
      << withExtensions({"RecvData"}, payData);
    n << withExtensions({"TranSac", "Return", "Lost"}, checkInv);
    n << withExtensions({"TempInv"},
                        split("DB PX XG0 XG1 XG2 XG3 XG4 XG5 YG0 YG1 YG2 YG3 YG4 YG5"));
    n << withExtensions({"PigPrice"}, oneIndex) << withExtensions({"SendProd"}, pairs(6));
    n << withExtensions({"RunPigInv", "CheckPigInv", "DietHead", "DietBody", "DietName"},
                        oneIndex);
    n << withExtensions({"MixHead", "MixBody"}, payable);
    n << withExtensions({"CreditHead"}, pairs(2)) << withExtensions({"CreditBody"}, payable);
    n << withExtensions({"DebitHead"}, pairs(2)) << withExtensions({"DebitBody"}, payable);
    n << withExtensions({"TestWt", "TestP2"}, oneIndex);
    n << withExtensions({"PBill", "PInvoice", "SBill", "SInvoice"}, payable);
    n << withExtensions({"MovePig"}, pairs(4)) << withExtensions({"GrowView"}, pairs(9));
    n << withExtensions({"ShowPigInv"}, oneIndex);
    // The mix confirmation table lives in the farm folder too; no other set brings it.
    n << farmtables::File::ShowMix;
    // ShowMix is added as the name it already is, without any extension being appended to it.
    return n;
}

QStringList SiteTableFiles()
{
    // The site folder's set that SiteBackup copies into its slot.
    return withExtensions({"UnitName"}, split("DB PX XG0 YG0 XG1 YG1")) +
           withExtensions({"FarmName"}, split("DB PX")) +
           withExtensions({"UnitEquip"}, split("DB PX XG0 YG0 XG1 YG1"));
}

QStringList HerdTableFiles()
{
    // Names such as "SE.DB" are appended to a unit's name by CopyUnitSet, so unit "A1" gets
    // "A1SE.DB" and the rest of the set.
    return withExtensions({"SE"}, split("DB PX XG0 YG0 XG1 YG1 XG2 YG2")) +
           withExtensions({"SH"}, pairs(6));
}

QStringList GroupTableFiles()
{
    // The data file "LE.DB" comes after its indexes; moveUnitFiles tests for "LE.DB" to tell
    // whether a unit has group tables.
    return withExtensions({"LH"}, split("DB PX XG0 YG0")) +
           withExtensions({"LE"}, split("XG0 YG0 XG1 YG1 XG2 YG2 DB PX"));
}

QStringList ClientTableFiles()
{
    // "Clients" with pairs(3): DB, PX and XG0 to YG3, ten files in all.
    return withExtensions({"Clients"}, pairs(3));
}

bool CopyFarmTableSet(const QString &sourceFolder, const QString &targetFolder)
{
    // No schema fallback here: when a farm's table file is missing its copy fails rather than
    // being made empty.
    return copyFarmSet(sourceFolder, targetFolder, false);
}

// Each name is prefixed with sourceUnit in the source folder and with targetUnit in the target
// folder; empty unit names copy the plain names of the client and site sets.
bool CopyUnitSet(const QStringList &files, const QString &sourceFolder, const QString &sourceUnit,
                 const QString &targetFolder, const QString &targetUnit, bool onlyMissing)
{
    bool complete = true;
    for (const QString &name : db::fileset::tableFiles(files)) {
        // With onlyMissing set, a table file already present in the target is never touched.
        const QString have = existing(targetFolder, targetUnit + name);
        if (onlyMissing && !have.isEmpty())
            continue;
        const QString source = existing(sourceFolder, sourceUnit + name);
        const QString destination =
            have.isEmpty() ? QDir(targetFolder).filePath(targetUnit + name) : have;
        if (!source.isEmpty()) {
            // Only the missing ones: another workstation may make the same at this moment.
            complete = (onlyMissing ? db::fileset::createMissingTable(source, destination)
                                    : copyTwice(source, destination)) &&
                       complete;
            continue;
        }
        // A program folder short of a template still gives a unit its tables.
        const db::TableDef *def = sourceUnit.isEmpty() ? db::SchemaRegistry::find(name) : nullptr;
        if (!def) {
            complete = false;
            continue;
        }
        try {
            // Makes an empty table from its definition when no template exists.
            db::Table::createTable(destination, *def);
        } catch (const db::DbError &) {
            complete = false;
        }
    }
    return complete;
}

bool FarmEntryLogic::MakeUnitTables(const QString &farmFolder, const QString &unitName,
                                    int unitType)
{
    // Both checks are made and each set is made only where its files are missing, so calling this
    // again for an existing unit only fills gaps; a failure of the first set is kept by the &&
    // complete that follows.
    bool complete = true;
    if (keepsSowTables(unitType))
        complete = CopyUnitSet(HerdTableFiles(), m_ctx.programpath, QString(), farmFolder,
                               unitName, true);
    if (keepsGroupTables(unitType))
        complete = CopyUnitSet(GroupTableFiles(), m_ctx.programpath, QString(), farmFolder,
                               unitName, true) &&
                   complete;
    return complete;
}

QStringList UnitTypeChoices(const QString &programFolder, db::Table &codes)
{
    // The office unit is removed from the choices, along with duplicate names, so the user can
    // never pick it as a type for a unit.
    QStringList types = PickList(programFolder, QStringLiteral("UnitType.STR"), codes,
                                 CodeGroup::UnitType);
    types.removeAll(OfficeUnitName);
    types.removeDuplicates();
    return types;
}

QString NameCutText(const QString &kind, int limit, const QString &kept)
{
    // The kind, the limit and the name as kept after cutting are filled into the message in that
    // order.
    return QStringLiteral("ชื่อ%1ยาวได้ไม่เกิน %2 ตัวอักษร (สระและวรรณยุกต์นับเป็นตัวอักษรด้วย) "
                          "ชื่อที่ป้อนจึงถูกตัดเหลือ \"%3\" กรุณาตรวจดูหรือใช้ชื่อที่สั้นลงครับ")
        .arg(kind)
        .arg(limit)
        .arg(kept);
}

bool DeletionAllowed(core::GlobalContext &ctx)
{
    // A connection whose program is gone (killed, a power cut) no longer counts.
    core::ConnectionList list;
    // Deletion is allowed when the connection list cannot be pruned or fewer than two connections
    // remain, this workstation's own being one of them.
    if (!core::PruneConnections(list, ctx) || list.count() < 2)
        return true;
    core::ErrorBox(QStringLiteral("มีผู้ใช้อื่นเชื่อมต่ออยู่บนเครือข่ายด้วย ท่านจะลบฟาร์ม หรือ ยูนิตไม่ได้ครับ !"));
    return false;
}

// --- The editor's operations ----------------------------------------------------------------

FarmEntryLogic::FarmEntryLogic(core::GlobalContext &ctx, TFarmData &data, FarmEntryState &state)
    : m_ctx(ctx), m_data(data), m_state(state)
{
}

bool FarmEntryLogic::farmChosen() const
{
    // The folder must also exist on disk, because unit work writes table and parameter files
    // there.
    return !m_state.SelFarmName.isEmpty() && m_state.SelHerdRef > 0 &&
           QFileInfo(m_state.SelFarmFolder).isDir();
}

void FarmEntryLogic::readParams(const QString &base, bool createDefaults)
{
    // With createDefaults the default parameters are written under `base`, otherwise those stored
    // there are read; a parameter-file error is shown rather than raised, so the caller carries
    // on.
    try {
        if (createDefaults)
            RWParam::CreateDefaultParams(base, programHerdParams());
        else
            RWParam::ReadHerdParams(base, programHerdParams());
    } catch (const RWParam::ParamFileError &e) {
        core::ErrorBox(e.message());
    }
}

QStringList FarmEntryLogic::FarmNames()
{
    // An empty list when the farm table is closed.
    QStringList names;
    db::Table &farms = m_data.FarmTable();
    if (!farms.isOpen())
        return names;
    farms.refresh();
    // The isEmpty test keeps the loop from reading a row of an empty table.
    for (farms.first(); !farms.isEmpty() && !farms.eof(); farms.next())
        names << farms.fieldByName(FarmNameFields::FarmName).asString();
    // Sorted case-insensitively whatever the table's own order.
    names.sort(Qt::CaseInsensitive);
    return names;
}

FarmEntryLogic::CreateResult FarmEntryLogic::CreateFarm(const QString &name)
{
    // Steps run name check, duplicate check, folder path, site list, then files, and only then the
    // farm row, so a failure before the row leaves no farm listed.
    if (const QString error = FarmNameError(name); !error.isEmpty()) {
        core::ErrorBox(error);
        return CreateResult::Failed;
    }
    // A positive herd number means a farm of that name is already listed.
    if (m_data.HerdNameExists(name) > 0) {
        core::ErrorBox(QStringLiteral("มีฟาร์มชื่อ ") + name + QStringLiteral(" อยู่แล้วครับ !!!"));
        return CreateResult::Failed;
    }
    const core::Global::PathResult farm = core::Global::FarmFolder(m_state.SelSiteFolder, name);
    if (!farm.ok()) {
        core::ErrorBox(farm.error);
        return CreateResult::Failed;
    }
    // The report windows choose the site from the site list: a farm made before anyone
    // opened the site form must still find it.
    try {
        EnsureSiteList(m_ctx.programpath);
    } catch (const db::DbError &e) {
        core::ErrorBox(e.message());
        return CreateResult::Failed;
    }
    const QString folder = farm.path;
    // True only when the folder already holds the full farm set and the user chose to reuse it.
    bool relink = false;
    // Only the files of the farm set are ever removed, and only from this farm's folder.
    auto clearOld = [&folder] {
        for (const QString &path : db::fileset::existingFiles(folder, FarmTableFiles()))
            db::fileset::removeTableFile(path);
    };
    // Three cases: a folder with the full set (reuse or replace), a folder with part of the set
    // (delete it or give up), and no folder at all (make it).
    if (QFileInfo(folder).isDir()) {
        if (db::fileset::allPresent(folder, FarmTableFiles())) {
            relink = infoQuestion(QStringLiteral("มีข้อมูลเก่าครบถ้วน จะใช้ข้อมูลเก่าใช่ไหม ?"));
        } else {
            core::messages().beep(core::Beep::Question);
            core::ShownMessage box;
            box.kind = core::MessageKind::Question;
            box.text = QStringLiteral("มีข้อมูลเก่านอยู่แต่ไม่ครบ ลบข้อมูลเก่าทิ้งไหม ?");
            box.buttons = core::Buttons::YesNo;
            if (core::messages().message(box) != core::Answer::Yes) {
                core::ErrorBox(FarmAddFailed);
                return CreateResult::Failed;
            }
        }
        if (!relink) {
            // The old set is cleared before copying so no leftover file of it survives beside the
            // fresh tables.
            clearOld();
            if (!copyFarmSet(m_ctx.programpath, folder, true)) {
                core::ErrorBox(FarmAddFailed);
                return CreateResult::Failed;
            }
        }
    } else {
        // A path that exists but is not a folder, such as a plain file, is refused rather than
        // overwritten.
        if (QFileInfo::exists(folder) || !QDir().mkpath(folder)) {
            core::ErrorBox(FarmAddFailed);
            return CreateResult::Failed;
        }
        // A farm without its tables would only fail later, far from the cause.
        if (!copyFarmSet(m_ctx.programpath, folder, true)) {
            core::ErrorBox(FarmAddFailed);
            return CreateResult::Failed;
        }
        // The office unit's tables are made here only for a newly made folder.
        if (!MakeUnitTables(folder, OfficeUnitName, qint16(UnitType::Office))) {
            core::ErrorBox(FarmAddFailed);
            return CreateResult::Failed;
        }
    }
    // The row is added only after all file work has succeeded.
    const int herd = m_data.AddFarmName(name);
    if (herd < 0) {
        core::ErrorBox(FarmAddFailed);
        return CreateResult::Failed;
    }
    // The selection's herd reference is read back from the row found by name.
    m_state.SelHerdRef = m_data.HerdNameExists(name);
    // A reused folder is reconnected to its units; a new farm is connected and gets a positive
    // office unit number on success. A failure is reported, but the farm still counts as made and
    // is selected.
    const bool linked = relink ? m_data.ReconnectFarmToUnit(folder, herd)
                               : m_data.ConnectFarmToUnit(folder, herd) > 0;
    if (!linked)
        core::ErrorBox(QStringLiteral("เชื่อมยูนิตเข้ากับฟาร์ม ") + name + QStringLiteral(" ไม่สำเร็จครับ !!!"));
    m_state.SelFarmName = name;
    m_state.SelFarmFolder = folder;
    // A re-linked farm keeps its stored parameters; only a missing file gets the defaults.
    readParams(folder + KTParam, !relink);
    // The site tables changed, so the site backup slot is written.
    SiteBackup();
    return relink ? CreateResult::Relinked : CreateResult::Created;
}

void FarmEntryLogic::addMissingUnitTables()
{
    // Walks the chosen farm's unit rows, deleted ones included, since the unit view follows the
    // farm table.
    db::Table &units = m_data.UnitTable();
    units.refresh();
    for (units.first(); !units.isEmpty() && !units.eof(); units.next()) {
        const QString name =
            UnmarkedUnitName(units.fieldByName(UnitNameFields::UnitName).asString());
        // Names that cannot be used in file names are skipped, since no table file could be made
        // for them.
        if (!UnitNameError(name).isEmpty())
            continue;
        if (keepsSowTables(units.fieldByName(UnitNameFields::UnitType).asInteger()))
            CopyUnitSet(HerdTableFiles(), m_ctx.programpath, QString(), m_state.SelFarmFolder, name,
                        true);
        // Group tables are made for every unit, whatever its type; only files that are missing are
        // made.
        CopyUnitSet(GroupTableFiles(), m_ctx.programpath, QString(), m_state.SelFarmFolder, name,
                    true);
    }
}

bool FarmEntryLogic::SelectFarm(const QString &name)
{
    // A herd number of 0 or less means the farm is not listed; the message says which of the two
    // lookups failed.
    const int herd = m_data.HerdNameExists(name);
    const core::Global::PathResult farm = core::Global::FarmFolder(m_state.SelSiteFolder, name);
    if (herd <= 0 || !farm.ok()) {
        core::ErrorBox(farm.ok() ? QStringLiteral("ไม่พบชื่อฟาร์มในฐานข้อมูลครับ !") : farm.error);
        return false;
    }
    m_state.SelFarmName = name;
    m_state.SelHerdRef = herd;
    m_state.SelFarmFolder = farm.path;
    TFarmRec record;
    // The result is not used: the lookup moves the farm table onto this farm, which moves the unit
    // and installation views with it.
    m_data.GetFarmRecord(record, name);
    // A missing folder still leaves the farm selected and returns true, but skips table repair,
    // backups and parameters.
    if (!QFileInfo(farm.path).isDir()) {
        core::ErrorBox(QStringLiteral("ไม่พบโฟลเดอร์ของฟาร์ม ") + QDir::toNativeSeparators(farm.path) +
                       QStringLiteral(" ครับ !!!"));
        return true;
    }
    // Missing tables are made before the backups so each backup copies a complete set.
    addMissingUnitTables();
    FarmBackups();
    readParams(farm.path + KTParam, false);
    return true;
}

void FarmEntryLogic::backupInto(const QString &tableName, double limit)
{
    // GetBackUpName is true, with the oldest slot's name, only when the newest slot is older than
    // `limit`; otherwise no backup is due and nothing is done.
    const QString folder = m_state.SelFarmFolder;
    QString slot;
    if (!m_data.GetBackUpName(folder, tableName, slot, limit))
        return;
    const QString target = QDir(folder).filePath(slot);
    if (!QDir().mkpath(target)) {
        core::ErrorBox(QStringLiteral("สร้างโฟลเดอร์ ") + QDir::toNativeSeparators(target) +
                       QStringLiteral(" ไม่ได้ครับ !!!"));
        return;
    }
    auto wait = core::messages().createWaitBox();
    wait->ShowMessage(QStringLiteral("ใจเย็นๆครับ"), QStringLiteral("กรุณารอสักครู่ กำลังตรวจสอบไฟล์ข้อมูลอยู่"));
    // The result is not checked: a partial copy still goes on to the unit and client tables.
    CopyFarmTableSet(folder, target);
    db::Table &units = m_data.UnitTable();
    units.refresh();
    for (units.first(); !units.isEmpty() && !units.eof(); units.next()) {
        const QString name =
            UnmarkedUnitName(units.fieldByName(UnitNameFields::UnitName).asString());
        if (!UnitNameError(name).isEmpty())
            continue;
        // Sow tables are copied only for breeding units (52 to 55); a unit without its own group
        // files makes its CopyUnitSet report failure, which is not acted on.
        if (isBreedingUnitType(units.fieldByName(UnitNameFields::UnitType).asInteger()))
            CopyUnitSet(HerdTableFiles(), folder, name, target, name, false);
        CopyUnitSet(GroupTableFiles(), folder, name, target, name, false);
    }
    // Client tables are copied only when more than 1,000,000 bytes are free on the backup's drive.
    if (DiskFreeUnit::DriveFreeBytes(target) > 1000000)
        CopyUnitSet(ClientTableFiles(), folder, QString(), target, QString(), false);
    else
        core::ErrorBox(LowSpaceText);
    wait->CloseMessage();
    // The slot is stamped with today's date whatever the copies returned, so the next due check
    // counts from today.
    m_data.UpdateBackupData(slot, folder, m_ctx.today, tableName);
}

void FarmEntryLogic::FarmBackups()
{
    // The monthly slot's limit is the day before the month's first day: with the month starting on
    // 1 March, a newest slot written on 27 February makes a backup due, one written on 28 February
    // does not.
    const double monthStart = workingDateMonthStart(m_ctx.today);
    if (monthStart > 0)
        backupInto(QStringLiteral("zqBackUp.DB"), monthStart - 1);
    // With today as the limit, the morning slot is written unless one was already written today.
    backupInto(QStringLiteral("Morning.DB"), m_ctx.today);
}

void FarmEntryLogic::SiteBackup()
{
    const QString site = m_state.SelSiteFolder;
    QString slot;
    // A limit of tomorrow makes even a slot written today count as old, so each call writes a
    // backup into the oldest slot.
    if (!m_data.GetBackUpName(site, QStringLiteral("SysBackUp.DB"), slot, m_ctx.today + 1))
        return;
    const QString target = QDir(site).filePath(slot);
    // When the slot folder cannot be made, nothing is copied and the slot's date is left as it
    // was.
    if (!QDir().mkpath(target))
        return;
    auto wait = core::messages().createWaitBox();
    wait->ShowMessage(QStringLiteral("ใจเย็นๆครับ"), QStringLiteral("กรุณารอสักครู่ กำลังสำรองข้อมูลระบบอยู่!!!่"));
    if (DiskFreeUnit::DriveFreeBytes(target) > 1000000)
        CopyUnitSet(SiteTableFiles(), site, QString(), target, QString(), false);
    else
        core::ErrorBox(QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์ ไม่สามารถทำสำรองข้อมูลระบบได้ "
                                      "ท่านกำลังอยู่ในภาวะเสี่ยงที่ข้อมูลจะสูญหาย !!!"));
    wait->CloseMessage();
    m_data.UpdateBackupData(slot, site, m_ctx.today, QStringLiteral("SysBackUp.DB"));
}

bool FarmEntryLogic::DeleteFarm(const QString &name)
{
    // Refused for an empty name or while another workstation is connected.
    if (name.isEmpty() || !DeletionAllowed(m_ctx))
        return false;
    // Only the farm's row is removed here; the farm folder and its files are left in place.
    if (!ZqUtil::DeleteRowByName(m_data.FarmTable(), FarmNameFields::FarmName, name, m_ctx))
        return false;
    // Deleting the program's current farm clears its farm and unit, and the flags tell the caller
    // both were cleared.
    if (sameText(m_ctx.FarmName, name)) {
        m_ctx.FarmName.clear();
        m_ctx.HerdRef = 0;
        m_ctx.UnitName.clear();
        m_ctx.UnitRef = 0;
        m_state.FarmCleared = true;
        m_state.UnitCleared = true;
    }
    if (sameText(m_state.SelFarmName, name)) {
        m_state.SelFarmName.clear();
        m_state.SelHerdRef = 0;
        m_state.SelUnitName.clear();
        m_state.SelUnitRef = 0;
    }
    SiteBackup();
    return true;
}

// --- Units ---------------------------------------------------------------------------------

QStringList FarmEntryLogic::UnitNames(bool all)
{
    QStringList names;
    // The existence check is also a lookup that moves the farm table onto the chosen farm, so the
    // unit view read next belongs to it.
    if (m_state.SelFarmName.isEmpty() || m_data.HerdNameExists(m_state.SelFarmName) < 0)
        return names;
    m_data.LoadUnitName(m_state.SelFarmName, names, all);
    return names;
}

bool FarmEntryLogic::ReadUnit(const QString &name, TUnitRec &unit)
{
    // Deleted units are found too, so their rows can be read and restored.
    const int number = m_data.UnitNameExists(m_state.SelFarmName, name, true);
    if (number < 0)
        return false;
    return m_data.GetUnit(unit, number) >= 0;
}

bool FarmEntryLogic::SaveUnit(TUnitRec &unit)
{
    if (!farmChosen()) {
        core::ErrorBox(QStringLiteral("ท่านต้องเลือกฟาร์มก่อนครับ !!!"));
        return false;
    }
    // Every "*" is removed, so a typed name can never carry the deletion mark.
    unit.UnitName.remove(QLatin1Char('*'));
    if (const QString error = UnitNameError(unit.UnitName); !error.isEmpty()) {
        core::ErrorBox(error);
        return false;
    }
    const bool isNew = unit.UnitNumber <= 0;
    // A deleted unit of the same name refuses a new unit, which must restore the old one instead;
    // when there is none, a unit in use of the same name asks before overwriting.
    if (m_data.UnitNameExists(m_state.SelFarmName, UnitDeletionMark(unit.UnitName), true) >= 0) {
        if (isNew) {
            core::ErrorBox(QStringLiteral("มีชื่อยูนิตนี้อยู่แล้วแต่ถูกลบไป ให้เรียกชื่อนี้กลับมาใช้ใหม่ครับ !!!"));
            return false;
        }
    } else if (m_data.UnitNameExists(m_state.SelFarmName, unit.UnitName, false) >= 0) {
        if (!infoQuestion(QStringLiteral("ต้องการเขียนข้อมูลใหม่ทับข้อมูลเก่าใช่ไหมครับ ?")))
            return false;
    }
    // A unit type must have been chosen before anything is written.
    if (unit.UnitType <= 0) {
        core::ErrorBox(QStringLiteral("กรุณาเลือกประเภทยูนิตก่อนครับ !!!"));
        return false;
    }
    TEquipRec &house = unit.Equip[0];
    TEquipRec &equipment = unit.Equip[1];
    // Unset values take defaults: install date today, initial value 100000, depreciation 10 years
    // for the house and 5 for the equipment.
    for (TEquipRec *e : {&house, &equipment}) {
        if (e->InstallDate <= 0)
            e->InstallDate = m_ctx.today;
        if (e->InitialValue <= 0)
            e->InitialValue = 100000.0;
    }
    if (house.DeprePeriod <= 0)
        house.DeprePeriod = 10;
    if (equipment.DeprePeriod <= 0)
        equipment.DeprePeriod = 5;
    unit.HerdNumber = m_state.SelHerdRef;
    unit.Status = 1;
    // The two standard installations get fixed kinds 101 and 102 and Status 1, which marks them
    // system-made so DeleteEquip refuses them.
    house.InstallKind = 101;
    house.Amount = 1;
    house.AmountName = QStringLiteral("หลัง");
    house.InstallDetail = QStringLiteral("โรงเรือนเดิม");
    house.Status = 1;
    equipment.InstallKind = 102;
    equipment.Amount = 1;
    equipment.AmountName = QStringLiteral("ชุด");
    equipment.InstallDetail = QStringLiteral("อุปกรณ์เดิม");
    equipment.Status = 1;

    const QString folder = m_state.SelFarmFolder;
    // The unit's tables first: a unit row without them would fail later, far from the cause.
    if (!MakeUnitTables(folder, unit.UnitName, unit.UnitType)) {
        core::ErrorBox(QStringLiteral("สร้างไฟล์ข้อมูลของยูนิต ") + unit.UnitName +
                       QStringLiteral(" ไม่สำเร็จ ยังไม่ได้บันทึกยูนิตครับ !!!"));
        return false;
    }
    if (isNew) {
        // A new unit is added together with both standard installations.
        unit.EquipCount = 2;
        if (m_data.AddUnit(folder, unit, m_state.SelHerdRef) < 0)
            return false;
    } else {
        // A unit short of a standard installation gets it added rather than written to no row.
        const bool haveHouse = house.EquipNumber > 0;
        // Equipment counts only when the house is present: house 12 with equipment 0 gives a count
        // of 1, and the loop then adds Equip[1].
        const bool haveEquipment = haveHouse && equipment.EquipNumber > 0;
        unit.EquipCount = haveEquipment ? 2 : (haveHouse ? 1 : 0);
        if (m_data.PutUnit(folder, unit) < 0)
            return false;
        for (int i = unit.EquipCount; i < 2; ++i) {
            TEquipRec &missing = unit.Equip[size_t(i)];
            const int number = m_data.AddUnitEquip(missing, unit.UnitNumber);
            // A failed add leaves that entry's EquipNumber as it was; the count is still set to 2.
            if (number > 0) {
                missing.EquipNumber = number;
                missing.UnitNumber = unit.UnitNumber;
            }
        }
        unit.EquipCount = 2;
    }
    // The site tables changed, so the site backup runs; parameters are then stored under the farm
    // folder's path followed by the unit name.
    SiteBackup();
    // A new unit gets its default parameters; an existing one keeps what it has.
    if (isNew)
        readParams(folder + unit.UnitName, true);
    return true;
}

bool FarmEntryLogic::DeleteUnit(const QString &name)
{
    if (name.isEmpty() || !farmChosen())
        return false;
    // The office is recognised by its name and can never be deleted.
    if (sameText(name, OfficeUnitName)) {
        core::ErrorBox(QStringLiteral("ยูนิตสำนักงานลบไม่ได้ครับ !!!"));
        return false;
    }
    if (!DeletionAllowed(m_ctx))
        return false;
    // DeleteOneUnit marks the row deleted; the unit's files are left in place.
    if (!m_data.DeleteOneUnit(m_state.SelFarmFolder, m_state.SelFarmName, name))
        return false;
    // The program's current unit is cleared only when both its farm and its unit name match.
    if (sameText(m_ctx.FarmName, m_state.SelFarmName) && sameText(m_ctx.UnitName, name)) {
        m_ctx.UnitName.clear();
        m_ctx.UnitRef = 0;
        m_state.UnitCleared = true;
    }
    if (sameText(m_state.SelUnitName, name)) {
        m_state.SelUnitName.clear();
        m_state.SelUnitRef = 0;
    }
    SiteBackup();
    return true;
}

bool FarmEntryLogic::moveUnitFiles(const QStringList &files, const QString &oldName,
                                   const QString &newName, const QString &existsWarning,
                                   QStringList &moved)
{
    // The test file decides whether the old name has tables: SowEventSuffix when the list holds
    // it, otherwise "LE.DB". With none, the new name gets any missing template tables and nothing
    // moves.
    const QString folder = m_state.SelFarmFolder;
    const QString test =
        files.contains(SowEventSuffix) ? SowEventSuffix : QStringLiteral("LE.DB");
    if (existing(folder, oldName + test).isEmpty()) {
        CopyUnitSet(files, m_ctx.programpath, QString(), folder, newName, true);
        return true;
    }
    // When the new name already has the test file, the user is warned and no table moves, but the
    // parameter file is still handled.
    if (!existing(folder, newName + test).isEmpty()) {
        core::WarningBox(existsWarning);
    } else {
        for (const QString &name : db::fileset::tableFiles(files)) {
            const QString from = existing(folder, oldName + name);
            if (from.isEmpty())
                continue;
            const QString to = QDir(folder).filePath(newName + name);
            // A failed rename returns false; the moves already made stay listed in `moved` for the
            // caller to undo.
            if (!QFile::rename(from, to))
                return false;
            // Each move is recorded as (new path, old path) so undoing renames each file back.
            moved << to << from;
        }
    }
    // The unit's ".PAM" parameter file follows the name unless the new name already has one, in
    // which case the user is warned and true is returned.
    const QString oldParams = existing(folder, oldName + QStringLiteral(".PAM"));
    if (oldParams.isEmpty())
        return true;
    if (!existing(folder, newName + QStringLiteral(".PAM")).isEmpty()) {
        core::WarningBox(
            QStringLiteral("มีไฟล์เก็บตัวแปรยูนิตในชื่อใหม่อยู่แล้ว "
                           "ถ้าท่านต้องการย้ายข้อมูลตัวแปรยูนิตจากชื่อเก่ามาชื่อใหม่ท่านต้องทำด้วยตัวท่านเองโดยใช้"
                           "โปรแกรมจัดการไฟล์ของเครื่องครับ !!!"));
        return true;
    }
    const QString to = QDir(folder).filePath(newName + QStringLiteral(".PAM"));
    if (!QFile::rename(oldParams, to))
        return false;
    moved << to << oldParams;
    return true;
}

bool FarmEntryLogic::RenameUnit(const QString &oldName, const QString &typedNewName)
{
    if (!farmChosen()) {
        core::ErrorBox(QStringLiteral("ท่านต้องเลือกฟาร์มก่อนครับ !!!"));
        return false;
    }
    QString newName = typedNewName;
    newName.remove(QLatin1Char('*'));
    if (oldName.isEmpty() || newName.isEmpty())
        return false;
    const QString failed = QStringLiteral("การแก้ชื่อยูนิตล้มเหลวครับ !!!");
    // Shows the reason when there is one, then the general failure, and returns false.
    auto refuse = [&failed](const QString &text) {
        if (!text.isEmpty())
            core::ErrorBox(text);
        core::ErrorBox(failed);
        return false;
    };
    if (const QString error = UnitNameError(newName); !error.isEmpty())
        return refuse(error);
    // The office is known by its name; renaming it would lose it.
    if (sameText(oldName, OfficeUnitName))
        return refuse(QStringLiteral("ยูนิตสำนักงานเปลี่ยนชื่อไม่ได้ครับ !!!"));
    const QString farm = m_state.SelFarmName;
    // The new name may match neither the deletion mark of a deleted unit nor any existing name,
    // deleted units included.
    if (m_data.UnitNameExists(farm, UnitDeletionMark(newName), true) >= 0)
        return refuse(QStringLiteral("ชื่อใหม่จะซ้ำกับชื่อเก่าซึ่งแม้จะถูกลบออกไปแล้ว ก็ซ้ำกันไม่ได้ครับ !!!"));
    if (m_data.UnitNameExists(farm, newName, true) >= 0)
        return refuse(QStringLiteral("ชื่อใหม่ที่ท่านต้องการซ้ำกับชื่อเก่าที่มีอยู่แล้วครับ !!!"));
    // The old name must be a unit in use; this lookup leaves the unit table on its row, so the
    // stored name and type are read from it next.
    const int unitNumber = m_data.UnitNameExists(farm, oldName, false);
    if (unitNumber < 0)
        return refuse(QString());
    const QString storedOld = m_data.UnitTable().fieldByName(UnitNameFields::UnitName).asString();
    const int type = m_data.UnitTable().fieldByName(UnitNameFields::UnitType).asInteger();

    db::Table active;
    // A separate table on the farm folder's ActiveUnit.DB, since TFarmData's own active-unit table
    // is not used here.
    active.setDatabaseName(m_state.SelFarmFolder);
    active.setTableName(QStringLiteral("ActiveUnit.DB"));
    ZqUtil::OpenTableSafe(active);
    if (!active.isOpen() ||
        !active.locate(ActiveUnitFields::UnitName, {storedOld}, db::LocateOption::CaseInsensitive))
        return refuse(QStringLiteral("ไม่พบชื่อยูนิตเดิมใน ActiveUnit.DB"));

    // The files move first and move back when a row cannot be changed, so rows and files
    // never disagree about the unit's name.
    QStringList moved; // pairs: where a file is now, where it came from
    auto undoMoves = [&moved] {
        for (int i = 0; i + 1 < moved.size(); i += 2)
            QFile::rename(moved[i], moved[i + 1]);
    };
    bool filesOk = true;
    // Sow tables take precedence; a unit of a type in neither set moves no files, its parameter
    // file included.
    if (keepsSowTables(type))
        filesOk =
            moveUnitFiles(HerdTableFiles(), storedOld, newName,
                          QStringLiteral("มีไฟล์ข้อมูลพ่อแม่พันธุ์ในชื่อใหม่อยู่ก่อนหน้าแล้ว "
                                         "ถ้าท่านต้องการข้อมูลจากไฟล์ชื่อเก่าย้ายมาในชื่อใหม่ท่านต้องก๊อปปี้ไฟล์ "
                                         "ด้วยตัวท่านเองโดยใช้โปรแกรมจัดการไฟล์ของเครื่องครับ !!!"),
                          moved);
    else if (keepsGroupTables(type))
        filesOk =
            moveUnitFiles(GroupTableFiles(), storedOld, newName,
                          QStringLiteral("มีไฟล์ข้อมูลพ่อแม่พันธุ์ในชื่อใหม่อยู่ก่อนหน้าแล้ว "
                                         "ถ้าท่านต้องการข้อมูลจากไฟล์ชื่อเก่าย้ายมาในชื่อใหม่ท่านต้องก๊อปปี้ไฟล์ "
                                         "ด้วยตัวท่านเองโดยใช้โปรแกรมจัดการไฟล์ของเครื่องครับ !!!"),
                          moved);
    if (!filesOk) {
        undoMoves();
        return refuse(QStringLiteral("ย้ายไฟล์ของยูนิต ") + storedOld + QStringLiteral(" ไม่ได้ครับ !!!"));
    }

    db::Table &units = m_data.UnitTable();
    bool rowsOk = false;
    try {
        // Both lists take the new name together or keep the old one.
        ZqUtil::TableWriteLock lock({&active, &units}, m_ctx);
        if (lock.locked()) {
            units.refresh();
            active.refresh();
            if (units.locate(UnitNameFields::UnitNumber, {unitNumber}) &&
                active.locate(ActiveUnitFields::UnitName, {storedOld},
                              db::LocateOption::CaseInsensitive)) {
                // Neither row is edited unless both were found; otherwise rowsOk stays false and
                // the files move back.
                active.edit();
                active.fieldByName(ActiveUnitFields::UnitName).setAsString(newName);
                active.post();
                units.edit();
                units.fieldByName(UnitNameFields::UnitName).setAsString(newName);
                units.post();
                lock.commit();
                rowsOk = true;
            }
        }
    } catch (const db::DbError &e) {
        // A table error leaves rowsOk false, so the moved files are put back below.
        core::ErrorBox(e.message());
    }
    active.close();
    if (!rowsOk) {
        undoMoves();
        return refuse(QString());
    }
    // The selection follows the unit: its files now bear the new name.
    if (sameText(m_state.SelUnitName, storedOld))
        m_state.SelUnitName = newName;
    if (sameText(m_ctx.FarmName, farm) && sameText(m_ctx.UnitName, storedOld))
        m_ctx.UnitName = newName;
    return true;
}

bool FarmEntryLogic::ChooseUnit(const QString &name)
{
    // Only units in use whose names can be used in file names can be chosen.
    const int number = m_data.UnitNameExists(m_state.SelFarmName, name, false);
    if (number < 0 || !UnitNameError(name).isEmpty())
        return false;
    // The name is taken as stored in the row, and that is what the parameter path uses.
    m_state.SelUnitName = m_data.UnitTable().fieldByName(UnitNameFields::UnitName).asString();
    m_state.SelUnitRef = number;
    readParams(m_state.SelFarmFolder + m_state.SelUnitName, false);
    return true;
}

// --- Installations --------------------------------------------------------------------------

bool FarmEntryLogic::positionChosenUnit()
{
    // Re-finds the chosen unit by name and checks its number, leaving the unit table on it so the
    // installation view shows its rows; a unit renamed or deleted in the meantime fails.
    return m_state.SelUnitRef > 0 &&
           m_data.UnitNameExists(m_state.SelFarmName, m_state.SelUnitName, false) == m_state.SelUnitRef;
}

bool FarmEntryLogic::locateEquip(int equipNumber)
{
    if (!positionChosenUnit())
        return false;
    db::Table &equip = m_data.UnitEquipTable();
    // Searches by EquipNumber among the chosen unit's installations only.
    equip.refresh();
    return equip.locate(UnitEquipFields::EquipNumber, {equipNumber});
}

QString FarmEntryLogic::kindName(int kind)
{
    QString name;
    // Empty when the code table is closed.
    if (m_data.CodeTable().isOpen())
        ZqUtil::CodeToName(m_data.CodeTable(), CodeGroup::InstallKind, kind, name);
    return name;
}

QString FarmEntryLogic::EquipItem(const TEquipRec &equip)
{
    // For example "12->" followed by the kind's name, "->" and the detail.
    return QString::number(equip.EquipNumber) + QStringLiteral("->") + kindName(equip.InstallKind) +
           QStringLiteral("->") + equip.InstallDetail;
}

QStringList FarmEntryLogic::EquipItems()
{
    QStringList items;
    if (!positionChosenUnit())
        return items;
    db::Table &t = m_data.UnitEquipTable();
    t.refresh();
    // Only the number, kind and detail are read, which is all EquipItem needs.
    for (t.first(); !t.isEmpty() && !t.eof(); t.next()) {
        TEquipRec e;
        e.EquipNumber = t.fieldByName(UnitEquipFields::EquipNumber).asInteger();
        e.InstallKind = qint16(t.fieldByName(UnitEquipFields::InstallKind).asInteger());
        e.InstallDetail = t.fieldByName(UnitEquipFields::InstallDetail).asString();
        items << EquipItem(e);
    }
    return items;
}

int FarmEntryLogic::AddEquip(TEquipRec &equip)
{
    // A user-added installation: Amount 1, sale fields cleared and Status 0 so it can be deleted
    // later; unset fields default to kind 102, today, 100000 and 5 years.
    equip.UnitNumber = m_state.SelUnitRef;
    equip.Amount = 1;
    if (equip.InstallKind <= 0)
        equip.InstallKind = 102;
    if (equip.InstallDate <= 0)
        equip.InstallDate = m_ctx.today;
    if (equip.InitialValue <= 0)
        equip.InitialValue = 100000.0;
    if (equip.DeprePeriod <= 0)
        equip.DeprePeriod = 5;
    equip.DateSold = 0;
    equip.ValueSold = 0;
    equip.Status = 0;
    // -1, after a message, when the chosen unit cannot be re-found or the add fails; otherwise the
    // new number is stored in `equip`.
    const int number = positionChosenUnit() ? m_data.AddEquipRecord(equip) : -1;
    if (number < 0) {
        core::InfoBox(QStringLiteral("บันทึกข้อมูลอุปกรณ์ใหม่ไม่ได้ !!!"));
        return -1;
    }
    equip.EquipNumber = number;
    return number;
}

bool FarmEntryLogic::ReadEquip(int equipNumber, TEquipRec &equip)
{
    if (!locateEquip(equipNumber) || m_data.GetEquipRecord(equip, equipNumber) < 0) {
        core::ErrorBox(QStringLiteral("เข้าหาข้อมูลอุปกรณ์ไม่ได้ !!!"));
        return false;
    }
    return true;
}

bool FarmEntryLogic::EditEquip(const TEquipRec &equip)
{
    if (!locateEquip(equip.EquipNumber)) {
        core::ErrorBox(QStringLiteral("ไม่พบข้อมูลอุปกรณ์ที่ต้องการแก้ไข!!!"));
        return false;
    }
    // The whole record is written over the located row.
    if (m_data.PutEquipRecord(equip, equip.EquipNumber) < 0) {
        core::ErrorBox(QStringLiteral("เขียนทับข้อมูลเดิมไม่ได้ !!!"));
        return false;
    }
    return true;
}

bool FarmEntryLogic::SellEquip(const TEquipRec &equip)
{
    if (!locateEquip(equip.EquipNumber)) {
        core::ErrorBox(QStringLiteral("ไม่พบข้อมูลอุปกรณ์ที่ต้องการจำหน่าย !!!"));
        return false;
    }
    // The sale lies between the installation and today and is worth at most what it cost.
    if ((equip.DateSold > 0 && (equip.DateSold < equip.InstallDate || equip.DateSold > m_ctx.today)) ||
        equip.ValueSold < 0 || equip.ValueSold > equip.InitialValue) {
        core::ErrorBox(QStringLiteral("บันทึกวันจำหน่ายไม่ได้ !!!"));
        return false;
    }
    if (m_data.PutEquipRecord(equip, equip.EquipNumber) < 0) {
        core::ErrorBox(QStringLiteral("บันทึกวันจำหน่ายไม่ได้ !!!"));
        return false;
    }
    return true;
}

bool FarmEntryLogic::DeleteEquip(int equipNumber)
{
    if (!locateEquip(equipNumber)) {
        core::ErrorBox(QStringLiteral("ไม่พบข้อมูลอุปกรณ์ที่ต้องการลบทิ้ง!!!"));
        return false;
    }
    db::Table &t = m_data.UnitEquipTable();
    // Checked on the located row before locking: system-made installations (Status not 0) cannot
    // be deleted.
    if (t.fieldByName(UnitEquipFields::Status).asInteger() != 0) {
        core::ErrorBox(QStringLiteral("อุปกรณ์ที่บันทึกโดยระบบ จะลบไม่ได้ครับ"));
        return false;
    }
    ZqUtil::TableWriteLock lock(t, m_ctx);
    if (!lock.locked())
        return false;
    // Refreshed and searched again under the lock; when the row has gone meanwhile nothing is
    // deleted and true is still returned.
    t.refresh();
    if (t.locate(UnitEquipFields::EquipNumber, {equipNumber}))
        t.deleteRecord();
    lock.commit();
    return true;
}

void FarmEntryLogic::Refresh()
{
    // The program's farm and the selected farm are cleared when the current farm list no longer
    // holds them.
    const QStringList farms = FarmNames();
    auto listed = [&farms](const QString &name) {
        for (const QString &f : farms)
            if (sameText(f, name))
                return true;
        return false;
    };
    if (!m_ctx.FarmName.isEmpty() && !listed(m_ctx.FarmName)) {
        m_ctx.FarmName.clear();
        m_ctx.HerdRef = 0;
        m_ctx.UnitName.clear();
        m_ctx.UnitRef = 0;
        m_state.FarmCleared = true;
        m_state.UnitCleared = true;
    }
    if (!m_state.SelFarmName.isEmpty() && !listed(m_state.SelFarmName)) {
        m_state.SelFarmName.clear();
        m_state.SelHerdRef = 0;
        m_state.SelUnitName.clear();
        m_state.SelUnitRef = 0;
    }
    if (m_state.SelFarmName.isEmpty())
        return;
    // This lookup also moves the farm table onto the selected farm; only units in use count.
    const QStringList units = UnitNames(false);
    auto inUse = [&units](const QString &name) {
        for (const QString &u : units)
            if (sameText(u, name))
                return true;
        return false;
    };
    // The program's unit is cleared only when its farm is the selected farm, since only that
    // farm's units are listed.
    if (!m_ctx.UnitName.isEmpty() && sameText(m_ctx.FarmName, m_state.SelFarmName) &&
        !inUse(m_ctx.UnitName)) {
        m_ctx.UnitName.clear();
        m_ctx.UnitRef = 0;
        m_state.UnitCleared = true;
    }
    if (!m_state.SelUnitName.isEmpty() && !inUse(m_state.SelUnitName)) {
        m_state.SelUnitName.clear();
        m_state.SelUnitRef = 0;
    }
}

} // namespace farmdata
