/*
 * Drives the sow and boar event entry screen. SowEntryLogic holds one animal (m_held), loaded by
 * ear number, and builds one event (EntryEvent) row by row: command, ear number, date, event code,
 * then value rows. Only the event code decides how a value row is read and where in EventData it
 * is stored. An add, an edit (TakeEvent, then SaveEntry) or a delete runs through writeChange in
 * one transaction; on failure the held copy is restored from a snapshot taken before the change.
 * m_storedHeader records the header as last loaded or written, so that ReleaseHeldSow writes the
 * header only when it changed. The free functions read signed counts, strip control characters,
 * look up headers and add new records.
 */
#include "sowentry/sowentrylogic.h"

#include "core/messages.h"
#include "core/scanunit.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "db/transaction.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowdata.h"
#include "sowentry/eventrules.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <map>

namespace hervold {

namespace {

using farmdata::SowEventCode;
using C = farmdata::SowEventCode;

// The key code of Esc. ReadEarRow treats it like F5: the held animal is kept.
constexpr quint16 EscKey = 27;

// Counts the boxes shown while it lives, passing everything on to the service that was in
// force: tells a caller whether a check it ran refused the text.
class BoxWatch final : public core::MessageService {
public:
    // Members are initialised in declaration order. m_scope is declared last, so m_inner takes the
    // service in force before the scope puts this watch in its place.
    BoxWatch() : m_inner(core::messages()), m_scope(*this) {}
    bool shown() const { return m_count > 0; }

    void beep(core::Beep kind) override { m_inner.beep(kind); }
    // Only message boxes are counted. A check that only beeps, or that opens a pick list, still
    // counts as accepted.
    core::Answer message(const core::ShownMessage &message) override
    {
        ++m_count;
        return m_inner.message(message);
    }
    std::unique_ptr<core::WaitBox> createWaitBox() override { return m_inner.createWaitBox(); }
    QString pickList(const core::PickRequest &request) override
    {
        return m_inner.pickList(request);
    }
    std::unique_ptr<core::ProgressWindow> createProgressWindow() override
    {
        return m_inner.createProgressWindow();
    }

private:
    core::MessageService &m_inner;
    int m_count = 0;
    core::ScopedMessageService m_scope;
};

// Value rows that cannot stay empty: the code picker insists on them.
bool rowRequired(int code, int row)
{
    // MissingRow tests these rows against m_filledRows. ShowEvent marks every row filled, so a
    // stored event on display never trips them.
    return (code == int(C::PigletDeaths) && row == 5) || (code == int(C::Disease) && row == 4);
}

// Values a code starts with, so that a value row the user passes by holds what an empty
// row gives.
void setDefaults(PackedEvent &event)
{
    // EventData is cleared first, so bytes written under the previous code cannot leak into fields
    // the new code reads differently. Parity lies outside EventData and changes only for the two
    // codes that set it.
    std::memset(event.EventData, 0, sizeof event.EventData);
    switch (event.EventNum) {
    case C::BodyWeight:
        event.setDoubleAt(0, 120.0);
        break;
    case C::PigletDeaths:
        event.setInt16At(0, 1);
        break;
    case C::ParityStart:
        event.Parity = 1;
        break;
    case C::Entry:
        event.Parity = 0;
        break;
    default:
        break;
    }
}

// A function-local static built once on first use. answerRules uses it when the context carries no
// HerdParams.
const farmdata::HerdParams &noParams()
{
    static const farmdata::HerdParams params{};
    return params;
}

// Example: prefix "+ ", recNo 57 and ear "A12" give "+ 57; A12; " followed by the event line.
QString changeLine(const QString &prefix, qint32 recNo, const QString &earNo, const QString &line)
{
    return prefix + QString::number(recNo) + QStringLiteral("; ") + earNo + QStringLiteral("; ") +
           line;
}

} // namespace

// Returns the code's highest row. A code that falls to the default stops at the event row, so
// LastRow-style loops over value rows run no times.
int RowsByEventCode(int code)
{
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 22:
    case 26:
        return 4;
    case 4:
        return 7;
    case 6:
    case 8:
    case 12:
    case 20:
    case 25:
        return 5;
    case 13:
        return 6;
    default:
        return EntryRow::Event; // 11, 19, 21, 23, 24 and codes without value rows
    }
}

SignedCount ReadSignedCount(const QString &text, const QString &outWord, const QString &inWord)
{
    using ScanUnit::TokenKind;
    // ScanToken positions are 1-based, so the rest of the text is later taken with mid(position -
    // 1).
    int position = 1;
    QString token;
    TokenKind kind = TokenKind::End;
    ScanUnit::ScanToken(ScanUnit::ScanConfig::Option, text, position, token, kind);
    int sign = 1;
    // Only a leading + or - is taken as a sign. Any other operator token fails the integer test
    // below and gives a result that is not ok.
    if (kind == TokenKind::Operator &&
        (token == QLatin1String("+") || token == QLatin1String("-"))) {
        sign = token == QLatin1String("-") ? -1 : 1;
        ScanUnit::ScanToken(ScanUnit::ScanConfig::Option, text, position, token, kind);
    }
    if (kind != TokenKind::Integer)
        return {};
    bool read = false;
    const long long magnitude = token.toLongLong(&read);
    // The limit is checked on the magnitude before the sign is applied, so "-32768" is refused and
    // the range is -32767 to 32767.
    if (!read || magnitude > std::numeric_limits<qint16>::max())
        return {};
    int value = sign * int(magnitude);
    const QString word = text.mid(position - 1).trimmed();
    // The word after the number, trimmed, decides the direction. A word contained in outWord makes
    // the count negative, one contained in inWord makes it positive, and outWord is tested first.
    // contains() is a substring test, so a part of the word matches too. Example: "3" followed by
    // a part of outWord gives -3. With no word, or an unknown word, the typed sign stands.
    if (!word.isEmpty()) {
        if (outWord.contains(word) && value > 0)
            value = -value;
        else if (inWord.contains(word) && value < 0)
            value = -value;
    }
    return {true, value};
}

// Removes every character of category Other_Control, such as tab or newline. Returns true when
// anything was removed.
bool StripControlCharacters(QString &text)
{
    const qsizetype before = text.size();
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text.size() != before;
}

// --- Construction and state ------------------------------------------------------------------

SowEntryLogic::SowEntryLogic(farmdata::TSowData &data, LibraryContext &ctx)
    : m_data(data), m_ctx(ctx), m_held(std::make_unique<PackedSow>()),
      m_titles(std::make_unique<TitleBlock>())
{
    // The blocks were just allocated; this zeroes them and sets every state field to its empty
    // value.
    InitVariables();
}

SowEntryLogic::~SowEntryLogic() = default;

bool SowEntryLogic::IsBoarKind() const
{
    // RecordKind 1 marks boar records; OpenUnit sets it for a boar unit.
    return m_ctx.sow.RecordKind == 1;
}

void SowEntryLogic::InitVariables()
{
    CurrentEarNo.clear();
    m_storedHeader.clear();
    // Zeroing the animal also sets EditFlag to 0, so ReleaseHeldSow will not write or unlock a
    // cleared record.
    std::memset(static_cast<void *>(m_held.get()), 0, sizeof(PackedSow));
    std::memset(static_cast<void *>(m_titles.get()), 0, sizeof(TitleBlock));
    EntryEvent = PackedEvent{};
    m_taken = PackedEvent{};
    m_takenPlace = 0;
    // m_code -1 means no event code is chosen. loadTitles, ReadValueRow and MissingRow all test
    // for it.
    m_code = -1;
    m_filledRows = 0;
}

bool SowEntryLogic::IsRecordStart(SowEventCode code)
{
    return code == C::Entry || code == C::BoarEntry || code == C::ParityStart;
}

// --- The held animal -------------------------------------------------------------------------

int SowEntryLogic::GetSowData()
{
    // Cleared first, so a failed load leaves nothing of the previous animal. Both tables are
    // refreshed so that LoadSow sees rows written by others.
    std::memset(static_cast<void *>(m_held.get()), 0, sizeof(PackedSow));
    try {
        for (db::Table *table : {&m_data.HeadTB(), &m_data.EventTB()})
            if (table->isOpen())
                table->refresh();
        if (m_data.LoadSow(CurrentEarNo, true, *m_held) == 0) {
            // The loaded header counts as stored, so releasing an animal that was only looked at
            // writes nothing.
            noteHeaderStored();
            return 0;
        }
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
        // After a database error EditFlag is dropped, so ReleaseHeldSow does not try to give back
        // a lock.
        m_held->EditFlag = 0;
    }
    // Reached both when LoadSow returns non-zero and after a database error, so an error shows two
    // boxes. The result is -1.
    core::ErrorBox(farmdata::LoadSowFailedText);
    return -1;
}

void SowEntryLogic::ReleaseHeldSow()
{
    // Also an animal without events gives its lock back: kept, nobody else could change it
    // until this screen closes.
    if (CurrentEarNo.isEmpty() || m_held->EditFlag != 1)
        return;
    try {
        // Every change wrote the header with it; one only looked at is not written again
        // (nor stamped as edited), its lock is just given back.
        if (headerStored()) {
            if (locateHeld())
                ZqUtil::UnlockCurrentRecord(m_data.HeadTB());
        } else {
            m_data.PutHeader(m_held->SowID.text(), true, *m_held);
        }
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    m_held->EditFlag = 0;
}

// The header fields of the held animal (what PutHeader writes), as bytes.
static QByteArray headerImage(const PackedSow &sow)
{
    // The comparison is byte by byte over everything before EditFlag. It therefore depends on the
    // header fields lying ahead of EditFlag in PackedSow.
    return QByteArray(reinterpret_cast<const char *>(&sow), offsetof(PackedSow, EditFlag));
}

void SowEntryLogic::noteHeaderStored()
{
    m_storedHeader = headerImage(*m_held);
}

bool SowEntryLogic::headerStored() const
{
    return m_storedHeader == headerImage(*m_held);
}

// Moves the head table to the held animal's header, matched case-insensitively on type letter and
// ear number. Returns false when the table is closed. HeldByOther and ReleaseHeldSow then use the
// record it lands on.
bool SowEntryLogic::locateHeld()
{
    db::Table &head = m_data.HeadTB();
    if (!head.isOpen())
        return false;
    const QString letter = farmdata::recordTypeLetter(m_ctx.sow.RecordKind);
    return head.locate(farmdata::SowHeaderFields::Rectype + QLatin1Char(';') +
                           farmdata::SowHeaderFields::SowID,
                       {letter, CurrentEarNo}, db::LocateOption::CaseInsensitive);
}

bool SowEntryLogic::HeldByOther()
{
    return Held() && locateHeld() && m_data.HeadTB().recordLockedElsewhere();
}

bool SowEntryLogic::ReloadWhenFree()
{
    // Acts only for a loaded animal that cannot be edited. An empty Rectype means no header was
    // loaded. Returns true once the other lock is gone and the animal has been reloaded.
    if (!Held() || CanEdit() || m_held->Rectype.text().trimmed().isEmpty())
        return false;
    // A header that is gone (the ear-number tool) is not looked for every 3 seconds.
    if (!locateHeld() || m_data.HeadTB().recordLockedElsewhere())
        return false;
    GetSowData();
    return true;
}

SowEntryLogic::UnitOpen SowEntryLogic::OpenUnit(const QString &name)
{
    // The animal of the old unit gives its lock back before the unit changes. The typed name is
    // kept even when the unit is not found.
    ReleaseHeldSow();
    m_ctx.sow.SowUnitName = name;
    db::Table &units = m_data.UnitTB();
    if (!units.isOpen() || !units.locate(farmdata::UnitNameFields::UnitName, {name},
                                         db::LocateOption::CaseInsensitive))
        return UnitOpen::NotFound;
    m_data.CloseSowFile();
    const int type = units.fieldByName(farmdata::UnitNameFields::UnitType).asInteger();
    // Replaced by the stored spelling, since the lookup ignored case.
    m_ctx.sow.SowUnitName = units.fieldByName(farmdata::UnitNameFields::UnitName).asString();
    m_ctx.sow.SowUnitType = qint16(type);
    // A unit of any other type keeps the RecordKind it had.
    if (type == int(farmdata::UnitType::Boar))
        m_ctx.sow.RecordKind = 1;
    else if (farmdata::isBreedingUnitType(type))
        m_ctx.sow.RecordKind = 0;
    InitVariables();
    return m_data.OpenSowFile() == 0 ? UnitOpen::Opened : UnitOpen::Failed;
}

QString SowEntryLogic::EventLine(const PackedEvent &event)
{
    QString line;
    m_data.MakeEventLine(event, line);
    return line;
}

QStringList SowEntryLogic::EventLines()
{
    QStringList lines;
    // Events are numbered from 1 to eventCount().
    for (int k = 1; k <= m_held->eventCount(); ++k)
        lines << EventLine(m_held->event(k));
    return lines;
}

// --- Rows --------------------------------------------------------------------------------------

void SowEntryLogic::loadTitles()
{
    // With no code, the titles of code 0 are fetched and then wiped, so LineCount is 0 and every
    // title reads empty.
    m_data.GetTitle(qint16(m_code < 0 ? 0 : m_code), *m_titles);
    if (m_code < 0)
        std::memset(static_cast<void *>(m_titles.get()), 0, sizeof(TitleBlock));
}

QString SowEntryLogic::ShortTitle(int row) const
{
    // Example: the third value row reads ShortTitles[2], but only when LineCount is above 2;
    // otherwise the title is empty.
    const int line = row - EntryRow::FirstValue;
    return line >= 0 && line < m_titles->LineCount ? m_titles->ShortTitles[line].text() : QString();
}

QString SowEntryLogic::LongTitle(int row) const
{
    const int line = row - EntryRow::FirstValue;
    return line >= 0 && line < m_titles->LineCount ? m_titles->LongTitles[line].text() : QString();
}

bool SowEntryLogic::pickCode(qint16 group, bool allowEmpty, QString &text, qint16 &code,
                             quint16 &key)
{
    // GetCode sets the text, the code and the key pressed. An empty text always ends as code 0.
    // The result is false only when a choice was required and none was made.
    m_data.GetCode(PickerTop, PickerLeft, allowEmpty, group, text, code, key);
    if (text.isEmpty())
        code = 0;
    return allowEmpty || !text.isEmpty();
}

qint16 SowEntryLogic::ReadCommandRow(QString &text, quint16 &key)
{
    qint16 code = 0;
    // The pickCode result is not used here; an empty choice returns 0.
    pickCode(farmdata::CodeGroup::EntryCommands, false, text, code, key);
    return code;
}

SowEntryLogic::EarResult SowEntryLogic::ReadEarRow(QString &text, quint16 &key)
{
    if (text.size() > 12) {
        // Cut, it could name another animal.
        core::ErrorBox(EntryText::EarNumberTooLong);
        // The row falls back to the ear number already held.
        text = CurrentEarNo;
        return EarResult::Refused;
    }
    qint32 sowRef = 0;
    m_data.GetPigID(PickerTop, PickerLeft, true, m_ctx.sow.RecordKind, text, sowRef, key);
    if (text.isEmpty() || key == farmdata::EntryKey::F5 || key == EscKey)
        return EarResult::Unchanged;
    // Picking the held ear number again, in any case, keeps the animal, its lock and its
    // stored-header state.
    if (Held() && text.compare(CurrentEarNo, Qt::CaseInsensitive) == 0)
        return EarResult::Unchanged;
    ReleaseHeldSow();
    CurrentEarNo = text;
    // Taken is returned even when the load fails; GetSowData has already shown the error.
    GetSowData();
    return EarResult::Taken;
}

bool SowEntryLogic::ReadDateRow(QString &text)
{
    BoxWatch watch;
    double date = EntryEvent.EventDate;
    const double today = m_ctx.global.today;
    // Nothing on or before the last day that is no date can be an event's date.
    ZqDate::ValidateDateText(text, date, false, ZqDate::NoDate + 1, today, today);
    EntryEvent.EventDate = date;
    // ValidateDateText refuses by showing a box, so a box seen by the watch means the text was
    // refused.
    return !watch.shown();
}

bool SowEntryLogic::ReadEventRow(QString &text, quint16 &key, bool &codeChanged)
{
    codeChanged = false;
    const qint16 group =
        IsBoarKind() ? farmdata::CodeGroup::BoarEvents : farmdata::CodeGroup::SowEvents;
    // The current code is offered as the picker's starting choice.
    qint16 code = qint16(m_code < 0 ? 0 : m_code);
    if (!pickCode(group, false, text, code, key)) {
        // Nothing chosen: the row keeps the event it had.
        if (m_code >= 0)
            text = RowTextsOfEntry().value(EntryRow::Event);
        return false;
    }
    // Picking the same code keeps the values already entered.
    if (code == m_code)
        return true;
    codeChanged = true;
    m_code = code;
    // EventNum holds 8 bits, hence the quint8 step.
    EntryEvent.EventNum = static_cast<SowEventCode>(quint8(code));
    setDefaults(EntryEvent);
    m_filledRows = 0;
    loadTitles();
    return true;
}

bool SowEntryLogic::ReadValueRow(int row, QString &text, quint16 &key)
{
    // Rows outside the value rows, or any row with no code chosen, are accepted and store nothing.
    if (m_code < 0 || row < EntryRow::FirstValue || row > LastRow())
        return true;
    BoxWatch watch;
    PackedEvent &e = EntryEvent;
    const int slot = row - EntryRow::FirstValue;
    bool accepted = true;
    // Each helper reads the stored value at a byte offset in EventData, lets the validator change
    // it within [min, max] (with `empty` used for an empty text), and writes it back. Only coded
    // can set accepted to false: a required pick left empty.
    auto whole = [&](int offset, qint16 min, qint16 max, qint16 empty) {
        qint16 value = e.int16At(offset);
        ZqUtil::ValidateSmallIntText(text, min, max, value, empty, false);
        e.setInt16At(offset, value);
    };
    auto decimal = [&](int offset, double min, double max, double empty) {
        double value = e.doubleAt(offset);
        ZqUtil::ValidateFloatText(text, 1, value, min, max, empty, false);
        e.setDoubleAt(offset, value);
    };
    auto coded = [&](int offset, qint16 group, bool allowEmpty) {
        qint16 value = e.int16At(offset);
        accepted = pickCode(group, allowEmpty, text, value, key);
        e.setInt16At(offset, value);
    };
    // A count that cannot be read beeps, warns and stores 0. The row text is then rebuilt from the
    // stored value, so the row shows what was kept. The warning box makes the row refused.
    auto signedCount = [&](const QString &outWord, const QString &inWord) {
        const SignedCount count = ReadSignedCount(text, outWord, inWord);
        if (!count.ok) {
            core::messages().beep(core::Beep::Default);
            core::WarningBox(EntryText::CountNotWhole);
        }
        e.setInt16At(0, qint16(count.ok ? count.value : 0));
        text = RowTextsOfEntry().value(row);
    };
    switch (m_code) {
    case 0:
        e.setTextAt(0, 12, text.left(12));
        e.Parity = 0;
        text = text.left(12);
        break;
    case 2:
        coded(0, farmdata::CodeGroup::CheckResults, true);
        break;
    case 4:
        // Rows up to 6 are 16-bit values at twice their slot: the second value row sits at offset
        // 2. The last row is a double at offset 6.
        if (row <= 6)
            whole(slot * 2, 0, 40, 0);
        else
            decimal(6, 0, 40, 0.0);
        break;
    case 5:
        signedCount(EntryText::OutWordFostering, EntryText::InWordFostering);
        break;
    case 7:
        signedCount(EntryText::OutWordNursing, EntryText::InWordNursing);
        break;
    case 6:
    // Row 4 is a whole number from 1 to 35. Every other row is a double from 1 to 200 at offset 2.
    case 20:
        if (row == 4)
            whole(0, 1, 35, 0);
        else
            decimal(2, 1, 200, 0.0);
        break;
    case 8:
        // Row 4 takes a culling kind and later rows take a cause, each 16-bit at twice its slot.
        // Both may stay empty.
        coded(slot * 2,
              row == 4 ? farmdata::CodeGroup::CullingKinds : farmdata::CodeGroup::CullingCauses,
              true);
        break;
    case 9:
        decimal(0, 80, 200, 120.0);
        break;
    case 12:
        // An empty count gives 1. The cause row must be picked.
        if (row == 4)
            whole(0, 1, 35, 1);
        else
            coded(2, farmdata::CodeGroup::PigletDeathCauses, false);
        break;
    case 13:
        // Four-character texts spaced 5 bytes apart: slot 2 starts at offset 10.
        text = text.left(4);
        e.setTextAt(slot * 5, 4, text);
        break;
    case 15: {
        // This code's value is the event's Parity, not EventData. It runs from 0 to 20, and an
        // empty text gives 1.
        qint16 parity = e.Parity;
        ZqUtil::ValidateSmallIntText(text, 0, 20, parity, 1, false);
        e.Parity = parity;
        break;
    }
    case 25:
        // Row 4 takes an optional treatment kind. The other row takes a 12-character text at
        // offset 2.
        if (row == 4) {
            coded(0, farmdata::CodeGroup::TreatmentKinds, true);
        } else {
            text = text.left(12);
            e.setTextAt(2, 12, text);
        }
        break;
    case 26:
        coded(0, farmdata::CodeGroup::Diseases, false);
        break;
    default:
        // One free text: a boar's ear number, a note, a litter or group name.
        text = text.left(12);
        e.setTextAt(0, 12, text);
        break;
    }
    // One bit per row number. A row counts as filled only when accepted with text.
    if (accepted && !text.isEmpty())
        m_filledRows |= 1u << row;
    return accepted && !watch.shown();
}

QStringList SowEntryLogic::RowTextsOfEntry()
{
    QStringList texts;
    m_data.MakeFieldDisplay(texts, EntryEvent);
    // The first two texts are blanked, so indexing them requires MakeFieldDisplay to return at
    // least two.
    texts[0].clear();
    texts[1].clear();
    return texts;
}

void SowEntryLogic::ClearEntry()
{
    EntryEvent = PackedEvent{};
    m_code = -1;
    m_filledRows = 0;
    loadTitles();
}

void SowEntryLogic::ShowEvent(const PackedEvent &event)
{
    EntryEvent = event;
    m_code = int(event.EventNum);
    loadTitles();
    // Every bit set: a stored event on display has no missing row.
    m_filledRows = ~0u;
}

int SowEntryLogic::MissingRow() const
{
    // The date comes first, then the code, then the required value rows in order. The negated `>`
    // also catches a NaN date.
    if (!(EntryEvent.EventDate > ZqDate::NoDate))
        return EntryRow::Date;
    if (m_code < 0)
        return EntryRow::Event;
    for (int row = EntryRow::FirstValue; row <= LastRow(); ++row)
        if (rowRequired(m_code, row) && !(m_filledRows & (1u << row)))
            return row;
    return 0;
}

QString SowEntryLogic::RowCaption(int row) const
{
    switch (row) {
    case EntryRow::Command:
        return QStringLiteral("คำสั่ง");
    case EntryRow::EarNumber:
        return QStringLiteral("เบอร์หู");
    case EntryRow::Date:
        return QStringLiteral("วันที่");
    case EntryRow::Event:
        return QStringLiteral("เหตุการณ์");
    default:
        return ShortTitle(row);
    }
}

// --- Changes -----------------------------------------------------------------------------------

bool SowEntryLogic::answerRules(int place, QString &note)
{
    const farmdata::HerdParams &params = m_ctx.params ? *m_ctx.params : noParams();
    const EventRules::RuleAnswer answer =
        EventRules::CheckConsistency(*m_held, EntryEvent, place, params);
    // A question goes on only on Yes. A refusal stops the change. Any other level goes on and
    // hands its text back as the note.
    switch (answer.Level) {
    case EventRules::Level::Question:
        core::messages().beep(core::Beep::Question);
        return core::ConfirmBox(answer.Text) == core::Answer::Yes;
    case EventRules::Level::Refusal:
        core::ErrorBox(answer.Text);
        return false;
    default:
        note = answer.Text;
        return true;
    }
}

// The one write of a change to the held animal: its header, the event rows, every stored
// parity the change moved, and the change list row. An event that keeps the stored order
// (added after the last one, or edited in its place) is written alone; otherwise the rows
// are rewritten in order, since the stored order is the order of the events.
int SowEntryLogic::writeChange(const PackedSow &before, int place, bool inPlace, qint16 trackType,
                               const PackedEvent *removed)
{
    PackedSow &held = *m_held;
    const QString id = held.SowID.text();
    // All of it lands, or none: a failure part way (or an exception) rolls back what was
    // written before it.
    db::Transaction change;
    // Each failed write returns before commit(), so the uncommitted transaction drops what was
    // written before it.
    if (m_data.PutHeader(id, false, held) != 0)
        return -1;
    if (removed) {
        if (m_data.DeleteOneEvent(held, removed->RecNo) != 0)
            return -1;
    } else if (inPlace) {
        if (m_data.PutOneEvent(held, held.event(place)) != 0)
            return -1;
    } else {
        if (m_data.PutEvent(held) != 0)
            return -1;
    }
    // Only the single-row paths need this. PutEvent has already rewritten every row.
    if (removed || inPlace) {
        // The parities the status rule gave the other events, where they differ from the
        // stored ones: a farrowing added, removed, changed to another code or moved.
        std::map<qint32, qint16> stored;
        for (int k = 1; k <= before.eventCount(); ++k)
            stored[before.event(k).RecNo] = before.event(k).Parity;
        // Finds the first event, other than the one at `place`, whose stored parity differs from
        // the one SetStatus gave it. Example: if the event with RecNo 11 sits at place 3 and moved
        // from parity 1 to 2, `from` is 3 and the parities are rearranged from there. New events
        // are not in `stored` and are skipped.
        int from = 0;
        for (int k = 1; k <= held.eventCount() && from == 0; ++k) {
            const PackedEvent &event = held.event(k);
            const auto it = stored.find(event.RecNo);
            if (k != place && it != stored.end() && it->second != event.Parity)
                from = k;
        }
        if (from > 0 && m_data.ArrangeParity(held, from, quint8(C::Farrowing)) != 0)
            return -1;
    }
    // A delete tracks the removed event. An add or edit tracks the event now at `place`.
    const PackedEvent &tracked = removed ? *removed : held.event(place);
    if (m_data.PutTrackFile(IsBoarKind(), CurrentEarNo, tracked, trackType) != 0)
        return -1;
    change.commit();
    // Only after commit() does the held header count as stored.
    noteHeaderStored();
    return 0;
}

ChangeOutcome SowEntryLogic::SaveEntry()
{
    using R = ChangeOutcome::Result;
    ChangeOutcome out;
    // Returns a default-initialised outcome when no editable animal is held.
    if (!Held() || !CanEdit())
        return out;
    if (const int row = MissingRow()) {
        core::ErrorBox(EntryText::FillRow + RowCaption(row) + EntryText::FillRowEnd);
        out.result = R::Incomplete;
        out.missingRow = row;
        return out;
    }
    const bool editing = HasTakenEvent();
    // Every exit runs through this. Unless the change was Done, a taken event goes back to the
    // held animal. The taken state and EntryEvent.RecNo are cleared, so the next save adds a new
    // event instead of editing.
    auto finish = [this, editing, &out](R result) {
        if (editing && result != R::Done)
            PutBackTaken();
        m_taken = PackedEvent{};
        m_takenPlace = 0;
        EntryEvent.RecNo = 0;
        out.result = result;
        return out;
    };
    const int place = EventRules::FindPlace(*m_held, EntryEvent.EventDate);
    if (!answerRules(place, out.note))
        return finish(R::Refused);

    // The snapshot serves both the rollback and writeChange's parity comparison. It is taken after
    // TakeEvent, so it lacks the taken event; finish puts that back.
    const auto before = std::make_unique<PackedSow>(*m_held);
    PackedEvent event = EntryEvent;
    // An edit keeps the taken row's RecNo, so that row is rewritten; 0 marks a new event.
    event.RecNo = editing ? m_taken.RecNo : 0;
    if (m_held->insertEvent(place, event) != farmdata::EventAdd::Added) {
        core::ErrorBox(farmdata::eventRecordFullText());
        return finish(R::Refused);
    }
    EventRules::SetStatus(*m_held);
    // Example: with 5 events before, a new event placed at 6 is written alone. An edit is written
    // alone only when it lands where it was taken from.
    const bool inPlace = editing ? place == m_takenPlace : place == before->eventCount() + 1;
    int written = -1;
    try {
        written = writeChange(*before, place, inPlace,
                              editing ? farmdata::TrackEntry::Changed : farmdata::TrackEntry::Added,
                              nullptr);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    if (written != 0) {
        *m_held = *before;
        return finish(R::Failed);
    }
    // Read after the write, so it carries the RecNo the store gave it.
    const PackedEvent &saved = m_held->event(place);
    EntryEvent = saved;
    out.place = place;
    out.recNo = saved.RecNo;
    out.changeLine = changeLine(editing ? QStringLiteral("= ") : QStringLiteral("+ "), saved.RecNo,
                                CurrentEarNo, EventLine(saved));
    return finish(R::Done);
}

bool SowEntryLogic::TakeEvent(int k)
{
    // Only one event can be taken at a time. It leaves the held animal and fills the entry rows
    // until SaveEntry writes it or PutBackTaken restores it.
    if (m_takenPlace > 0 || k < 1 || k > m_held->eventCount())
        return false;
    m_taken = m_held->event(k);
    m_takenPlace = k;
    m_held->removeEvent(k);
    ShowEvent(m_taken);
    return true;
}

int SowEntryLogic::PutBackTaken()
{
    if (m_takenPlace <= 0)
        return 0;
    // Where it was: the order of its date's events stays the stored one.
    const int place = std::min(m_takenPlace, m_held->eventCount() + 1);
    m_held->insertEvent(place, m_taken);
    m_taken = PackedEvent{};
    m_takenPlace = 0;
    return place;
}

ChangeOutcome SowEntryLogic::DeleteEvent(int k)
{
    using R = ChangeOutcome::Result;
    ChangeOutcome out;
    if (!Held() || !CanEdit() || k < 1 || k > m_held->eventCount())
        return out;
    const PackedEvent removed = m_held->event(k);
    // Events that start a record cannot be deleted one by one; the message points to deleting the
    // animal's whole history instead.
    if (IsRecordStart(removed.EventNum)) {
        core::InfoBox(QStringLiteral("ให้ใช้ฟังชั่นลบประวัติสุกรแทนครับ !"));
        out.result = R::Refused;
        return out;
    }
    const auto before = std::make_unique<PackedSow>(*m_held);
    m_held->removeEvent(k);
    EventRules::SetStatus(*m_held);
    int written = -1;
    try {
        // Place 0 means no event is skipped in the parity comparison; the removed event selects
        // the single-row delete.
        written = writeChange(*before, 0, false, farmdata::TrackEntry::Deleted, &removed);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    if (written != 0) {
        *m_held = *before;
        out.result = R::Failed;
        return out;
    }
    PackedEvent shown = removed;
    // The removed event stays in the rows, no longer tied to its deleted row.
    shown.RecNo = 0;
    ShowEvent(shown);
    out.result = R::Done;
    out.place = k;
    out.recNo = removed.RecNo;
    out.changeLine =
        changeLine(QStringLiteral("- "), removed.RecNo, CurrentEarNo, EventLine(removed));
    return out;
}

bool SowEntryLogic::WriteHeader(const PackedSow &edited)
{
    if (!Held() || !CanEdit())
        return false;
    const auto before = std::make_unique<PackedSow>(*m_held);
    *m_held = edited;
    // EditFlag is kept at 1 whatever the edited copy holds, so the held animal stays held for
    // editing.
    m_held->EditFlag = 1;
    int written = -1;
    try {
        db::Transaction change; // the header and the origin of its first event together
        written = m_data.PutHeader(m_held->SowID.text(), false, *m_held);
        if (written == 0 && m_held->eventCount() > 0)
            written = m_data.PutOneEvent(*m_held, m_held->event(1));
        if (written == 0)
            change.commit();
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
        written = -1;
    }
    if (written != 0) {
        *m_held = *before;
        return false;
    }
    noteHeaderStored();
    return true;
}

// --- New records --------------------------------------------------------------------------------

bool HeaderExists(farmdata::TSowData &data, quint8 kind, const QString &earNo)
{
    db::Table &head = data.HeadTB();
    // With the table closed the header cannot be looked for, and false is returned.
    if (!head.isOpen())
        return false;
    return head.locate(
        farmdata::SowHeaderFields::Rectype + QLatin1Char(';') + farmdata::SowHeaderFields::SowID,
        {farmdata::recordTypeLetter(kind), earNo.left(12)}, db::LocateOption::CaseInsensitive);
}

int AddNewRecord(farmdata::TSowData &data, PackedSow &header, PackedEvent &event)
{
    const QString id = header.SowID.text();
    // A new header starts with no SowRef and no events.
    header.SowRef = 0;
    header.EventCount = 0;
    try {
        // A header without its first event is no record: both land or neither.
        db::Transaction change;
        // The lock is taken with the header, so that the first event can be written under it.
        if (data.AddHeader(id, true, header) != 0)
            return -1;
        // PutOneEvent adds the event to the header, and the second PutHeader stores that result.
        if (data.PutOneEvent(header, event) == 0 && data.PutHeader(id, true, header) == 0) {
            change.commit();
            return 0;
        }
        // Deleted inside the change, so that the new header's lock is given back with it.
        data.DeleteSow(header);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    // RecNo is cleared, so a retry adds the event afresh.
    event.RecNo = 0;
    return -1;
}

} // namespace hervold
