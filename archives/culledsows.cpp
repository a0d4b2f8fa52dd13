/*
 * Moves culled breeding animals out of a unit's sow header and event tables into a zipped ".arc"
 * archive, and merges such an archive back into a unit. TArcDMSow keeps the unit tables, a
 * candidate list in the private folder, the archive's extracted tables, one temporary folder, and
 * m_state, which all steps share. A split runs PrepareCulledList, then the user's IsRemove ticks,
 * then SplitCulledSows. A merge runs UnzipArchive, ReadArchive and MergeCulledSowList in that
 * order. Long loops report through an ArcProgress sink; a cancel there throws RunStopped between
 * animals, so the change in progress is dropped.
 */
#include "archives/culledsows.h"

#include "archives/backupzip.h"
#include "core/codebooktable.h"
#include "core/global.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/bulkwriter.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/storage.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowrecords.h"
#include "farmdata/unittables.h"
#include "maintenance/ttablerestruct.h"
#include "platform/ziparchive.h"

#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>

namespace archives {

namespace F = ArcSowDataFields;
namespace H = farmdata::SowHeaderFields;
namespace E = farmdata::SowEventFields;

namespace {

// The event number that makes an animal a candidate when it is its last event. StatusGroup and
// EventGroup are the only code-book groups codeName keeps, for status names and event names.
constexpr int CullingEvent = 8;
constexpr int StatusGroup = 29;
constexpr int EventGroup = 26;

// The header fields an archive carries, SowRef last.
const QStringList &headerCopyFields()
{
    // Copied in this order both ways: into the archive header during a split, and back into the
    // unit during a merge, where SowID is overwritten afterwards when the animal is renamed. A
    // split sets the archive's SowRef separately.
    static const QStringList fields = {H::Rectype,   H::SowID,       H::Lastevent,  H::Status,
                                       H::LastEdit,  H::BirthDate,   H::Breed,      H::Sire,
                                       H::Dam,       H::Origin,      H::FirstParity, H::LastParity,
                                       H::AltID};
    return fields;
}

const QStringList &eventCopyFields()
{
    // The event fields copied both ways. RefNo and RecNo are set apart from these, because a merge
    // gives the animal a new reference and a split numbers the archive's events itself.
    static const QStringList fields = {E::Parity, E::EventDate, E::EventNum, E::F1,
                                       E::F2,     E::F3,        E::F4};
    return fields;
}

TArcDMSow::StepHook &stepHook()
{
    // A test hook, empty by default. As a function-local static it is shared by every instance.
    static TArcDMSow::StepHook hook;
    return hook;
}

void reach(const char *step, int index)
{
    // Lets a test act at the named points "copy", "delete", "pack" and "merge", each with the
    // animal's index; with no hook this does nothing.
    if (stepHook())
        stepHook()(QString::fromLatin1(step), index);
}

QDate fromDays(double days)
{
    // Day numbers count from the base date in the code, and any fraction (time of day) is dropped:
    // 2.75 floors to 2, two days after the base, and -0.5 floors to -1, one day before it.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
}

double toDays(const QDate &date)
{
    // The inverse of fromDays, in whole days only.
    return double(QDate(1899, 12, 30).daysTo(date));
}

QString dateText(double days)
{
    const QDate date = fromDays(days);
    // Written without leading zeros, so day 5 of month 3 gives "5/3/<year>", which parseDate reads
    // back.
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// "d/m/yyyy" (also with leading zeros) to a day number; 0 when it does not parse.
double parseDate(const QString &text)
{
    // "5/03/<year>" parses the same as "5/3/<year>". Text with other than three parts, a
    // non-numeric part, or an impossible day such as "31/2/<year>" gives 0.
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return 0;
    bool d = false, m = false, y = false;
    // QDate takes year, month, day, so the parts are used in reverse order.
    const QDate date(parts[2].toInt(&y), parts[1].toInt(&m), parts[0].toInt(&d));
    return d && m && y && date.isValid() ? toDays(date) : 0;
}

void copyFields(db::Table &from, db::Table &to, const QStringList &fields)
{
    // Each field is looked up by name in both tables, so both must hold every listed field.
    for (const QString &name : fields)
        to.fieldByName(name).setValue(from.fieldByName(name).value());
}

// The engine run without a window reports nowhere and is never stopped.
class NoArcProgress : public ArcProgress {
public:
    // Used when m_sink is null. Cancelled is always false, so reportAnimal never throws through
    // this sink.
    void SetStatus(const QString &) override {}
    void StartProgress(int) override {}
    void SetProgress(int) override {}
    void EndProgress() override {}
    bool Cancelled() const override { return false; }
};

// Raised between animals when the user stopped the run: the change under way rolls back.
struct RunStopped {};

// Hides the bar however the run ends.
class BarHiddenAtEnd {
public:
    // Keeps a reference, so the progress object must outlive the guard.
    explicit BarHiddenAtEnd(ArcProgress &progress) : m_progress(progress) {}
    // Runs on every exit of a split or merge, including returns from a catch block.
    ~BarHiddenAtEnd() { m_progress.EndProgress(); }
    BarHiddenAtEnd(const BarHiddenAtEnd &) = delete;
    BarHiddenAtEnd &operator=(const BarHiddenAtEnd &) = delete;

private:
    ArcProgress &m_progress;
};

// One animal's step of a walk: its status text and the bar at its row, then the stop the
// user may have asked for while the window took its input.
void reportAnimal(ArcProgress &progress, const QString &text, int row)
{
    // Status and bar come first, so the animal the user stopped at is shown. The throw comes
    // before that animal's step, leaving the animal undone.
    progress.SetStatus(text);
    progress.SetProgress(row);
    if (progress.Cancelled())
        throw RunStopped{};
}

void openTable(db::Table &table, const QString &folder, const QString &name, bool exclusive)
{
    // Closing first lets the same object switch folder, table or exclusive mode. open throws
    // db::DbError on failure, which every caller catches.
    table.close();
    table.setDatabaseName(folder);
    table.setTableName(name);
    table.setExclusive(exclusive);
    table.open();
}

} // namespace

db::TableDef arcSowDataTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = QStringLiteral("ArcSowData.db");
    def.fields = {
        db::makeField(F::RecType, T::Alpha, 20, QStringLiteral("ชนิด")),
        db::makeField(F::SowID, T::Alpha, 20, QStringLiteral("เบอร์หู")),
        db::makeField(F::SowStatusName, T::Alpha, 20, QStringLiteral("สถานภาพ")),
        db::makeField(F::LastEventName, T::Alpha, 20, QStringLiteral("เหตุการณ์ล่าสุด")),
        db::makeField(F::LastEventDate, T::Date, 0, QStringLiteral("วันล่าสุด")),
        db::makeField(F::SowRef, T::Long, 0, QStringLiteral("เลขอ้างอิง")),
        db::makeField(F::IsRemove, T::Logical, 0, QStringLiteral("ต้องการลบ")),
        db::makeField(F::Removed, T::Logical, 0, QStringLiteral("ลบแล้ว")),
        db::makeField(F::IDMerge, T::Alpha, 12, QStringLiteral("ID บันทึก")),
    };
    // fields[4] is LastEventDate, the only date in the list.
    def.fields[4].displayFormat = QStringLiteral("d mmm ee");
    // With no key fields, rows are put in order by the Order index over RecType, LastEventDate and
    // SowID, which OpenArcList selects.
    def.keyFieldCount = 0;
    def.indexes = {db::makeIndex(F::Order, {F::RecType, F::LastEventDate, F::SowID})};
    return def;
}

db::TableDef arcHeaderTableDef()
{
    // Built from the unit's own header definition, so copyFields finds the same field names on
    // both sides.
    db::TableDef def = farmdata::sowHeaderTableDef();
    def.fileName = QStringLiteral("ArcSH.DB");
    // The archive keeps the reference the animal had in its unit.
    for (db::FieldDef &field : def.fields) {
        // SowRef becomes a plain Long in the archive. A split writes the animal's unit reference
        // into it, and a merge finds archived animals by that value.
        if (field.name == H::SowRef)
            field.type = db::FieldType::Long;
    }
    return def;
}

db::TableDef arcEventTableDef()
{
    db::TableDef def = farmdata::sowEventTableDef();
    // Same layout as the unit's event table; only the file name differs.
    def.fileName = QStringLiteral("ArcSE.DB");
    return def;
}

namespace {
// A namespace-scope object, so the three definitions are handed to the schema registrar when the
// program starts.
const db::SchemaRegistrar registrar{{.define = arcSowDataTableDef},
                                    {.define = arcHeaderTableDef},
                                    {.define = arcEventTableDef}};
} // namespace

QString SplittingText(const QString &sowId)
{
    return QStringLiteral("กำลังแยกข้อมูลเบอร์: ") + sowId;
}

QString CopyingText(const QString &sowId)
{
    return QStringLiteral("กำลังคัดลอกข้อมูลเบอร์: ") + sowId;
}

QString MergingText(const QString &sowId)
{
    return QStringLiteral("กำลังรวมข้อมูลข้อมูลเบอร์: ") + sowId;
}

QString RecTypeText(const QString &letter)
{
    // Only "S" and "B", in either case, have a name; any other letter shows the unknown text.
    if (letter.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("แม่พันธุ์");
    if (letter.compare(QStringLiteral("B"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("พ่อพันธุ์");
    return QStringLiteral("ไม่ทราบ");
}

QString NextDupName(int counter)
{
    // Nine digits with zero padding: counter 5 gives "DUP000000005".
    return QStringLiteral("DUP") + QStringLiteral("%1").arg(counter, 9, 10, QLatin1Char('0'));
}

QString DefaultArcFileName(const QString &unit, const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Example: unit "P1" at 14:07:09 on day 5 of month 3 gives "P1_0503yy_14.07.09", where yy is
    // (year + 543) % 100, e.g. 67 when the year plus 543 is 2567.
    return unit + u'_' + two(date.day()) + two(date.month()) + two((date.year() + 543) % 100) +
           u'_' + two(time.hour()) + u'.' + two(time.minute()) + u'.' + two(time.second());
}

TArcDMSow::TArcDMSow(core::GlobalContext &ctx) : m_ctx(ctx)
{
    // Archives go to ArcData under the farm folder; writeArcFile creates it when missing.
    m_state.ArcFolder = QDir(ctx.zqFarmFilePath).filePath(QStringLiteral("ArcData"));
    // Only the animals renamed by a clash stand out in the merge list.
    m_list.addCalculatedField(
        db::makeField(F::NewID, db::FieldType::Alpha, 12, QStringLiteral("เบอร์ใหม่")));
    // Evaluated for each row. ReadArchive presets IDMerge to SowID, so NewID stays empty until a
    // merge stores a different ear number.
    m_list.setOnCalcFields([](db::Table &list) {
        const QString merged = list.fieldByName(F::IDMerge).asString();
        list.fieldByName(F::NewID).setAsString(
            merged != list.fieldByName(F::SowID).asString() ? merged : QString());
    });
}

TArcDMSow::~TArcDMSow()
{
    // Releases every table this object may hold, including the exclusive opens of the unit tables.
    closeArchiveTables();
    m_list.close();
    m_head.close();
    m_event.close();
}

void TArcDMSow::setStepHook(StepHook hook)
{
    // Replaces the hook for every instance at once.
    stepHook() = std::move(hook);
}

ArcProgress &TArcDMSow::sink()
{
    // One shared do-nothing sink when none was given.
    static NoArcProgress none;
    return m_sink ? *m_sink : none;
}

bool TArcDMSow::stoppedByUser()
{
    // Marks the run cancelled and words the status by what is already in. A merge stopped after
    // committed batches names Done. A split always shows the unchanged text, since its Done stays
    // 0 until its change commits. Returns false so callers can return this directly.
    m_state.Cancelled = true;
    sink().SetStatus(
        m_state.Done > 0
            ? QStringLiteral("หยุดการทำงานแล้ว นำข้อมูลกลับมารวมแล้ว %1 ตัว").arg(m_state.Done)
            : QStringLiteral("หยุดการทำงานแล้ว ข้อมูลเดิมไม่เปลี่ยนแปลง"));
    return false;
}

QStringList TArcDMSow::SowFileSet(const QString &unit)
{
    QStringList names;
    // 8 event-table and 16 header-table files, each named as the unit name plus the suffix;
    // CheckSowFiles requires all 24.
    for (const char *suffix : {"SE.DB", "SE.PX", "SE.XG0", "SE.YG0", "SE.XG1", "SE.YG1", "SE.XG2",
                               "SE.YG2", "SH.DB", "SH.PX", "SH.XG0", "SH.YG0", "SH.XG1", "SH.YG1",
                               "SH.XG2", "SH.YG2", "SH.XG3", "SH.YG3", "SH.XG4", "SH.YG4", "SH.XG5",
                               "SH.YG5", "SH.XG6", "SH.YG6"})
        names.append(unit + QLatin1String(suffix));
    return names;
}

QStringList TArcDMSow::BreedingUnits()
{
    QStringList units;
    db::Table table;
    table.setDatabaseName(m_ctx.zqMainFilePath);
    table.setTableName(QStringLiteral("UnitName.db"));
    table.setReadOnly(true);
    // A table that cannot be opened yields no units, the same result as a herd without breeding
    // units.
    if (!table.tryOpen())
        return units;
    for (table.first(); !table.eof(); table.next()) {
        const int type = table.fieldByName(farmdata::UnitNameFields::UnitType).asInteger();
        // Kept only when the row belongs to the current herd, has a type from 52 to 55 inclusive,
        // and has status 1.
        if (table.fieldByName(farmdata::UnitNameFields::HerdNumber).asInteger() == m_ctx.HerdRef &&
            type >= 52 && type <= 55 &&
            table.fieldByName(farmdata::UnitNameFields::Status).asInteger() == 1)
            units.append(table.fieldByName(farmdata::UnitNameFields::UnitName).asString());
    }
    units.sort(Qt::CaseInsensitive);
    return units;
}

bool TArcDMSow::CheckSowFiles(const QString &unit)
{
    // Looked for in the farm folder. Any missing name is listed in the error box, and the result
    // is false.
    const QStringList missing = db::fileset::missingFiles(m_ctx.zqFarmFilePath, SowFileSet(unit));
    if (missing.isEmpty())
        return true;
    QString text = QStringLiteral("ไม่สามารถทำงานต่อได้เพราะแฟ้มข้อมูลเหล่านี้ขาดหายไป \r\n");
    for (const QString &name : missing)
        text += QStringLiteral("\r\n     ") + name;
    core::ErrorBox(text);
    return false;
}

bool TArcDMSow::OpenArcList()
{
    // Closed and unfiltered first, so a filter left by an earlier run cannot hide rows.
    m_list.close();
    m_list.setFilter(QString());
    m_list.setFiltered(false);
    try {
        const QString path = QDir(m_ctx.zqPrivateDir).filePath(QStringLiteral("ArcSowData.db"));
        QDir().mkpath(m_ctx.zqPrivateDir);
        // Created from the definition only when the table does not exist yet; later runs reuse the
        // file.
        if (!QFileInfo::exists(db::storage::resolveTablePath(m_ctx.zqPrivateDir, QStringLiteral("ArcSowData.db"))))
            db::Table::createTable(path, arcSowDataTableDef());
        // Opened exclusively and then emptied, so every preparation starts from no rows.
        openTable(m_list, m_ctx.zqPrivateDir, QStringLiteral("ArcSowData.db"), true);
        m_list.emptyTable();
        m_list.setIndexName(F::Order);
    } catch (const db::DbError &error) {
        // The list is left closed, and SplitCulledSows and MergeCulledSowList check for that.
        core::ErrorBox(QStringLiteral("เกิดข้อผิดพลาดระบบแจ้งว่า\r\n") + error.message());
        m_list.close();
        return false;
    }
    return true;
}

void TArcDMSow::CloseArcList()
{
    m_list.close();
}

bool TArcDMSow::openUnitTables()
{
    using farmdata::SowEventSuffix;
    using farmdata::SowHeaderSuffix;
    // Tables already open for this unit are reused. Only the header's name is compared, ignoring
    // case.
    if (m_head.isOpen() && m_event.isOpen() &&
        m_head.tableName().compare(m_state.ArcUnitName + SowHeaderSuffix, Qt::CaseInsensitive) == 0)
        return true;
    try {
        // Both paths are checked before either table opens, so a missing event table stops the run
        // with nothing opened.
        for (const QString &suffix : {SowHeaderSuffix, SowEventSuffix}) {
            const core::Global::PathResult file =
                farmdata::UnitTablePath(m_ctx.zqFarmFilePath, m_state.ArcUnitName, suffix);
            if (!file.ok())
                throw db::DbError(db::ErrorCode::NoSuchTable, file.error);
        }
        openTable(m_head, m_ctx.zqFarmFilePath, m_state.ArcUnitName + SowHeaderSuffix, true);
        openTable(m_event, m_ctx.zqFarmFilePath, m_state.ArcUnitName + SowEventSuffix, true);
        // StandardInd serves every later setRange by reference on the event table.
        m_event.setIndexName(QStringLiteral("StandardInd"));
    } catch (const db::DbError &error) {
        // Both are closed on failure, so the reuse test above never sees a half-open pair.
        m_head.close();
        m_event.close();
        core::ErrorBox(QStringLiteral("ไม่สามารถทำงานต่อได้เพราะ \n") + error.message());
        return false;
    }
    return true;
}

QString TArcDMSow::codeName(int group, int code)
{
    // The code book is read once per object. The flag is set before the open, so a code book that
    // fails to open is not tried again and every name stays empty.
    if (!m_codesRead) {
        m_codesRead = true;
        db::Table book;
        book.setDatabaseName(m_ctx.programpath);
        book.setTableName(core::CodeBookFileName);
        book.setReadOnly(true);
        if (book.tryOpen())
            core::ForEachCodeInUse(book, [this](int g, int code, const QString &name) {
                // Key: group in the high 32 bits and code as unsigned in the low 32, e.g. group 29
                // with code 3 gives 29 × 2^32 + 3.
                if (g == StatusGroup || g == EventGroup)
                    m_codes.insert(qint64(g) << 32 | quint32(code), name);
            });
    }
    // An unknown pair gives an empty name.
    return m_codes.value(qint64(group) << 32 | quint32(code));
}

void TArcDMSow::addCandidate(const QString &rectype, const QString &sowId, int status,
                             const QString &lastEventName, double lastEventDate, int sowRef,
                             const QString &idMerge)
{
    // Each candidate starts ticked (IsRemove) and not yet Removed, so the next split or merge
    // takes it unless the user unticks it.
    m_list.append();
    m_list.fieldByName(F::SowRef).setAsInteger(sowRef);
    m_list.fieldByName(F::RecType).setAsString(RecTypeText(rectype));
    m_list.fieldByName(F::SowID).setAsString(sowId);
    m_list.fieldByName(F::SowStatusName).setAsString(codeName(StatusGroup, status));
    m_list.fieldByName(F::LastEventName).setAsString(lastEventName);
    m_list.fieldByName(F::LastEventDate).setAsDateTime(lastEventDate);
    m_list.fieldByName(F::IsRemove).setAsBoolean(true);
    m_list.fieldByName(F::Removed).setAsBoolean(false);
    m_list.fieldByName(F::IDMerge).setAsString(idMerge);
    m_list.post();
}

int TArcDMSow::PrepareCulledList()
{
    // ArcMode 0 marks a split list; ReadArchive sets 1.
    m_state.ArcMode = 0;
    m_state.Candidates = 0;
    if (!openUnitTables() || !OpenArcList())
        return -1;
    // The header is walked in natural order, with no index.
    m_head.setIndexName(QString());
    m_state.ArcHeaderCount = m_head.recordCount();
    // The cull event's name is looked up once and shown for every candidate.
    const QString cullName = codeName(EventGroup, CullingEvent);
    const int count = fillList(m_head, QStringLiteral("กำลังเตรียมข้อมูลแยกพ่อแม่พันธุ์คัดทิ้ง..."), [&] {
        const int ref = m_head.fieldByName(H::SowRef).asInteger();
        // Limits the events to this animal's reference.
        m_event.setRange({ref}, {ref});
        if (m_event.isEmpty())
            return;
        // The last event in StandardInd order counts as the latest. The animal is taken only when
        // that event is CullingEvent dated on or before CullingDate; a cull one day after
        // CullingDate leaves it out.
        m_event.last();
        const double date = m_event.fieldByName(E::EventDate).asDateTime();
        if (m_event.fieldByName(E::EventNum).asInteger() == CullingEvent && date <= m_state.CullingDate)
            addCandidate(m_head.fieldByName(H::Rectype).asString(), m_head.fieldByName(H::SowID).asString(),
                         m_head.fieldByName(H::Status).asInteger(), cullName, date, ref, QString());
    });
    // Clears the range, so later walks of m_event see every row.
    m_event.cancelRange();
    return count;
}

int TArcDMSow::fillList(db::Table &walk, const QString &title, const std::function<void()> &row)
{
    // Walks `walk` from first to last under a progress window, calling `row` for each record
    // inside one transaction on the list. Returns the rows added, or -1 on a database error or a
    // cancel.
    auto progress = core::messages().createProgressWindow();
    int added = -1;
    try {
        progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, m_state.ArcUnitName, QString(), title,
                             walk.recordCount());
        db::Transaction listWrite; // the list fills in one write
        int position = 0;
        const int before = m_list.recordCount();
        // The loop also ends when Cancel is pressed. Rows added so far are still committed below,
        // but the result is -1.
        for (walk.first(); !walk.eof() && !progress->Cancelled(); walk.next()) {
            ++position;
            progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, m_state.ArcUnitName,
                                  QString::number(position) + QStringLiteral(" : ") +
                                      walk.fieldByName(H::SowID).asString(),
                                  position);
            row();
        }
        listWrite.commit();
        // Counted as the change in row count, so records `row` chose not to add do not count.
        added = m_list.recordCount() - before;
    } catch (const db::DbError &error) {
        progress->ClosePanel();
        core::ErrorBox(QStringLiteral("ไม่สามารถทำงานต่อได้เพราะ\r\n") + error.message());
        return -1;
    }
    progress->ClosePanel();
    if (progress->Cancelled())
        return -1;
    // Candidates is set only on success; the closing messages compare Done against it.
    m_state.Candidates = added;
    return added;
}

// A fresh folder under the private work folder's "Temp" for one split or merge.
bool TArcDMSow::makeTempFolder(const QString &pattern)
{
    // Always under Temp in the private folder, which is created when missing.
    const QString temp = QDir(m_ctx.zqPrivateDir).filePath(QStringLiteral("Temp"));
    QDir().mkpath(temp);
    // Replacing m_temp destroys the previous QTemporaryDir, which by default deletes its folder
    // with every file. That is why UnzipArchive closes the archive tables before calling this.
    m_temp = std::make_unique<QTemporaryDir>(QDir(temp).filePath(pattern));
    return m_temp->isValid();
}

void TArcDMSow::closeArchiveTables()
{
    m_arcHead.close();
    m_arcEvent.close();
}

bool TArcDMSow::writeArcFile(int *written)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The ini takes ArcFileName as its base, as the archive does; UnzipArchive later finds it by
    // the archive's base name.
    const QString ini = QDir(m_state.ArcTempFolder).filePath(m_state.ArcFileName + QStringLiteral(".ini"));
    {
        // The block ends the IniFile object before the zip reads its file.
        core::IniFile file(ini);
        const QString section = QStringLiteral("Details");
        file.WriteString(section, QStringLiteral("FileType"), QStringLiteral("SowBoar"));
        file.WriteString(section, QStringLiteral("UnitName"), m_state.ArcUnitName);
        file.WriteString(section, QStringLiteral("ArcDate"), dateText(toDays(now.date())));
        file.WriteString(section, QStringLiteral("ArcTime"), now.toString(QStringLiteral("hh:mm")));
        file.WriteString(section, QStringLiteral("CullingDate"), dateText(m_state.CullingDate));
        // The table names recorded here are the ones ReadArchive checks and opens.
        file.WriteString(section, QStringLiteral("HeaderTable"), m_state.ArcUnitName + QStringLiteral("SH.db"));
        file.WriteString(section, QStringLiteral("EventTable"), m_state.ArcUnitName + QStringLiteral("SE.db"));
        if (!file.UpdateFile()) {
            core::ErrorBox(QStringLiteral("ผิดพลาดไม่สามารถสร้างแฟ้มคัดแยกพ่อแม่พันธุ์"));
            return false;
        }
    }
    QVector<platform::zip::Source> sources;
    // Three entries, the ini, the header table and the event table, each named as it lies in the
    // temporary folder.
    for (const QString &name : {QFileInfo(ini).fileName(), m_state.ArcUnitName + QStringLiteral("SH.db"),
                                m_state.ArcUnitName + QStringLiteral("SE.db")})
        sources.append({QDir(m_state.ArcTempFolder).filePath(name), name});
    QDir().mkpath(m_state.ArcFolder);
    const QString archive = QDir(m_state.ArcFolder).filePath(m_state.ArcFileName + QStringLiteral(".arc"));
    const platform::zip::Result result = platform::zip::writeArchive(archive, sources);
    // Anything other than exactly three files counts as failure.
    if (!result.ok() || result.files != 3) {
        core::ErrorBox(QStringLiteral("ผิดพลาดขณะสร้างแฟ้มคัดแยกพ่อแม่พันธุ์\r\n") +
                       ZipFailureText(result, archive));
        return false;
    }
    *written = result.files;
    return true;
}

bool TArcDMSow::SplitCulledSows()
{
    m_state.Done = 0;
    m_state.Cancelled = false;
    // Needs the list PrepareCulledList left open. openUnitTables reuses the unit tables it opened
    // then.
    if (!openUnitTables() || !m_list.isOpen())
        return false;
    if (!makeTempFolder(QStringLiteral("arc-XXXXXX"))) {
        core::ErrorBox(QStringLiteral("ดำเนินการต่อไม่ได้ เพราะการสร้างไฟล์คัดแยกล้มเหลว !!!\r\n") +
                       m_ctx.zqPrivateDir + QStringLiteral("Temp"));
        return false;
    }
    m_state.ArcTempFolder = m_temp->path();
    // A name chosen earlier is kept; otherwise one is made from the unit and the current time.
    if (m_state.ArcFileName.isEmpty())
        m_state.ArcFileName = DefaultArcFileName(m_state.ArcUnitName, QDateTime::currentDateTime());
    // 1. The archive copy of every chosen animal, written and read back before the unit
    //    changes at all. The archive's tables are new files nobody else sees: written whole
    //    in one go.
    QList<int> refs;
    QList<db::Bookmark> rows;
    QList<int> rowNumbers; // of the list, for the bar
    QStringList sowIds;
    // From here on, EndProgress runs on every return.
    const BarHiddenAtEnd bar(sink());
    sink().StartProgress(m_list.recordCount());
    try {
        const db::TableDef headDef = arcHeaderTableDef();
        const db::TableDef eventDef = arcEventTableDef();
        // New files in the temporary folder, written whole by the bulk writers.
        db::BulkTableWriter head(QDir(m_state.ArcTempFolder).filePath(m_state.ArcUnitName + QStringLiteral("SH.db")),
                                 headDef);
        db::BulkTableWriter events(QDir(m_state.ArcTempFolder).filePath(m_state.ArcUnitName + QStringLiteral("SE.db")),
                                   eventDef);
        // Field positions are resolved once and paired by position with headerCopyFields and
        // eventCopyFields.
        QList<int> headFields, eventFields;
        for (const QString &name : headerCopyFields())
            headFields << headDef.fieldIndex(name);
        for (const QString &name : eventCopyFields())
            eventFields << eventDef.fieldIndex(name);
        const int sowRef = headDef.fieldIndex(H::SowRef);
        const int refNo = eventDef.fieldIndex(E::RefNo);
        const int recNo = eventDef.fieldIndex(E::RecNo);
        int index = 0;
        qint64 eventRows = 0;
        // The SowRef index lets findKey({ref}) find each animal by its reference.
        m_head.setIndexName(farmdata::SowIndexes::SowRef);
        for (m_list.first(); !m_list.eof(); m_list.next(), ++index) {
            // Only ticked rows not yet Removed are taken, so running again after a partial split
            // skips animals already out.
            if (!m_list.fieldByName(F::IsRemove).asBoolean() || m_list.fieldByName(F::Removed).asBoolean())
                continue;
            const int ref = m_list.fieldByName(F::SowRef).asInteger();
            const QString sowId = m_list.fieldByName(F::SowID).asString();
            // The bar position is the 1-based list row.
            reportAnimal(sink(), CopyingText(sowId), index + 1);
            reach("copy", index);
            if (!m_head.findKey({ref}))
                continue; // gone meanwhile: stays out of the archive
            for (int i = 0; i < headFields.size(); ++i)
                head.setValue(headFields[i], m_head.fieldByName(headerCopyFields()[i]).value());
            // The unit's reference is stored explicitly, since the archive's SowRef is a plain
            // number.
            head.setInt(sowRef, ref);
            head.appendRow();
            m_event.setRange({ref}, {ref});
            for (m_event.first(); !m_event.eof(); m_event.next()) {
                // RecNo runs 1, 2, 3 … across the events of all animals in the archive.
                events.setInt(recNo, ++eventRows);
                events.setInt(refNo, ref);
                for (int i = 0; i < eventFields.size(); ++i)
                    events.setValue(eventFields[i], m_event.fieldByName(eventCopyFields()[i]).value());
                events.appendRow();
            }
            m_event.cancelRange();
            // These lists hold only animals that were actually archived, and step 2 deletes
            // exactly those.
            refs.append(ref);
            rows.append(m_list.bookmark());
            rowNumbers.append(index + 1);
            sowIds.append(sowId);
        }
        head.finish(1);
        events.finish(eventRows + 1);
    } catch (const db::DbError &error) {
        // The range is cleared, and the half-written files stay in the temporary folder until it
        // is replaced.
        m_event.cancelRange();
        core::ErrorBox(QStringLiteral("ดำเนินการต่อไม่ได้ เพราะการสร้างไฟล์คัดแยกล้มเหลว !!!\r\n") + error.message());
        return false;
    } catch (const RunStopped &) {
        // The archive's tables were never finished: the temporary folder holds all of it.
        m_event.cancelRange();
        return stoppedByUser();
    }
    // Closes any archive tables still open from an earlier merge read.
    closeArchiveTables();
    sink().SetStatus(QStringLiteral("กำลังสร้างแฟ้มคัดแยกพ่อแม่พันธุ์"));
    int written = 0;
    // The archive is complete before the unit changes; a failure here returns with the unit
    // untouched.
    if (!writeArcFile(&written))
        return false;
    const QString archive = QDir(m_state.ArcFolder).filePath(m_state.ArcFileName + QStringLiteral(".arc"));

    // 2. Every archived animal leaves the unit in one change.
    try {
        // Held exclusively since the list was made: one attempt is enough.
        ZqUtil::TableWriteLock lock({&m_head, &m_event}, m_ctx, ZqUtil::TableWriteLock::Wait::Once);
        // Failing to take the lock is reported as the header table being in use.
        if (!lock.locked())
            throw db::DbError(db::ErrorCode::FileLocked, BackupText::TableInUse(m_head.tableName()));
        // The bar restarts for the second pass.
        sink().StartProgress(m_list.recordCount());
        for (int i = 0; i < refs.size(); ++i) {
            reportAnimal(sink(), SplittingText(sowIds[i]), rowNumbers[i]);
            reach("delete", i);
            // Every archived animal must still be there. A missing one aborts the whole change,
            // which is dropped, and the archive is removed below.
            if (!m_head.findKey({refs[i]}))
                throw db::DbError(db::ErrorCode::RecordNotFound, db::changedElsewhereText());
            m_event.setRange({refs[i]}, {refs[i]});
            // Deletes from the range's last row until the range is empty.
            for (m_event.last(); !m_event.isEmpty(); m_event.last())
                m_event.deleteRecord();
            m_event.cancelRange();
            m_head.deleteRecord();
        }
        // All deletions take effect together only here.
        lock.commit();
    } catch (const db::DbError &error) {
        m_event.cancelRange();
        // The unit is as it was: the archive of this run would only duplicate it.
        QFile::remove(archive);
        core::ErrorBox(QStringLiteral("ขบวนการแยกพ่อแม่พันธุ์ล้มเหลว ข้อมูลเดิมไม่เปลี่ยนแปลง\r\n") + error.message());
        return false;
    } catch (const RunStopped &) {
        m_event.cancelRange();
        // A stop during deletion also drops the change and the archive of this run.
        QFile::remove(archive);
        return stoppedByUser();
    }
    // Closes the bar before the list is marked.
    sink().EndProgress();
    {
        db::Transaction marks; // one write, not one per animal
        for (const db::Bookmark &row : rows) {
            // Bookmarks from step 1 lead back to each archived row.
            m_list.gotoBookmark(row);
            m_list.edit();
            m_list.fieldByName(F::Removed).setAsBoolean(true);
            m_list.post();
        }
        marks.commit();
    }
    // Done counts archived animals. It is less than Candidates when ticked rows were unticked,
    // already Removed, or had vanished from the unit.
    m_state.Done = int(refs.size());

    // 3. Packing only tidies the files; the split stands whatever happens here.
    sink().SetStatus(QStringLiteral("กำลังจัดเรียงข้อมูล"));
    try {
        reach("pack", 0);
        // A pack failure is only reported, and the split still returns true.
        maintenance::PackTable(&m_head);
        maintenance::PackTable(&m_event);
        // StandardInd is selected again after packing, for later setRange calls by reference.
        m_event.setIndexName(QStringLiteral("StandardInd"));
    } catch (const db::DbError &error) {
        core::ErrorBox(QStringLiteral("คัดแยกเรียบร้อยแล้ว แต่จัดเรียงแฟ้มข้อมูลไม่สำเร็จ ข้อมูลยังครบถ้วน\r\n") +
                       error.message());
    }
    sink().SetStatus(QStringLiteral("จำนวนพ่อแม่พันธุ์ที่ถูกแยกออกมา: %1 ตัว").arg(m_state.Done));
    if (m_state.Done > 0) {
        QString text = QStringLiteral("คัดแยกพ่อแม่พันธุ์ออกจากไฟล์เรียบร้อยแล้ว...\r\n\r\n");
        if (m_state.Done < m_state.Candidates)
            text += QStringLiteral("มีข้อมูลบางรายการไม่สามารถทำการคัดแยกได้\r\n");
        text += QStringLiteral("จำนวนพ่อแม่พันธุ์ที่ถูกแยกออกมา: %1 ตัว จาก %2 ตัว").arg(m_state.Done).arg(m_state.Candidates) +
                QStringLiteral("\r\n\r\nแฟ้มคัดแยกชื่อ: ") + m_state.ArcFileName + QStringLiteral(".arc") +
                QStringLiteral("\r\nสถานที่เก็บ: ") + QDir::toNativeSeparators(m_state.ArcFolder) +
                QStringLiteral("\r\n\r\nถ้าต้องการไปดูแฟ้มข้อมูลคัดแยกให้กดปุ่ม Yes");
        // Yes opens the archive folder with the desktop's file browser.
        if (core::ConfirmBox(text) == core::Answer::Yes)
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_state.ArcFolder));
    }
    return true;
}

bool TArcDMSow::UnzipArchive(const QString &path)
{
    // Closed before makeTempFolder replaces, and so deletes, the folder their files are in.
    closeArchiveTables();
    if (!makeTempFolder(QStringLiteral("merge-XXXXXX"))) {
        core::ErrorBox(QStringLiteral("พบปัญหาในการอ่านแฟ้มข้อมูล ระบบแจ้งว่า\r\n") + m_temp->errorString());
        return false;
    }
    m_state.ArcTempFolder = m_temp->path();
    // The ini must share the archive's base name: "P1_0503yy_14.07.09.arc" looks for
    // "P1_0503yy_14.07.09.ini".
    m_state.ArcIniName = QFileInfo(path).completeBaseName() + QStringLiteral(".ini");
    // Extracts every entry with no filter. Refusals come back as a status, which ZipFailureText
    // words.
    const platform::zip::Result result = platform::zip::extractAll(path, m_temp->path());
    if (!result.ok()) {
        core::ErrorBox(QStringLiteral("พบปัญหาในการอ่านแฟ้มข้อมูล ระบบแจ้งว่า\r\n") + ZipFailureText(result, path));
        return false;
    }
    return true;
}

int TArcDMSow::ReadArchive()
{
    // ArcMode 1 marks a list of archived animals.
    m_state.ArcMode = 1;
    m_state.Candidates = 0;
    const QString ini = QDir(m_state.ArcTempFolder).filePath(m_state.ArcIniName);
    // Without a successful UnzipArchive first, the folder is empty and this fails.
    if (m_state.ArcTempFolder.isEmpty() || !QFileInfo::exists(ini)) {
        core::ErrorBox(QStringLiteral("ไม่พบไฟล์: ") + QDir::toNativeSeparators(ini));
        return -1;
    }
    core::IniFile file(ini);
    const QString section = QStringLiteral("Details");
    // Only archives written with writeArcFile's FileType are accepted.
    if (file.ReadString(section, QStringLiteral("FileType")) != QStringLiteral("SowBoar")) {
        core::ErrorBox(QStringLiteral("ชนิดไฟล์ไม่ถูกต้อง"));
        return -1;
    }
    const QString header = file.ReadString(section, QStringLiteral("HeaderTable"));
    const QString events = file.ReadString(section, QStringLiteral("EventTable"));
    // The names come from the archive: only plain names of files it brought.
    if (!platform::zip::isSafeEntryName(header) || !platform::zip::isSafeEntryName(events) ||
        !QFileInfo::exists(QDir(m_state.ArcTempFolder).filePath(header)) ||
        !QFileInfo::exists(QDir(m_state.ArcTempFolder).filePath(events))) {
        core::ErrorBox(QStringLiteral("ไม่พบแฟ้มข้อมูลพ่อแม่พันธุ์คัดทิ้ง"));
        return -1;
    }
    // Missing values show a placeholder text. Dates become 0 when missing or unreadable.
    m_state.ArcFromUnit = file.ReadString(section, QStringLiteral("UnitName"), QStringLiteral("ไม่ระบุ"));
    m_state.ArcTimeText = file.ReadString(section, QStringLiteral("ArcTime"), QStringLiteral("ไม่ระบุ"));
    m_state.ArcDate = parseDate(file.ReadString(section, QStringLiteral("ArcDate"), QStringLiteral("0")));
    m_state.CullingDate = parseDate(file.ReadString(section, QStringLiteral("CullingDate"), QStringLiteral("0")));
    if (!OpenArcList())
        return -1;
    try {
        // Both are opened exclusively in the temporary folder. The header is walked in natural
        // order for the list; the events use StandardInd for per-animal ranges during the merge.
        openTable(m_arcHead, m_state.ArcTempFolder, header, true);
        openTable(m_arcEvent, m_state.ArcTempFolder, events, true);
        m_arcHead.setIndexName(QString());
        m_arcEvent.setIndexName(QStringLiteral("StandardInd"));
    } catch (const db::DbError &error) {
        closeArchiveTables();
        core::ErrorBox(QStringLiteral("ไม่สามารถทำงานต่อได้เพราะ\r\n") + error.message());
        return -1;
    }
    // Each archived header becomes a candidate: IDMerge preset to its own ear number, the date
    // taken from the header's Lastevent field, and no event name.
    return fillList(m_arcHead, QStringLiteral("กำลังเตรียมข้อมูลรวมพ่อแม่พันธุ์กลับมา..."), [&] {
        const QString sowId = m_arcHead.fieldByName(H::SowID).asString();
        addCandidate(m_arcHead.fieldByName(H::Rectype).asString(), sowId,
                     m_arcHead.fieldByName(H::Status).asInteger(), QString(),
                     m_arcHead.fieldByName(H::Lastevent).asDateTime(),
                     m_arcHead.fieldByName(H::SowRef).asInteger(), sowId);
    });
}

bool TArcDMSow::MergeCulledSowList()
{
    m_state.Done = 0;
    m_state.Cancelled = false;
    // Needs the tables and list from ReadArchive.
    if (!m_arcHead.isOpen() || !m_list.isOpen() || !openUnitTables())
        return false;
    // SowRef index for mergeAnimal's lookup by archived reference. The unit header goes on its
    // primary key for the rectype and ear-number search.
    m_arcHead.setIndexName(farmdata::SowIndexes::SowRef);
    m_head.setIndexName(QString());
    // The chosen animals, in list order.
    QList<db::Bookmark> chosen;
    QList<int> positions;
    QStringList sowIds;
    int index = 0;
    // Collects the chosen rows; index ends as the list's row count.
    for (m_list.first(); !m_list.eof(); m_list.next(), ++index) {
        if (!m_list.fieldByName(F::IsRemove).asBoolean() || m_list.fieldByName(F::Removed).asBoolean())
            continue;
        chosen << m_list.bookmark();
        positions << index;
        sowIds << m_list.fieldByName(F::SowID).asString();
    }
    const BarHiddenAtEnd bar(sink());
    // The bar spans the whole list, and `positions` maps each chosen animal to its row.
    sink().StartProgress(index);
    // Animals go in by the batch, each batch one change (a change per animal costs a disk
    // flush each); when a batch fails it is done again one animal at a time, so the animals
    // before the one that cannot be added are in, whole.
    constexpr int Batch = 64;
    int batch = Batch;
    bool stopped = false;
    int stillThere = 0;
    // Each pass takes up to `batch` animals starting at `at`. `at` moves on only after a batch
    // commits.
    for (int at = 0; at < chosen.size();) {
        // For example, 150 chosen animals go in batches of 64, 64 and 22.
        const int n = std::min<int>(batch, int(chosen.size()) - at);
        QStringList earNumbers;
        try {
            // Held exclusively since the list was made: one attempt is enough.
            ZqUtil::TableWriteLock lock({&m_head, &m_event}, m_ctx, ZqUtil::TableWriteLock::Wait::Once);
            if (!lock.locked())
                throw db::DbError(db::ErrorCode::FileLocked, BackupText::TableInUse(m_head.tableName()));
            // Works on a copy of the DUP counter, stored back only after commit, so a dropped
            // batch reuses the same numbers when retried.
            int counter = m_dupCounter;
            for (int k = at; k < at + n; ++k) {
                reportAnimal(sink(), MergingText(sowIds[k]), positions[k] + 1);
                m_list.gotoBookmark(chosen[k]);
                // An empty ear number means the animal was still in the unit and was not added.
                earNumbers << mergeAnimal(m_list.fieldByName(F::SowRef).asInteger(), &counter);
                reach("merge", positions[k]);
            }
            lock.commit();
            m_dupCounter = counter;
        } catch (const db::DbError &error) {
            m_arcEvent.cancelRange();
            // A failed batch of several is retried from the same `at` one animal at a time, and
            // batch stays 1 for the rest of the run. If a batch of 64 fails on its tenth animal,
            // the retry puts in nine, then that animal's own failure ends the run.
            if (n > 1) {
                batch = 1;
                continue;
            }
            core::ErrorBox(QStringLiteral("เกิดข้อผิดพลาด ระบบแจ้งว่า\r\n") + error.message());
            stopped = true;
            break;
        } catch (const RunStopped &) {
            m_arcEvent.cancelRange();
            m_state.Cancelled = true;
            break;
        }
        // The list shows what went in, in one write.
        db::Transaction marks;
        for (int k = 0; k < n; ++k) {
            m_list.gotoBookmark(chosen[at + k]);
            m_list.edit();
            m_list.fieldByName(F::Removed).setAsBoolean(true);
            // Marked Removed even so, so a later run skips it.
            if (earNumbers[k].isEmpty()) {
                ++stillThere;
            } else {
                ++m_state.Done;
                // IDMerge keeps the new ear number, which the NewID column then shows.
                if (earNumbers[k] != m_list.fieldByName(F::SowID).asString())
                    m_list.fieldByName(F::IDMerge).setAsString(earNumbers[k]);
            }
            m_list.post();
        }
        marks.commit();
        at += n;
    }
    // Checked after the loop, so batches committed before the stop stay in and are counted.
    if (m_state.Cancelled)
        return stoppedByUser();
    sink().EndProgress();
    sink().SetStatus(QStringLiteral("จำนวนข้อมูลที่นำกลับมารวม: %1").arg(m_state.Done));
    const QString still =
        stillThere > 0 ? QStringLiteral("\r\nพ่อแม่พันธุ์ %1 ตัวยังอยู่ในหน่วยนี้ (การคัดแยกครั้งนั้นไม่สำเร็จ) จึงไม่นำเข้าซ้ำ").arg(stillThere)
                       : QString();
    const QString counted =
        QStringLiteral("ข้อมูลที่นำกลับมารวม %1 ตัว จาก %2 ตัว").arg(m_state.Done).arg(m_state.Candidates) + still;
    // No animal in, all candidates in without a stop, or a partial result, each with its own box.
    if (m_state.Done == 0)
        core::InfoBox(QStringLiteral("ไม่มีข้อมูลที่จะนำกลับมารวม") + still);
    else if (m_state.Done == m_state.Candidates && !stopped)
        core::InfoBox(QStringLiteral("นำข้อมูลพ่อแม่พันธุ์กลับมารวมเรียบร้อยแล้ว...\r\n\r\n") + counted);
    else
        core::InfoBox(QStringLiteral("นำข้อมูลพ่อแม่พันธุ์กลับมารวมเรียบร้อยแล้ว...\r\n\r\nมีบางรายการที่ไม่สามารถนำกลับมารวมได้\r\n") + counted);
    // False only after a single animal failed; a partial merge still returns true.
    return !stopped;
}

QString TArcDMSow::mergeAnimal(int oldRef, int *counter)
{
    // Looks the animal up through m_arcHead's SowRef index. A missing one throws, and the whole
    // batch is dropped.
    if (!m_arcHead.findKey({oldRef}))
        throw db::DbError(db::ErrorCode::RecordNotFound, QStringLiteral("SowRef %1").arg(oldRef));
    const QString rectype = m_arcHead.fieldByName(H::Rectype).asString();
    // The ear number is replaced below while the unit's primary key (rectype, ear number) already
    // holds it.
    QString earNumber = m_arcHead.fieldByName(H::SowID).asString();
    // A split stopped after writing its archive and before its change leaves the animal in
    // its unit: the same number, reference and last event there mean it never left, and it
    // is not added a second time.
    if (m_state.ArcFromUnit.compare(m_state.ArcUnitName, Qt::CaseInsensitive) == 0 &&
        m_head.findKey({rectype, earNumber}) && m_head.fieldByName(H::SowRef).asInteger() == oldRef &&
        m_head.fieldByName(H::Lastevent).value() == m_arcHead.fieldByName(H::Lastevent).value())
        return QString();
    // The unit's key ignores letter case, and so does the clash.
    while (m_head.findKey({rectype, earNumber}))
        earNumber = NextDupName(++*counter);
    // earNumber is free here. On a clash with the counter at 4, it becomes DUP000000005 and is
    // tried again until no row matches.
    m_head.append();
    copyFields(m_arcHead, m_head, headerCopyFields());
    m_head.fieldByName(H::SowID).setAsString(earNumber);
    m_head.post();
    // Read after post, since the unit gives the new header its reference; the animal's events
    // follow that value.
    const int newRef = m_head.fieldByName(H::SowRef).asInteger();
    // The archived events are still found by the old reference.
    m_arcEvent.setRange({oldRef}, {oldRef});
    for (m_arcEvent.first(); !m_arcEvent.eof(); m_arcEvent.next()) {
        m_event.append();
        // Each event is moved under the new reference before the copied fields are set.
        m_event.fieldByName(E::RefNo).setAsInteger(newRef);
        copyFields(m_arcEvent, m_event, eventCopyFields());
        m_event.post();
    }
    // Clears the range, so the next animal's lookup starts unrestricted.
    m_arcEvent.cancelRange();
    return earNumber;
}

} // namespace archives
