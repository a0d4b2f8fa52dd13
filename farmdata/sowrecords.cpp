/*
 * Defines how each event code lays out its values in the packed EventData bytes and converts those
 * values to and from text. Also inserts and removes events, and recomputes a record's parities,
 * status and last-event date. The layout table drives both directions: eventFieldTexts renders
 * each slot for display, while setEventDataFromFields and setEventDataFromUtf8 parse edited or
 * imported text back into the slots. applyStatusRule rewrites every event's Parity from the
 * farrowings before it derives the status, using backward searches over status-bearing events. The
 * header, event, title and track table definitions are registered at the end.
 */
#include "farmdata/sowrecords.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace farmdata {

namespace {

using db::makeField;

using Kind = EventValueKind;

// A layout gives how many values an event carries and, per value, its kind and byte offset in
// EventData. A Text12 takes a length byte plus 12 characters, so a text at 0 fills bytes 0 to 12.
constexpr EventLayout NoValues{0, {}};
constexpr EventLayout OneText{1, {{Kind::Text12, 0}}};
constexpr EventLayout OneInt{1, {{Kind::Int16, 0}}};
constexpr EventLayout TwoInts{2, {{Kind::Int16, 0}, {Kind::Int16, 2}}};
constexpr EventLayout CountWeight{2, {{Kind::Int16, 0}, {Kind::Double, 2}}};
constexpr EventLayout FarrowValues{
    4, {{Kind::Int16, 0}, {Kind::Int16, 2}, {Kind::Int16, 4}, {Kind::Double, 6}}};
constexpr EventLayout WeightOnly{1, {{Kind::Double, 0}}};
constexpr EventLayout LocationTexts{3, {{Kind::Text4, 0}, {Kind::Text4, 5}, {Kind::Text4, 10}}};
// The text follows the 2-byte number, at offset 2.
constexpr EventLayout TreatmentValues{2, {{Kind::Int16, 0}, {Kind::Text12, 2}}};

// Built at compile time. All 256 codes start with no values, then listed codes get their layout;
// an unlisted code carries nothing.
constexpr std::array<EventLayout, 256> makeLayouts()
{
    std::array<EventLayout, 256> layouts{};
    for (auto &layout : layouts)
        layout = NoValues;
    for (int code : {0, 1, 3, 10, 11, 14, 15, 16, 17, 18, 21, 22, 23, 27})
        layouts[code] = OneText;
    for (int code : {2, 5, 7, 26})
        layouts[code] = OneInt;
    for (int code : {8, 12})
        layouts[code] = TwoInts;
    for (int code : {6, 19, 20})
        layouts[code] = CountWeight;
    layouts[4] = FarrowValues;
    layouts[9] = WeightOnly;
    layouts[13] = LocationTexts;
    layouts[25] = TreatmentValues;
    return layouts;
}

constexpr std::array<EventLayout, 256> Layouts = makeLayouts();

constexpr int maxChars(Kind kind)
{
    // Only text kinds are passed here: four characters for Text4, twelve otherwise.
    return kind == Kind::Text4 ? 4 : 12;
}

QString formatWeight(double value)
{
    // Fifteen significant digits give back exactly what was typed and keep the text short.
    return QString::number(value, 'g', 15);
}

double readNumber(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    double value = trimmed.toDouble(ok);
    if (!*ok)
        value = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(ok);
    if (!*ok || !std::isfinite(value)) {
        *ok = false;
        return 0.0;
    }
    return value;
}

// Declared ahead because the QString readInt16 below calls it.
std::int16_t clampInt16(double value);

// A whole number is taken directly; otherwise a decimal is read and rounded, so "2.5" gives 2 and
// "40000" gives 32767. Unreadable text gives 0.
std::int16_t readInt16(const QString &text)
{
    bool ok = false;
    const int whole = text.trimmed().toInt(&ok);
    const double value = ok ? whole : readNumber(text, &ok);
    if (!ok)
        return 0;
    return clampInt16(value);
}

// --- Reading stored UTF-8 without decoding ------------------------------------------------
// Only plain forms are read here (ASCII, optional minus, digits, a point between digits);
// anything else goes through the QString readers above, so the results are theirs.

bool isAsciiSpace(char c)
{
    // Space plus codes 9 to 13 (tab through carriage return).
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The bytes without the ASCII white space around them (QString::trimmed() on ASCII).
QByteArrayView trimmedAscii(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isAsciiSpace(bytes[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(bytes[end - 1]))
        --end;
    // All white space yields an empty view.
    return bytes.sliced(begin, end - begin);
}

// A plain decimal of at most 15 digits, read exactly: the digits form an integer below
// 2^53 and the power of ten is exact, so one division rounds correctly as toDouble() does.
bool readPlainDecimal(QByteArrayView text, double *value)
{
    // E.g. "-12.50": digits 1250 with 2 decimals, 1250 / 100 = 12.5, then negated. Empty text,
    // "-", ".5", "5.", "+5", "1e3" and 16 or more digits are rejected.
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        ++i;
    qint64 digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    bool digitBefore = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - '0');
            if (point)
                ++decimals;
            else
                digitBefore = true;
        } else if (c == '.' && !point && digitBefore) {
            point = true;
        } else {
            return false;
        }
    }
    // Needs a digit before any point and at least one after it.
    if (!digitBefore || (point && decimals == 0))
        return false;
    const double magnitude = double(digits) / Powers[decimals];
    *value = negative ? -magnitude : magnitude;
    return true;
}

std::int16_t clampInt16(double value)
{
    value = std::nearbyint(value); // the default rounding mode rounds halves to even
    // Rounded values outside -32768..32767 are pinned to the nearer end.
    if (value < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    if (value > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value);
}

std::int16_t readInt16(QByteArrayView utf8)
{
    double value = 0.0;
    // Non-ASCII text and ASCII that is not a plain decimal both fall back to decoding and the
    // QString reader.
    if (isAscii(utf8)) {
        const QByteArrayView text = trimmedAscii(utf8);
        if (text.isEmpty())
            return 0; // nothing reads as no number
        if (readPlainDecimal(text, &value))
            return clampInt16(value);
    }
    return readInt16(QString::fromUtf8(utf8));
}

double readNumber(QByteArrayView utf8)
{
    double value = 0.0;
    if (isAscii(utf8)) {
        const QByteArrayView text = trimmedAscii(utf8);
        if (text.isEmpty())
            return 0; // nothing reads as no number
        if (readPlainDecimal(text, &value))
            return value;
    }
    bool ok = false;
    return readNumber(QString::fromUtf8(utf8), &ok);
}

struct StatusHit {
    // The hit's 1-based place in the event list.
    int position = 0; // 0: nothing found
    int parity = 0;
    double date = 0.0;
    SowStatus status = SowStatus::None;
};

// Going back from event `from` towards event 1, the first status-bearing event.
StatusHit searchStatus(const PackedSow &sow, int from, bool skipChecks, bool boarRecord)
{
    // Clamping lets callers pass a place past the end; a start below 1 finds nothing.
    for (int i = std::min(from, sow.eventCount()); i >= 1; --i) {
        const PackedEvent &event = sow.event(i);
        // Skipping pregnancy checks keeps a check between services from ending a run.
        if (skipChecks && event.EventNum == SowEventCode::PregnancyCheck)
            continue;
        const SowStatus status = eventStatus(event, boarRecord);
        if (status != SowStatus::None)
            return {i, event.Parity, event.EventDate, status};
    }
    return {};
}

// Going back from the service at `service` over the services of parity `parity` (checks
// passed over): the status-bearing event where the run of services stops.
StatusHit runOfServicesStop(const PackedSow &sow, int service, int parity, bool boarRecord)
{
    // Steps back past each Served event of the same parity. E.g. Entry(1), Service(2), Service(3),
    // check(4), Service(5): starting at 5 it passes 3 and 2 and returns the Entry at 1, or
    // position 0 if the history runs out.
    int from = service - 1;
    for (;;) {
        const StatusHit hit = searchStatus(sow, from, true, boarRecord);
        if (hit.position == 0 || hit.status != SowStatus::Served || hit.parity != parity)
            return hit;
        from = hit.position - 1;
    }
}

// The first mating date of the last service among events after..upTo: a mating more than
// 10 days after the current service starts a new one.
double lastServiceDate(const PackedSow &sow, int after, int upTo)
{
    double current = 0.0;
    bool any = false;
    // after is exclusive, so 0 scans from event 1. E.g. services on days 100, 105 and 120 give
    // 120: day 105 belongs to the day-100 service. With no service in range the result is 0.
    for (int i = after + 1; i <= upTo; ++i) {
        const PackedEvent &event = sow.event(i);
        if (event.EventNum != SowEventCode::Service)
            continue;
        if (!any || event.EventDate > current + 10) {
            current = event.EventDate;
            any = true;
        }
    }
    return current;
}

} // namespace

QString PackedEvent::textAt(int offset, int maxChars) const
{
    // The length byte is capped at maxChars so a damaged byte cannot read past the slot.
    const int length = std::min<int>(EventData[offset], maxChars);
    return decodeWindows874(reinterpret_cast<const char *>(EventData + offset + 1), length);
}

void PackedEvent::setTextAt(int offset, int maxChars, QStringView text)
{
    const QByteArray bytes = encodeWindows874(text, maxChars);
    // The encoded byte count goes in the length byte, and the rest of the slot is zeroed so no
    // earlier text lingers.
    EventData[offset] = static_cast<std::uint8_t>(bytes.size());
    for (int i = 0; i < maxChars; ++i)
        EventData[offset + 1 + i] = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
}

EventAdd PackedSow::insertEvent(int place, const PackedEvent &event)
{
    const int count = eventCount();
    // place is 1-based, and count + 1 appends. A bad place is reported before a full record.
    if (place < 1 || place > count + 1)
        return EventAdd::InvalidPlace;
    if (count >= MaxEvents)
        return EventAdd::RecordFull;
    // Moves events place..count up one slot; memmove because the ranges overlap.
    std::memmove(&Events[place], &Events[place - 1], sizeof(PackedEvent) * (count - place + 1));
    Events[place - 1] = event;
    EventCount = static_cast<std::int16_t>(count + 1);
    return EventAdd::Added;
}

bool PackedSow::removeEvent(int k)
{
    const int count = eventCount();
    if (k < 1 || k > count)
        return false;
    // Shifts later events down over k, then zeroes the freed last slot so unused slots stay zero.
    std::memmove(&Events[k - 1], &Events[k], sizeof(PackedEvent) * (count - k));
    std::memset(static_cast<void *>(&Events[count - 1]), 0, sizeof(PackedEvent));
    EventCount = static_cast<std::int16_t>(count - 1);
    return true;
}

QString eventRecordFullText()
{
    // The limit in the message comes from MaxEvents.
    return QStringLiteral("บันทึกเหตุการณ์เพิ่มไม่ได้ เพราะประวัติของสุกรตัวนี้มีครบ %1 "
                          "เหตุการณ์แล้วครับ !")
        .arg(PackedSow::MaxEvents);
}

const EventLayout &eventLayout(SowEventCode code)
{
    // The uint8_t cast keeps any code inside the 256-entry table.
    return Layouts[static_cast<std::uint8_t>(code)];
}

QStringList eventValueLabels(SowEventCode code)
{
    // Labels come in the order of the values they name; codes without values get an empty list.
    switch (static_cast<int>(code)) {
    case 0:
    case 11:
        return {QStringLiteral("มาจาก")};
    case 1:
    case 23:
        return {QStringLiteral("พ่อพันธุ์")};
    case 2:
        return {QStringLiteral("ผล")};
    case 4:
        return {QStringLiteral("เป็น"), QStringLiteral("ตาย"), QStringLiteral("ลูกกรอก"),
                QStringLiteral("นน.รวม")};
    case 5:
    case 7:
        return {QStringLiteral("จำนวน")};
    case 6:
    case 19:
    case 20:
        return {QStringLiteral("จำนวน"), QStringLiteral("นน.รวม")};
    case 8:
        return {QStringLiteral("ลักษณะ"), QStringLiteral("สาเหตุ")};
    case 9:
        return {QStringLiteral("น้ำหนักตัว")};
    case 12:
        return {QStringLiteral("จำนวน"), QStringLiteral("สาเหตุ")};
    case 13:
        return {QStringLiteral("คอก"), QStringLiteral("ล๊อก"), QStringLiteral("เล้า")};
    case 15:
        return {QStringLiteral("ลำดับท้อง"), QStringLiteral("มาจาก")};
    case 16:
        return {QStringLiteral("ชื่อครอก")};
    case 22:
        return {QStringLiteral("ชื่อกลุ่ม")};
    case 25:
        return {QStringLiteral("ชนิด"), QStringLiteral("ชื่อยา")};
    case 26:
        return {QStringLiteral("ชื่อโรค")};
    case 3:
    case 10:
    case 14:
    case 17:
    case 18:
    case 21:
    case 27:
        return {QStringLiteral("ข้อความ")};
    default:
        return {};
    }
}

EventFieldTexts eventFieldTexts(const PackedEvent &event)
{
    const EventLayout &layout = eventLayout(event.EventNum);
    EventFieldTexts texts;
    // Fields past the layout's count stay empty.
    texts.count = layout.count;
    for (int i = 0; i < layout.count; ++i) {
        const EventValueSlot slot = layout.values[i];
        switch (slot.kind) {
        case Kind::Int16:
            texts.fields[i] = QString::number(event.int16At(slot.offset));
            break;
        case Kind::Double:
            texts.fields[i] = formatWeight(event.doubleAt(slot.offset));
            break;
        case Kind::Text12:
        case Kind::Text4:
            texts.fields[i] = event.textAt(slot.offset, maxChars(slot.kind));
            break;
        }
    }
    return texts;
}

void setEventDataFromFields(PackedEvent &event, const std::array<QString, 4> &fields)
{
    // Clearing first leaves bytes outside the layout's slots zero. Any field that fails to parse
    // stores 0.
    std::memset(event.EventData, 0, sizeof event.EventData);
    const EventLayout &layout = eventLayout(event.EventNum);
    for (int i = 0; i < layout.count; ++i) {
        const EventValueSlot slot = layout.values[i];
        switch (slot.kind) {
        case Kind::Int16:
            event.setInt16At(slot.offset, readInt16(fields[i]));
            break;
        case Kind::Double: {
            bool ok = false;
            // ok is not needed: a failed read already returns 0.
            event.setDoubleAt(slot.offset, readNumber(fields[i], &ok));
            break;
        }
        case Kind::Text12:
        case Kind::Text4:
            event.setTextAt(slot.offset, maxChars(slot.kind), fields[i]);
            break;
        }
    }
}

void setEventDataFromUtf8(PackedEvent &event, const std::array<QByteArrayView, 4> &fields)
{
    std::memset(event.EventData, 0, sizeof event.EventData);
    const EventLayout &layout = eventLayout(event.EventNum);
    for (int i = 0; i < layout.count; ++i) {
        const EventValueSlot slot = layout.values[i];
        const QByteArrayView bytes = fields[size_t(i)];
        switch (slot.kind) {
        case Kind::Int16:
            event.setInt16At(slot.offset, readInt16(bytes));
            break;
        case Kind::Double:
            event.setDoubleAt(slot.offset, readNumber(bytes));
            break;
        case Kind::Text12:
        case Kind::Text4: {
            const int max = maxChars(slot.kind);
            // Non-ASCII text is converted to Windows-874 by setTextAt.
            if (!isAscii(bytes)) {
                event.setTextAt(slot.offset, max, QString::fromUtf8(bytes));
                break;
            }
            // ASCII is one byte a character in UTF-8 and in Windows-874 alike.
            const qsizetype length = std::min<qsizetype>(bytes.size(), max);
            event.EventData[slot.offset] = static_cast<std::uint8_t>(length);
            std::memcpy(event.EventData + slot.offset + 1, bytes.data(), size_t(length));
            break;
        }
        }
    }
}

SowStatus eventStatus(const PackedEvent &event, bool boarRecord)
{
    switch (event.EventNum) {
    case SowEventCode::Entry:
    case SowEventCode::ParityStart:
        return SowStatus::Entered;
    case SowEventCode::Service:
        return SowStatus::Served;
    case SowEventCode::PregnancyCheck:
        // A check with count 0 reads as pregnant, any other count as not pregnant.
        return event.count() == 0 ? SowStatus::Pregnant : SowStatus::NotPregnant;
    case SowEventCode::Abortion:
        return SowStatus::Aborted;
    case SowEventCode::Farrowing:
        return SowStatus::Farrowed;
    case SowEventCode::Weaning:
        return SowStatus::Weaned;
    case SowEventCode::NurseChange:
        // Count 0 or more reads as farrowed, a negative count as weaned.
        return event.count() >= 0 ? SowStatus::Farrowed : SowStatus::Weaned;
    case SowEventCode::Culling:
        // Depends on whether the record opened with BoarEntry.
        return boarRecord ? SowStatus::CulledBoar : SowStatus::CulledSow;
    case SowEventCode::BoarEntry:
        return SowStatus::Boar;
    case SowEventCode::EarNumberLost:
        return SowStatus::CulledSow;
    case SowEventCode::HeatNotServed:
        return SowStatus::HeatNotServed;
    case SowEventCode::PseudoPregnancy:
        return SowStatus::PseudoPregnant;
    case SowEventCode::OtherService:
        return SowStatus::OtherService;
    default:
        return SowStatus::None;
    }
}

void applyStatusRule(PackedSow &sow)
{
    const int count = sow.eventCount();
    // An empty history resets status, date and both parities.
    if (count == 0) {
        sow.Status = SowStatus::None;
        sow.Lastevent = 0.0;
        sow.FirstParity = 0;
        sow.LastParity = 0;
        return;
    }

    const SowEventCode first = sow.event(1).EventNum;
    const bool boarRecord = first == SowEventCode::BoarEntry;
    // Numbering starts from the first event's stored parity when it is Entry or ParityStart, else
    // 0. Each Farrowing raises it before storing, so the farrowing carries the new parity. E.g.
    // Entry at 2, Service, Farrowing, Weaning give 2, 2, 3, 3.
    int parity = (first == SowEventCode::Entry || first == SowEventCode::ParityStart)
                     ? sow.event(1).Parity
                     : 0;
    for (int i = 1; i <= count; ++i) {
        PackedEvent &event = sow.event(i);
        if (event.EventNum == SowEventCode::Farrowing)
            ++parity;
        event.Parity = static_cast<std::int16_t>(parity);
    }
    sow.FirstParity = sow.event(1).Parity;
    sow.LastParity = sow.event(count).Parity;

    // The status comes from the last status-bearing event, with checks included.
    const StatusHit last = searchStatus(sow, count, false, boarRecord);
    SowStatus status = last.status;
    double lastEvent = last.date;
    switch (status) {
    case SowStatus::Served: {
        const StatusHit stop = runOfServicesStop(sow, last.position, last.parity, boarRecord);
        // A run of same-parity services that began right after a Farrowed status counts as served
        // in lactation.
        if (stop.status == SowStatus::Farrowed)
            status = SowStatus::ServedInLactation;
        // Lastevent becomes the first mating date of the last service in the run, not the date of
        // the last event.
        lastEvent = lastServiceDate(sow, stop.position, last.position);
        break;
    }
    case SowStatus::Pregnant:
    case SowStatus::NotPregnant: {
        // A check is dated by the run of services before it in the same parity; with none,
        // Lastevent is 0.
        const StatusHit service = searchStatus(sow, last.position - 1, true, boarRecord);
        if (service.position != 0 && service.parity == last.parity &&
            service.status == SowStatus::Served) {
            const StatusHit stop =
                runOfServicesStop(sow, service.position, service.parity, boarRecord);
            lastEvent = lastServiceDate(sow, stop.position, service.position);
        } else {
            lastEvent = 0.0;
        }
        break;
    }
    case SowStatus::Weaned: {
        // A weaning soon after a service of the same parity leaves the sow counted as
        // served.
        const StatusHit service = searchStatus(sow, last.position - 1, true, boarRecord);
        if (service.position != 0 && service.parity == last.parity &&
            service.status == SowStatus::Served && last.date - service.date < 60) {
            status = SowStatus::Served;
            lastEvent = service.date;
        }
        break;
    }
    default:
        break;
    }
    sow.Status = status;
    sow.Lastevent = lastEvent;
}

QString animalKindText(QStringView rectype)
{
    // Only "S" and "B" have labels; any other type gives empty text.
    if (rectype == u"S")
        return QStringLiteral("แม่พันธุ์");
    if (rectype == u"B")
        return QStringLiteral("พ่อพันธุ์");
    return {};
}

QString trackRecTypeText(bool isBoar)
{
    return isBoar ? QStringLiteral("พ่อ") : QStringLiteral("แม่");
}

QString trackEntryTypeText(int entryType)
{
    // Only entry types 6, 7 and 9 have labels; others give empty text.
    switch (entryType) {
    case 6:
        return QStringLiteral("ลบ");
    case 7:
        return QStringLiteral("เพิ่ม");
    case 9:
        return QStringLiteral("แก้");
    default:
        return {};
    }
}

namespace {

// Wide enough for any value the event layouts hold: a 12-character text, a 16-bit number,
// or a weight with fifteen significant digits and an exponent.
constexpr int EventFieldWidth = 24;

} // namespace

db::TableDef sowHeaderTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = QStringLiteral("SH.DB");
    def.fields = {
        makeField(SowHeaderFields::Rectype, T::Alpha, 1),
        makeField(SowHeaderFields::SowID, T::Alpha, 12),
        makeField(SowHeaderFields::Lastevent, T::Date),
        makeField(SowHeaderFields::Status, T::Short),
        makeField(SowHeaderFields::LastEdit, T::Date),
        makeField(SowHeaderFields::BirthDate, T::Date),
        makeField(SowHeaderFields::Breed, T::Alpha, 12),
        makeField(SowHeaderFields::Sire, T::Alpha, 12),
        makeField(SowHeaderFields::Dam, T::Alpha, 12),
        makeField(SowHeaderFields::Origin, T::Alpha, 12),
        makeField(SowHeaderFields::FirstParity, T::Short),
        makeField(SowHeaderFields::LastParity, T::Short),
        makeField(SowHeaderFields::AltID, T::Alpha, 12),
        makeField(SowHeaderFields::SowRef, T::AutoInc),
    };
    // These indexes pick Lastevent and BirthDate, so reordering the field list moves the formats.
    def.fields[2].displayFormat = QStringLiteral("d mmm ee");
    def.fields[5].displayFormat = QStringLiteral("d mmm ee");
    // The first two fields, Rectype and SowID, form the key, matching the primary index.
    def.keyFieldCount = 2;
    def.indexes = {
        // Lookups of a header by record type and ear number ignore letter case, and the key
        // holds an ear number once per record type whatever its case.
        db::makeIndex(QString(), {SowHeaderFields::Rectype, SowHeaderFields::SowID},
                      db::IndexOption::Primary | db::IndexOption::Unique |
                          db::IndexOption::CaseInsensitive),
        db::makeIndex(SowIndexes::Status, {SowHeaderFields::Status, SowHeaderFields::Lastevent}),
        db::makeIndex(SowIndexes::SowRef, {SowHeaderFields::SowRef}, db::IndexOption::Unique),
    };
    return def;
}

db::TableDef sowEventTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = QStringLiteral("SE.DB");
    def.fields = {
        makeField(SowEventFields::RefNo, T::Long),
        makeField(SowEventFields::RecNo, T::AutoInc),
        makeField(SowEventFields::Parity, T::Short),
        makeField(SowEventFields::EventDate, T::Date),
        makeField(SowEventFields::EventNum, T::Short),
        makeField(SowEventFields::F1, T::Alpha, EventFieldWidth),
        makeField(SowEventFields::F2, T::Alpha, EventFieldWidth),
        makeField(SowEventFields::F3, T::Alpha, EventFieldWidth),
        makeField(SowEventFields::F4, T::Alpha, EventFieldWidth),
    };
    // No key fields; StandardInd gives the row order.
    def.keyFieldCount = 0;
    def.indexes = {
        // RecNo after RefNo: rewriting a row in place never moves it among its animal's
        // events. Covering: events are appended day by day across the herd, and the report
        // walks read them animal by animal.
        db::makeIndex(QStringLiteral("StandardInd"), {SowEventFields::RefNo, SowEventFields::RecNo},
                      db::IndexOption::Covering),
        db::makeIndex(SowIndexes::EventBoar, {SowEventFields::EventNum, SowEventFields::F1},
                      db::IndexOption::CaseInsensitive),
    };
    return def;
}

db::TableDef eventTitleTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = QStringLiteral("KtTitle.DB");
    def.fields = {
        makeField(EventTitleFields::EventNum, T::Short),
        makeField(EventTitleFields::LineNo, T::Short),
        makeField(EventTitleFields::ShortTitle, T::Alpha, 12),
        makeField(EventTitleFields::LongTitle, T::Alpha, 80),
    };
    // EventNum and LineNo form the key, and the unique index holds one title per line of each
    // event.
    def.keyFieldCount = 2;
    def.indexes = {
        db::makeIndex(QStringLiteral("EventNumLineNoInd"),
                      {EventTitleFields::EventNum, EventTitleFields::LineNo},
                      db::IndexOption::Unique),
    };
    return def;
}

db::TableDef trackTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = QStringLiteral("Track.DB");
    def.fields = {
        makeField(TrackFields::TrackNo, T::AutoInc, 0, QStringLiteral("อ้างอิง")),
        makeField(TrackFields::Uname, T::Alpha, 12, QStringLiteral("ยูนิต")),
        makeField(TrackFields::RecType, T::Alpha, 3, QStringLiteral("ชนิด")),
        makeField(TrackFields::PigID, T::Alpha, 12, QStringLiteral("เบอร์หู")),
        makeField(TrackFields::EventDate, T::Date, 0, QStringLiteral("วันเหตุการณ์")),
        makeField(TrackFields::EventName, T::Alpha, 40, QStringLiteral("เหตุการณ์")),
        makeField(TrackFields::RecDate, T::Date, 0, QStringLiteral("วันบันทึก")),
        makeField(TrackFields::EntryType, T::Alpha, 5, QStringLiteral("ลักษณะ")),
    };
    // TrackNo alone is the key.
    def.keyFieldCount = 1;
    // The changes in the order they were made.
    def.indexes = {db::makeIndex(QStringLiteral("StandardInd"), {TrackFields::TrackNo})};
    return def;
}

// Templates in the program folder; the header and event tables per unit.
const db::SchemaRegistrar registrar{{.define = sowHeaderTableDef, .perUnit = true},
                                    {.define = sowEventTableDef, .perUnit = true},
                                    {.define = eventTitleTableDef},
                                    {.define = trackTableDef}};

} // namespace farmdata
