#include "farmdata/sowdata.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/fileset.h"
#include "db/storage.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata_fields.h"
#include "farmdata/unittables.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace farmdata {

namespace {

bool isAsciiText(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A field's stored UTF-8 as the walk reads it; a value stored otherwise (a number, an
// edited row) is read as text into `spare`.
QByteArrayView utf8Of(const db::Field &field, QByteArray &spare)
{
    QByteArrayView bytes;
    if (field.storedUtf8(bytes))
        return bytes;
    spare = field.asString().toUtf8();
    return spare;
}

// ShortString::setText from the stored text: ASCII is one byte a character in UTF-8 and
// Windows-874 alike, so it is copied as it stands; anything else is decoded first.
template <int N> void setShortText(ShortString<N> &target, const db::Field &field)
{
    QByteArrayView bytes;
    if (!field.storedUtf8(bytes) || !isAsciiText(bytes)) {
        target.setText(field.asString());
        return;
    }
    const qsizetype length = std::min<qsizetype>(bytes.size(), N);
    target.length = static_cast<std::uint8_t>(length);
    std::memcpy(target.chars, bytes.data(), size_t(length));
    std::memset(target.chars + length, 0, size_t(N - length));
}

CodePicker &defaultPicker()
{
    static CodePicker picker;
    return picker;
}

// Leaves the table in browse state when a write is abandoned half-way by an exception, so
// that the table is as it was and the next operation does not meet a pending edit.
class EditGuard {
public:
    explicit EditGuard(db::Table &table) : m_table(table) {}
    ~EditGuard()
    {
        if (m_table.isOpen() &&
            (m_table.state() == db::TableState::Edit || m_table.state() == db::TableState::Insert))
            m_table.cancel();
    }
    EditGuard(const EditGuard &) = delete;
    EditGuard &operator=(const EditGuard &) = delete;

private:
    db::Table &m_table;
};

QString tooManyEventsText(const QString &sowId, int rows)
{
    return QStringLiteral("ประวัติของสุกรเบอร์ %1 มีเหตุการณ์ %2 รายการ เกินกว่าที่โปรแกรมรับได้ "
                          "%3 รายการ จึงเปิดให้ดูได้อย่างเดียว แก้ไขหรือบันทึกทับไม่ได้ครับ !")
        .arg(sowId)
        .arg(rows)
        .arg(PackedSow::MaxEvents);
}

void setDate(db::Field field, double date)
{
    if (date > 0)
        field.setAsFloat(date);
    else
        field.clear();
}

} // namespace

void packHeaderRow(const HeaderFields &f, PackedSow &sow)
{
    setShortText(sow.Rectype, f.rectype);
    setShortText(sow.SowID, f.sowId);
    sow.Status = static_cast<SowStatus>(std::clamp(f.status.asInteger(), 0, 255));
    sow.Lastevent = f.lastevent.asFloat();
    sow.SowRef = f.sowRef.asInteger();
    sow.BirthDate = f.birthDate.asFloat();
    setShortText(sow.Breed, f.breed);
    setShortText(sow.Sire, f.sire);
    setShortText(sow.Dam, f.dam);
    setShortText(sow.Origin, f.origin);
    sow.FirstParity = static_cast<std::int16_t>(f.firstParity.asInteger());
    sow.LastParity = static_cast<std::int16_t>(f.lastParity.asInteger());
    sow.LastEdit = f.lastEdit.asFloat();
    setShortText(sow.AltID, f.altId);
}

void packEventRow(const EventFields &f, PackedEvent &event)
{
    event.RecNo = f.recNo.asInteger();
    event.Parity = static_cast<std::int16_t>(f.parity.asInteger());
    event.EventDate = f.date.asFloat();
    event.EventNum = static_cast<SowEventCode>(std::clamp(f.num.asInteger(), 0, 255));
    // Only the fields the code has values in are read: most events have one or none. The
    // views point into the current row, read before the cursor moves on.
    const db::Field *fields[] = {&f.f1, &f.f2, &f.f3, &f.f4};
    std::array<QByteArrayView, 4> texts;
    std::array<QByteArray, 4> spare;
    const int values = eventLayout(event.EventNum).count;
    for (int i = 0; i < 4; ++i)
        texts[size_t(i)] = i < values ? utf8Of(*fields[i], spare[size_t(i)]) : QByteArrayView();
    setEventDataFromUtf8(event, texts);
}

// --- State ---------------------------------------------------------------------------------

SowContext &sowContext()
{
    static SowContext context;
    return context;
}

void resetSowContext()
{
    sowContext() = SowContext{};
}

QChar recordTypeLetter(int kind)
{
    if (kind < 0 || kind >= int(sizeof(RecordTypeLetters)) - 1)
        return QLatin1Char(' ');
    return QLatin1Char(RecordTypeLetters[kind]);
}

void setDefaultCodePicker(CodePicker picker)
{
    defaultPicker() = std::move(picker);
}

// --- Construction --------------------------------------------------------------------------

TSowData::TSowData(QObject *parent)
    : TSowData(core::globalContext(), sowContext(), programHerdParams(), parent)
{
}

TSowData::TSowData(core::GlobalContext &global, SowContext &sow, HerdParams &params,
                   QObject *parent)
    : QObject(parent), m_global(global), m_sow(sow), m_params(params)
{
    db::FieldDef cType;
    cType.name = SowHeaderFields::cType;
    cType.type = db::FieldType::Alpha;
    cType.size = 10;
    m_head.addCalculatedField(cType);
    m_head.setOnCalcFields([this](db::Table &table) { HeadTBCalcFields(table); });
    m_unit.setOnFilterRecord([this](db::Table &table) { return UnitTBFilterRecord(table); });
    // The code book is reachable for names even before a unit is opened.
    m_code.setDatabaseName(m_global.programpath);
    m_code.setTableName(core::CodeBookFileName);
}

TSowData::~TSowData()
{
    // Details first: a closing master must not make them follow it.
    m_event.close();
    m_head.close();
}

QString TSowData::kindLetter() const
{
    return recordTypeLetter(m_sow.RecordKind);
}

QString TSowData::farmFolder() const
{
    return m_global.zqFarmFilePath;
}

CodePickResult TSowData::pick(const CodePickRequest &request)
{
    const CodePicker &picker = m_picker ? m_picker : defaultPicker();
    if (!picker)
        return {};
    return picker(request);
}

// --- Table sets ----------------------------------------------------------------------------

bool TSowData::ensureSowTables(const QString &folder, const QString &unit)
{
    const core::Global::PathResult header = UnitTablePath(folder, unit, SowHeaderSuffix);
    const core::Global::PathResult events = UnitTablePath(folder, unit, SowEventSuffix);
    if (!header.ok() || !events.ok()) {
        core::ErrorBox(header.ok() ? events.error : header.error);
        return false;
    }
    const bool haveHeader = QFileInfo(header.path).isFile();
    const bool haveEvents = QFileInfo(events.path).isFile();
    if (haveHeader && haveEvents)
        return true;
    if (haveHeader != haveEvents) {
        // Making the missing half afresh would pair events with the wrong animals (or
        // animals with no history); the user must restore it.
        core::ErrorBox(QStringLiteral("ไม่พบแฟ้มข้อมูล ") +
                       QDir::toNativeSeparators(haveHeader ? events.path : header.path) +
                       QStringLiteral(" ครับ !!!"));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        core::ErrorBox(QStringLiteral("ไม่พบโฟลเดอร์ \"") + QDir::toNativeSeparators(folder) +
                       QStringLiteral("\" ที่จะสร้างแฟ้มข้อมูลครับ !!!"));
        return false;
    }
    // The empty tables come from the program folder's templates; when a template is not
    // there, from the definitions the templates are made of.
    const struct {
        QString suffix;
        QString target;
        db::TableDef def;
    } sets[] = {{SowEventSuffix, events.path, sowEventTableDef()},
                {SowHeaderSuffix, header.path, sowHeaderTableDef()}};
    for (const auto &set : sets) {
        const QString source = db::storage::resolveTablePath(m_global.programpath, set.suffix);
        bool done = false;
        if (QFileInfo(source).isFile()) {
            done = db::fileset::copyTableFile(source, set.target) ||
                   db::fileset::copyTableFile(source, set.target);
        } else {
            try {
                db::TableDef def = set.def;
                def.fileName = QFileInfo(set.target).fileName();
                db::Table::createTable(set.target, def);
                done = true;
            } catch (const db::DbError &) {
                done = false;
            }
        }
        if (!done) {
            core::ErrorBox(QStringLiteral("ไม่สามารถสร้างแฟ้มข้อมูล ") + unit + set.suffix +
                           QStringLiteral(" ในโฟลเดอร์ ") + QDir::toNativeSeparators(folder) +
                           QStringLiteral(" ได้ครับ !!!"));
            return false;
        }
    }
    return true;
}

void TSowData::setUpSowTables(const QString &folder, const QString &unit, bool readOnly)
{
    closeSowTables();
    SetUnitTable(m_head, folder, unit, SowHeaderSuffix);
    m_head.setIndexFieldNames(db::fieldList({SowHeaderFields::Rectype, SowHeaderFields::SowID}));
    m_head.setReadOnly(readOnly);
    m_head.setFilter(QString());
    SetUnitTable(m_event, folder, unit, SowEventSuffix);
    m_event.setIndexName(QStringLiteral("StandardInd"));
    m_event.setReadOnly(readOnly);
    m_event.setMasterSource(&m_head);
    m_event.setMasterFields(SowHeaderFields::SowRef);
}

void TSowData::closeSowTables()
{
    m_walkView.reset();
    m_event.close();
    m_head.close();
    m_headFields.reset();
    m_eventFields.reset();
}

int TSowData::OpenSowFile()
{
    const QString folder = farmFolder();
    if (!ensureSowTables(folder, m_sow.SowUnitName))
        return -1;
    setUpSowTables(folder, m_sow.SowUnitName, false);
    m_head.setFiltered(true);
    m_code.close();
    m_code.setDatabaseName(m_global.programpath);
    m_code.setTableName(core::CodeBookFileName);
    m_code.setIndexName(QStringLiteral("NameInd"));
    m_code.setFiltered(true);
    m_title.close();
    m_title.setDatabaseName(m_global.programpath);
    m_title.setTableName(eventTitleTableDef().fileName);
    m_title.setIndexName(QStringLiteral("EventNumLineNoInd"));
    m_title.setReadOnly(true);
    for (db::Table *table : {&m_head, &m_event, &m_code, &m_title})
        ZqUtil::OpenTableSafe(*table);
    return m_head.isOpen() && m_event.isOpen() && m_code.isOpen() && m_title.isOpen() ? 0 : -1;
}

void TSowData::CloseSowFile()
{
    m_event.setMasterSource(nullptr);
    closeSowTables();
    m_code.close();
    m_code.setFiltered(false);
    m_title.close();
}

int TSowData::OpenUnitFile()
{
    m_unit.close();
    m_unit.setDatabaseName(m_global.zqMainFilePath);
    m_unit.setTableName(farmtables::File::UnitName);
    m_unit.setIndexFieldNames(UnitNameFields::HerdNumber);
    m_unit.setReadOnly(false);
    m_unit.setFiltered(true);
    ZqUtil::OpenTableSafe(m_unit);
    if (!m_unit.isOpen())
        return -1;
    m_unit.setIndexName(QStringLiteral("UnitNameInd"));
    return 0;
}

void TSowData::CloseUnitFile()
{
    m_unit.close();
}

int TSowData::OpenTrackFile()
{
    m_track.close();
    const QString folder = m_global.zqPrivateDir;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        core::ErrorBox(QStringLiteral("ไม่พบโฟลเดอร์ \"") + QDir::toNativeSeparators(folder) +
                       QStringLiteral("\" ที่จะสร้างแฟ้มข้อมูลครับ !!!"));
        return -1;
    }
    const db::TableDef def = trackTableDef();
    const QString &name = def.fileName;
    const QString target = db::storage::resolveTablePath(folder, name);
    const QString source = db::storage::resolveTablePath(m_global.programpath, name);
    QString error;
    bool done = false;
    if (QFileInfo(source).isFile()) {
        done = db::fileset::copyTableFile(source, target, &error);
    } else {
        // No template to copy: a new empty list from the definition is the same thing.
        try {
            db::Table::createTable(target, def);
            done = true;
        } catch (const db::DbError &e) {
            error = e.message();
        }
    }
    if (!done) {
        core::ErrorBox(QStringLiteral("ไม่สามารถสร้างแฟ้มข้อมูล ") + name +
                       QStringLiteral(" ในโฟลเดอร์ ") + QDir::toNativeSeparators(folder) +
                       QStringLiteral(" ได้ครับ !!!"));
        return -1;
    }
    m_track.setDatabaseName(folder);
    m_track.setTableName(QFileInfo(target).fileName());
    m_track.setIndexName(QStringLiteral("StandardInd"));
    ZqUtil::OpenTableSafe(m_track);
    if (!m_track.isOpen())
        return -1;
    const QStringList captions{QStringLiteral("อ้างอิง"),     QStringLiteral("ยูนิต"),
                               QStringLiteral("ชนิด"),       QStringLiteral("เบอร์หู"),
                               QStringLiteral("วันเหตุการณ์"), QStringLiteral("เหตุการณ์"),
                               QStringLiteral("วันบันทึก"),    QStringLiteral("ลักษณะ")};
    for (int i = 0; i < captions.size() && i < m_track.fieldCount(); ++i)
        m_track.field(i).setDisplayLabel(captions[i]);
    return 0;
}

void TSowData::CloseTrackFile()
{
    m_track.close();
}

int TSowData::PutTrackFile(bool IsBoar, const QString &PigID, const PackedEvent &Event,
                           qint16 EntryType)
{
    if (!m_track.isOpen())
        return 0;
    EditGuard guard(m_track);
    try {
        writeTrackRow(IsBoar, PigID, Event, EntryType);
    } catch (const db::DbError &error) {
        core::ErrorBox(QStringLiteral("บันทึกรายการแก้ไขลงแฟ้ม %1 ไม่ได้ การบันทึกครั้งนี้จึงถูกยกเลิกครับ "
                                      "(%2)")
                           .arg(QFileInfo(m_track.tableName()).fileName(), error.message()));
        return -1;
    }
    return 0;
}

void TSowData::writeTrackRow(bool IsBoar, const QString &PigID, const PackedEvent &Event,
                             qint16 EntryType)
{
    m_track.append();
    m_track.fieldByName(TrackFields::Uname).setAsString(m_sow.SowUnitName);
    m_track.fieldByName(TrackFields::RecType).setAsString(trackRecTypeText(IsBoar));
    m_track.fieldByName(TrackFields::PigID).setAsString(PigID);
    setDate(m_track.fieldByName(TrackFields::EventDate), Event.EventDate);
    m_track.fieldByName(TrackFields::EventName)
        .setAsString(codeName(HerdCodeGroup::EventNames, int(Event.EventNum)));
    setDate(m_track.fieldByName(TrackFields::RecDate), m_global.today);
    m_track.fieldByName(TrackFields::EntryType).setAsString(trackEntryTypeText(EntryType));
    m_track.post();
}

// --- Headers -------------------------------------------------------------------------------

bool TSowData::locateHeader(const QString &letter, const QString &sowId)
{
    if (!m_head.isOpen())
        return false;
    return m_head.locate(db::fieldList({SowHeaderFields::Rectype, SowHeaderFields::SowID}),
                         {letter, sowId.left(12)}, db::LocateOption::CaseInsensitive);
}

bool TSowData::holdsCurrentHeader()
{
    return ZqUtil::IsRecordLocked(m_head);
}

bool TSowData::lockCurrentHeader(QString &message)
{
    message.clear();
    // Taking a lock this cursor already holds is success, not a failure that would leave
    // the lock held with EditFlag saying otherwise.
    if (holdsCurrentHeader())
        return true;
    return ZqUtil::LockCurrentRecord(m_head, message);
}

void TSowData::releaseCurrentHeader()
{
    ZqUtil::UnlockCurrentRecord(m_head);
}

HeaderFields &TSowData::headFields()
{
    if (!m_headFields)
        m_headFields = std::make_unique<HeaderFields>(m_head);
    return *m_headFields;
}

EventFields &TSowData::eventFields()
{
    if (!m_eventFields)
        m_eventFields = std::make_unique<EventFields>(m_event);
    return *m_eventFields;
}

void TSowData::copyHeader(PackedSow &sow)
{
    packHeaderRow(headFields(), sow);
}

void TSowData::writeHeader(const PackedSow &sow)
{
    HeaderFields &f = headFields();
    setDate(f.lastevent, sow.Lastevent);
    f.status.setAsInteger(int(sow.Status));
    setDate(f.lastEdit, m_global.today);
    setDate(f.birthDate, sow.BirthDate);
    f.breed.setAsString(sow.Breed.text());
    f.sire.setAsString(sow.Sire.text());
    f.dam.setAsString(sow.Dam.text());
    f.origin.setAsString(sow.Origin.text());
    f.firstParity.setAsInteger(sow.FirstParity);
    f.lastParity.setAsInteger(sow.LastParity);
    f.altId.setAsString(sow.AltID.text());
}

namespace {

// No header of that ear number: told, and the record marked as none.
int noHeader(const QString &SowID, PackedSow &Sow)
{
    core::ErrorBox(QStringLiteral("GetHeader ไม่พบหัวระเบียนของ ") + SowID.left(12) +
                   QStringLiteral(" ครับ!"));
    Sow.EditFlag = 0;
    Sow.Rectype.setText(u" ");
    return -1;
}

// An animal with more event rows than a PackedSow holds, the header table on her: given
// read-only and told, since a write-back would delete the rows that did not fit.
void refuseOverflow(TSowData &data, PackedSow &Sow)
{
    const int rows = data.EventTB().recordCount();
    if (Sow.EditFlag == 1)
        ZqUtil::UnlockCurrentRecord(data.HeadTB());
    Sow.EditFlag = 0;
    core::WarningBox(tooManyEventsText(Sow.SowID.text(), rows));
}

} // namespace

int TSowData::GetHeader(const QString &SowID, bool Lock, PackedSow &Sow)
{
    const QString id = SowID.left(12);
    if (!locateHeader(kindLetter(), id))
        return noHeader(id, Sow);
    int result = 0;
    Sow.EditFlag = 0;
    if (Lock) {
        QString message;
        if (lockCurrentHeader(message))
            Sow.EditFlag = 1;
        else
            result = -1; // shown read-only; no message
    }
    copyHeader(Sow);
    return result;
}

int TSowData::AddHeader(const QString &SowID, bool Lock, PackedSow &Sow)
{
    const QString id = SowID.left(12);
    const QString letter = kindLetter();
    auto refuse = [&Sow] {
        core::ErrorBox(QStringLiteral("มีผู้ใช้อื่นบนเครื่อข่ายได้บันทึกประวัติสุกรตัวนี้ไว้ก่อนหน้าแล้วครับ"));
        Sow.EditFlag = 0;
        Sow.Rectype.setText(u" ");
        return -1;
    };
    if (locateHeader(letter, id))
        return refuse();
    {
        EditGuard guard(m_head);
        m_head.append();
        // The row gets the key that was just looked up, so the check above covers it.
        headFields().rectype.setAsString(letter);
        headFields().sowId.setAsString(id);
        writeHeader(Sow);
        try {
            m_head.post();
        } catch (const db::DbError &error) {
            // Another workstation created the same ear number between the look-up and now.
            if (error.code() != db::ErrorCode::KeyViolation)
                throw;
            m_head.cancel();
            return refuse();
        }
    }
    Sow.Rectype.setText(letter);
    Sow.SowID.setText(id);
    Sow.SowRef = headFields().sowRef.asInteger();
    Sow.EditFlag = 0;
    if (!Lock)
        return 0;
    QString message;
    if (!lockCurrentHeader(message)) {
        core::ErrorBox(message);
        return -1;
    }
    Sow.EditFlag = 1;
    return 0;
}

int TSowData::PutHeader(const QString &SowID, bool Release, PackedSow &Sow)
{
    const QString id = SowID.left(12);
    if (!locateHeader(kindLetter(), id)) {
        core::ErrorBox(QStringLiteral("PutHeader แจ้งว่าไม่พบหัวระเบียนของ ") + id +
                       QStringLiteral(" ใน Header file"));
        Sow.EditFlag = 0;
        Sow.Rectype.setText(u" ");
        return -1;
    }
    if (Sow.EditFlag == 0)
        return -1;
    // The lock is kept through the write (never dropped and taken again), so no other
    // workstation can slip in between; a flag without the lock behind it takes it now.
    QString message;
    if (!lockCurrentHeader(message)) {
        core::ErrorBox(message);
        Sow.EditFlag = 0;
        return -1;
    }
    {
        EditGuard guard(m_head);
        m_head.edit();
        writeHeader(Sow);
        m_head.post();
    }
    Sow.SowRef = headFields().sowRef.asInteger();
    if (Release) {
        releaseCurrentHeader();
        Sow.EditFlag = 0;
    } else {
        Sow.EditFlag = 1;
    }
    return 0;
}

int TSowData::LoadSow(const QString &SowID, bool Lock, PackedSow &Sow)
{
    // The lock is taken first: it may wait for a save elsewhere, which a view held meanwhile
    // would keep from committing.
    GetHeader(SowID, Lock, Sow);
    if (Sow.Rectype.text().compare(kindLetter(), Qt::CaseInsensitive) != 0)
        return -1;
    // Without the lock (not asked for, or held elsewhere) another workstation may save the
    // animal meanwhile: its header and events are read again in one view of both files, as
    // every reader of a unit's animals reads them. Messages wait until the view is gone.
    bool found = true;
    bool overflow = false;
    if (m_walkView)
        m_walkView->end(); // the walk begins a new view with its next animal
    {
        AnimalReadView view(m_head, m_event);
        view.beforeAnimal();
        found = locateHeader(kindLetter(), Sow.SowID.text());
        if (found) {
            m_head.refresh(); // the events too, even where the header row stayed the same
            copyHeader(Sow);
            packEvents(Sow, &overflow);
        }
    }
    if (!found) {
        // Deleted elsewhere since it was found.
        Sow.EventCount = 0;
        return noHeader(SowID, Sow);
    }
    if (overflow)
        refuseOverflow(*this, Sow);
    return 0;
}

int TSowData::DeleteSow(PackedSow &Sow)
{
    if (!locateHeader(kindLetter(), Sow.SowID.text()))
        return -1;
    if (Sow.EditFlag != 1 || !holdsCurrentHeader()) {
        core::ErrorBox(QStringLiteral("ลบข้อมูลไม่ได้เพราะไม่ได้สิทธิเขียนข้อมูลครับ !!!"));
        return -1;
    }
    // The history and its header go together or stay together.
    ZqUtil::TableWriteLock lock(m_event, m_global);
    if (!lock.locked())
        return -1;
    while (!m_event.isEmpty()) {
        m_event.first();
        m_event.deleteRecord();
    }
    m_head.deleteRecord();
    lock.commit();
    Sow.EditFlag = 0;
    return 0;
}

// --- Events --------------------------------------------------------------------------------

int TSowData::storedEventCount()
{
    return m_event.recordCount();
}

void TSowData::LoadEventData(PackedEvent &Event)
{
    EventFields &f = eventFields();
    // F1 to F3 by position, as the layout of the table fixes them.
    setEventDataFromFields(Event,
                           {f.f1.asString(), f.f2.asString(), f.f3.asString(), f.f4.asString()});
}

void TSowData::PutEventData(const PackedEvent &Event)
{
    const EventFieldTexts texts = eventFieldTexts(Event);
    EventFields &f = eventFields();
    db::Field *fields[] = {&f.f1, &f.f2, &f.f3, &f.f4};
    for (int i = 0; i < texts.count; ++i)
        fields[i]->setAsString(texts.fields[size_t(i)]);
}

void TSowData::writeEvent(const PackedEvent &event)
{
    EventFields &f = eventFields();
    f.parity.setAsInteger(event.Parity);
    setDate(f.date, event.EventDate);
    f.num.setAsInteger(int(event.EventNum));
    PutEventData(event);
}

bool TSowData::rowHolds(const PackedEvent &event)
{
    EventFields &f = eventFields();
    if (f.parity.isNull() || f.num.isNull() || f.parity.asInteger() != event.Parity ||
        f.num.asInteger() != int(event.EventNum) ||
        f.date.asFloat() != (event.EventDate > 0 ? event.EventDate : 0.0))
        return false;
    const EventFieldTexts texts = eventFieldTexts(event);
    const db::Field *fields[] = {&f.f1, &f.f2, &f.f3, &f.f4};
    for (int i = 0; i < texts.count; ++i) {
        if (fields[i]->asString() != texts.fields[size_t(i)])
            return false;
    }
    return true;
}

void TSowData::packEvents(PackedSow &sow, bool *overflow)
{
    const int before = std::clamp<int>(sow.EventCount, 0, PackedSow::MaxEvents);
    EventFields &f = eventFields();
    int count = 0;
    *overflow = false;
    for (m_event.first(); !m_event.eof(); m_event.next()) {
        if (count == PackedSow::MaxEvents) {
            *overflow = true;
            break;
        }
        packEventRow(f, sow.Events[count++]);
    }
    if (before > count)
        std::memset(static_cast<void *>(&sow.Events[count]), 0,
                    sizeof(PackedEvent) * size_t(before - count));
    sow.EventCount = static_cast<std::int16_t>(count);
}

int TSowData::LoadEvent(PackedSow &Sow)
{
    if (!locateHeader(kindLetter(), Sow.SowID.text())) {
        Sow.EventCount = 0;
        return -1;
    }
    bool overflow = false;
    packEvents(Sow, &overflow);
    if (overflow)
        refuseOverflow(*this, Sow);
    return 0;
}

int TSowData::PutEvent(PackedSow &Sow)
{
    auto refuse = [] {
        core::ErrorBox(QStringLiteral("PutEvent แจ้งว่าท่านไม่มีสิทธิเขียนข้อมูลลงบนฐานข้อมูลครับ !"));
        return -1;
    };
    if (Sow.EditFlag != 1)
        return refuse();
    if (!locateHeader(kindLetter(), Sow.SowID.text()))
        return -1;
    if (!holdsCurrentHeader())
        return refuse();
    const int count = Sow.eventCount();
    int rows = storedEventCount();
    if (rows > PackedSow::MaxEvents) {
        // The packed record cannot hold them all; rewriting would delete the others.
        core::ErrorBox(tooManyEventsText(Sow.SowID.text(), rows));
        return -1;
    }
    // The history is rewritten as one change under the event table's lock: no other
    // workstation can stop it half way, and a failure leaves the old history.
    ZqUtil::TableWriteLock lock(m_event, m_global);
    if (!lock.locked())
        return -1;
    EditGuard guard(m_event);
    for (; rows < count; ++rows) {
        m_event.append();
        m_event.post();
    }
    for (; rows > count; --rows) {
        m_event.first();
        m_event.deleteRecord();
    }
    EventFields &f = eventFields();
    m_event.first();
    for (int k = 1; k <= count && !m_event.eof(); ++k) {
        PackedEvent &event = Sow.event(k);
        // A row that already holds the event is left alone: one commit less per event.
        if (!rowHolds(event)) {
            m_event.edit();
            writeEvent(event);
            m_event.post();
        }
        event.RecNo = f.recNo.asInteger();
        m_event.next();
    }
    lock.commit();
    return 0;
}

int TSowData::PutSow(bool Release, PackedSow &Sow)
{
    if (Sow.EditFlag != 1) {
        core::ErrorBox(QStringLiteral("PutSow แจ้งว่าท่านไม่มีสิทธิเขียนลงบนฐานข้อมูลครับ !"));
        return -1;
    }
    const QString letter = kindLetter();
    const QString id = Sow.SowID.text();
    // The header and its history land together (with any other write of this thread
    // meanwhile, such as the change list); the event table's lock is taken first, so that
    // a refusal leaves everything as it was.
    ZqUtil::TableWriteLock lock(m_event, m_global);
    if (!lock.locked())
        return -1;
    int result = 0;
    if (locateHeader(letter, id)) {
        const int rows = storedEventCount();
        if (rows > PackedSow::MaxEvents) {
            core::ErrorBox(tooManyEventsText(id, rows));
            return -1;
        }
        // The lock is kept until the events are written too: released in between, the
        // events could not be written at all.
        result = PutHeader(id, false, Sow);
    } else if (Sow.SowRef == 0) {
        result = AddHeader(id, true, Sow);
    }
    if (result == -1 && Sow.Rectype.text().compare(letter, Qt::CaseInsensitive) != 0)
        return -1;
    result = PutEvent(Sow);
    if (result == 0)
        lock.commit();
    if (Release && Sow.EditFlag == 1) {
        if (locateHeader(letter, Sow.SowID.text()))
            releaseCurrentHeader();
        Sow.EditFlag = 0;
    }
    return result;
}

bool TSowData::onHeldHeader(const QString &id)
{
    if (!locateHeader(kindLetter(), id)) {
        core::ErrorBox(QStringLiteral("PutOneEvent แจ้งว่าไม่มีข้อมูลของ ") + id +
                       QStringLiteral(" บนฐานครับ !"));
        return false;
    }
    if (!holdsCurrentHeader()) {
        core::ErrorBox(QStringLiteral("ท่านยังไม่ได้รับสิทธิในการแก้ไขฐานข้อมูลครับ !"));
        return false;
    }
    return true;
}

int TSowData::PutOneEvent(const PackedSow &Sow, PackedEvent &Event)
{
    if (Sow.EditFlag == 0)
        return -1;
    if (!onHeldHeader(Sow.SowID.text()))
        return -1;
    EditGuard guard(m_event);
    if (Event.RecNo != 0 && m_event.locate(SowEventFields::RecNo, {Event.RecNo})) {
        m_event.edit();
    } else {
        if (storedEventCount() >= PackedSow::MaxEvents) {
            core::ErrorBox(eventRecordFullText());
            return -1;
        }
        m_event.append();
    }
    writeEvent(Event);
    m_event.post();
    Event.RecNo = eventFields().recNo.asInteger();
    return 0;
}

int TSowData::DeleteOneEvent(const PackedSow &Sow, int RecNo)
{
    auto refuse = [] {
        core::ErrorBox(QStringLiteral("ท่านยังไม่ได้รับสิทธิในการแก้ไขฐานข้อมูลครับ !"));
        return -1;
    };
    if (Sow.EditFlag != 1)
        return refuse();
    const QString rectype = Sow.Rectype.text();
    const QString id = Sow.SowID.text();
    const bool onIt = m_head.isOpen() && !m_head.isEmpty() &&
                      headFields().rectype.asString().compare(rectype, Qt::CaseInsensitive) == 0 &&
                      headFields().sowId.asString().compare(id, Qt::CaseInsensitive) == 0;
    if (!onIt && !locateHeader(rectype, id))
        return -1;
    if (!holdsCurrentHeader())
        return refuse();
    if (!m_event.locate(SowEventFields::RecNo, {RecNo}))
        return -1;
    m_event.deleteRecord();
    return 0;
}

int TSowData::ArrangeParity(const PackedSow &Sow, int FromIndex, quint8 ChangedCode)
{
    if (Sow.EditFlag != 1 || ChangedCode != quint8(SowEventCode::Farrowing))
        return -1;
    if (!onHeldHeader(Sow.SowID.text()))
        return -1;
    EditGuard guard(m_event);
    EventFields &f = eventFields();
    for (int k = std::max(FromIndex, 1); k <= Sow.eventCount(); ++k) {
        const PackedEvent &event = Sow.event(k);
        if (!m_event.locate(SowEventFields::RecNo, {event.RecNo}))
            continue;
        if (f.parity.asInteger() == event.Parity && !f.parity.isNull())
            continue;
        m_event.edit();
        f.parity.setAsInteger(event.Parity);
        m_event.post();
    }
    return 0;
}

} // namespace farmdata
