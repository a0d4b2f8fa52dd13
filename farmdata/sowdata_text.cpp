// The entry routines that turn typed text into a code or an ear number, the event titles
// and the display texts of events.

#include "farmdata/sowdata.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/storage.h"
#include "farmdata/codebook.h"
#include "farmdata/sowdata_fields.h"

#include <algorithm>
#include <cstring>

namespace farmdata {

namespace {

// How typed text settles against the rows of a table in its index order.
enum class Settle { Unchanged, Taken, Pick };

// Puts the table back in order however the settling ends: the filter for the duration
// removed, the cursor back where it was when asked.
class FilterScope {
public:
    // A bookmark is taken only when asked and when the table has rows; otherwise m_mark stays -1
    // and the position is not restored. On exit the filter text becomes empty, while the filtered
    // flag goes back to what it was.
    FilterScope(db::Table &table, const QString &filter, bool restorePosition)
        : m_table(table), m_wasFiltered(table.filtered())
    {
        if (restorePosition && !table.isEmpty())
            m_mark = table.bookmark();
        table.setFilter(filter);
        table.setFiltered(true);
    }
    ~FilterScope()
    {
        try {
            m_table.setFilter(QString());
            m_table.setFiltered(m_wasFiltered);
            if (m_mark >= 0 && m_table.bookmarkValid(m_mark))
                m_table.gotoBookmark(m_mark);
        } catch (const db::DbError &) {
            // The table is left unfiltered; there is nothing better to do in a destructor.
        }
    }
    FilterScope(const FilterScope &) = delete;
    FilterScope &operator=(const FilterScope &) = delete;

private:
    db::Table &m_table;
    bool m_wasFiltered;
    db::Bookmark m_mark = -1;
};

// Tells whether the nearest row still begins with the typed text, ignoring case.
bool startsWithText(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Steps 1 to 3 of the entry routines: an empty text or F5 goes to the picker; otherwise
// the nearest row at or after the text decides. The table is left on the row taken.
Settle settle(db::Table &table, const QString &lookupField, const QVariantList &prefix,
              const QString &text, bool allowEmpty, bool f5)
{
    // F5, or an empty text where empty is not allowed, goes to the picker. An empty text that is
    // allowed leaves the caller's values as they were.
    if ((text.isEmpty() && !allowEmpty) || f5)
        return Settle::Pick;
    if (text.isEmpty())
        return Settle::Unchanged;
    // With nothing to search, the picker is still asked, so the user gets an answer or a Cancel.
    if (!table.isOpen() || table.isEmpty())
        return Settle::Pick;
    // The key is the index prefix (a group number or a record letter) followed by the text, so
    // findNearest lands among that prefix's rows.
    QVariantList key = prefix;
    key << text;
    table.findNearest(key);
    const db::Field field = table.fieldByName(lookupField);
    const QString found = field.asString();
    const int order = db::storage::compareText(found, text, true);
    // Zero means the nearest row matches the text and is taken. A negative order means the nearest
    // row sorts before the text, so nothing lies at or after it.
    if (order == 0)
        return Settle::Taken;
    if (order < 0 || !startsWithText(found, text))
        return Settle::Pick; // nothing at or after the text, or nothing that begins with it
    // The next row decides between a unique and an ambiguous prefix. For example, typing "A1"
    // against rows "A10" and "A11" sends the user to the picker, while "A10" followed by "B2"
    // takes "A10". prior() returns the cursor to the nearest row.
    table.next();
    if (table.eof())
        return Settle::Taken; // the last row: the cursor stayed on it
    const bool ambiguous = startsWithText(field.asString(), text);
    table.prior();
    return ambiguous ? Settle::Pick : Settle::Taken;
}

QString weightText(double weight)
{
    // Weights are shown with one decimal.
    return core::FormatFloat(QStringLiteral("0.0"), weight);
}

// The code-book group a 16-bit value of an event names, 0 when it is a plain number.
int valueGroup(SowEventCode code, int valueIndex)
{
    // valueIndex is the value's position in the event's layout. A result of 0 makes MakeEventLine
    // print the plain number.
    switch (code) {
    case SowEventCode::PregnancyCheck:
        return HerdCodeGroup::CheckResults;
    case SowEventCode::Culling:
        return valueIndex == 0 ? HerdCodeGroup::CullingKinds : HerdCodeGroup::CullingCauses;
    case SowEventCode::PigletDeaths:
        return valueIndex == 1 ? HerdCodeGroup::PigletDeathCauses : 0;
    case SowEventCode::Treatment:
        return valueIndex == 0 ? HerdCodeGroup::TreatmentKinds : 0;
    case SowEventCode::Disease:
        return HerdCodeGroup::Diseases;
    default:
        return 0;
    }
}

QString unsignedCount(int count)
{
    // The absolute value only; callers follow it with a word chosen by the sign.
    return QString::number(count < 0 ? -count : count);
}

} // namespace

QString TSowData::codeName(int group, int code)
{
    // A closed code book is only pointed at CodeBook.DB in the program folder, not opened here;
    // CodeNameOrEmpty works from that setting.
    if (!m_code.isOpen()) {
        m_code.setDatabaseName(m_global.programpath);
        m_code.setTableName(QStringLiteral("CodeBook.DB"));
    }
    // No code book to hand: the text goes without the name.
    return core::CodeNameOrEmpty(m_code, group, code);
}

void TSowData::GetTitle(qint16 EventNum, TitleBlock &Titles)
{
    // Titles is zeroed first, so every early return gives LineCount 0 and empty lines.
    std::memset(static_cast<void *>(&Titles), 0, sizeof Titles);
    if (!m_title.isOpen())
        return;
    m_title.setIndexName(QStringLiteral("EventNumLineNoInd"));
    if (!m_title.findKey({int(EventNum), 1}))
        return;
    const db::Field code = m_title.fieldByName(EventTitleFields::EventNum);
    const db::Field shortTitle = m_title.fieldByName(EventTitleFields::ShortTitle);
    const db::Field longTitle = m_title.fieldByName(EventTitleFields::LongTitle);
    int lines = 0;
    for (; !m_title.eof() && lines < 6 && code.asInteger() == EventNum; m_title.next()) {
        Titles.ShortTitles[lines].setText(shortTitle.asString().left(12));
        Titles.LongTitles[lines].setText(longTitle.asString().left(80));
        ++lines;
    }
    Titles.LineCount = static_cast<std::uint8_t>(lines);
}

void TSowData::GetCode(int Top, int Left, bool AllowEmpty, qint16 Group, QString &Text,
                       qint16 &Code, quint16 &Key)
{
    // The typed text is upper-cased for the lookup. Text itself is overwritten only when a row is
    // taken or a pick answers.
    const QString text = Text.toUpper();
    if (!m_code.isOpen()) {
        m_code.setDatabaseName(m_global.programpath);
        m_code.setTableName(QStringLiteral("CodeBook.DB"));
        m_code.setIndexName(QStringLiteral("NameInd"));
        ZqUtil::OpenTableSafe(m_code);
    }
    const bool f5 = Key == EntryKey::F5;
    // Without a code book, F5 is answered as Enter, the same as after a pick, and Text and Code
    // stay as given.
    if (!m_code.isOpen()) {
        if (f5)
            Key = EntryKey::Enter;
        return;
    }
    // Only the group's rows are visible while settling and picking. The cursor is not restored
    // afterwards.
    FilterScope scope(m_code,
                      CodeBookFields::GroupNumber + QStringLiteral(" = ") + QString::number(Group),
                      false);
    // "NameInd" may hold the group in front of the name.
    QVariantList prefix;
    // The group is put in the key only when the active index leads with it. Otherwise findNearest
    // would compare the text against the wrong field.
    if (m_code.activeIndexFields().value(0).compare(CodeBookFields::GroupNumber,
                                                    Qt::CaseInsensitive) == 0)
        prefix << int(Group);
    QString caption;
    // A group outside CodeGroupNames gets an empty caption.
    if (Group >= 0 && size_t(Group) < CodeGroupNames.size())
        caption = QString::fromLatin1(CodeGroupNames[size_t(Group)].data(),
                                      qsizetype(CodeGroupNames[size_t(Group)].size()));
    // Codes are 16-bit: the low half of what the row or the pick gives.
    qint32 code = Code;
    textToRow(Top, Left, AllowEmpty, f5, m_code, CodeBookFields::Name, CodeBookFields::Code, prefix,
              text, caption, 19, Text, code, &Key);
    // Only the low 16 bits are kept; for example, a pick answering 70000 gives 4464.
    Code = static_cast<qint16>(code);
}

void TSowData::textToRow(int Top, int Left, bool AllowEmpty, bool f5, db::Table &table,
                         const QString &lookupField, const QString &resultField,
                         const QVariantList &prefix, const QString &text, const QString &caption,
                         quint8 kind, QString &resultText, qint32 &resultCode, quint16 *key)
{
    // Unchanged leaves both outputs as given. Taken reads the text and code from the row settle
    // left the cursor on. Pick hands the still-filtered table to the picker, whose Cancel yields
    // an empty text and code 0.
    switch (settle(table, lookupField, prefix, text, AllowEmpty, f5)) {
    case Settle::Unchanged:
        return;
    case Settle::Taken:
        resultText = table.fieldByName(lookupField).asString();
        resultCode = table.fieldByName(resultField).asInteger();
        return;
    case Settle::Pick:
        break;
    }
    CodePickRequest request;
    request.owner = this;
    request.top = Top;
    request.left = Left;
    request.mayCloseEmpty = AllowEmpty;
    request.caption = caption;
    request.table = &table;
    request.lookupField = lookupField;
    request.resultField = resultField;
    request.initialText = text;
    request.kind = kind;
    const CodePickResult result = pick(request);
    resultText = result.text;
    resultCode = result.code;
    // F5 is reported back as Enter after a pick. GetBoarID passes no key, so nothing is changed
    // for it.
    if (key && *key == EntryKey::F5)
        *key = EntryKey::Enter;
}

void TSowData::GetPigID(int Top, int Left, bool AllowEmpty, quint8 Kind, QString &Text,
                        qint32 &SowRef, quint16 &Key)
{
    // With no headers, both outputs are cleared and the user is told to open the records first.
    if (!m_head.isOpen() || m_head.isEmpty()) {
        Text.clear();
        SowRef = 0;
        core::ErrorBox(QStringLiteral("ยังไม่มีประวัติบนฐานข้อมูลเลย กด [F8] เพื่อเปิดประวัติก่อนครับ !!!"));
        return;
    }
    // Ear numbers are compared on their first 12 characters, upper-cased.
    const QString text = Text.left(12).toUpper();
    const QString letter = recordTypeLetter(Kind);
    // Only headers of the asked kind are visible, and the letter also leads the search key.
    // Passing true puts the header cursor back where it was once the lookup ends.
    FilterScope scope(
        m_head, SowHeaderFields::Rectype + QStringLiteral(" = '") + letter + QLatin1Char('\''),
        true);
    textToRow(Top, Left, AllowEmpty, Key == EntryKey::F5, m_head, SowHeaderFields::SowID,
              SowHeaderFields::SowRef, {letter}, text, QStringLiteral("Pig IDs"), Kind, Text,
              SowRef, &Key);
}

void TSowData::GetBoarID(int Top, int Left, bool AllowEmpty, QString &Text, qint32 &SowRef)
{
    // A boar number is asked only in units of type 53 to 55. For type 52, or with no header table
    // open, Text and SowRef stay unchanged.
    if (m_sow.SowUnitType < 53 || m_sow.SowUnitType > 55 || !m_head.isOpen())
        return;
    const QString text = Text.left(12).toUpper();
    const QString letter = recordTypeLetter(1);
    FilterScope scope(
        m_head, SowHeaderFields::Rectype + QStringLiteral(" = '") + letter + QLatin1Char('\''),
        true);
    textToRow(Top, Left, AllowEmpty, false, m_head, SowHeaderFields::SowID, SowHeaderFields::SowRef,
              {letter}, text, QStringLiteral("Pig IDs"), 1, Text, SowRef, nullptr);
}

void TSowData::MakeEventLine(const PackedEvent &Event, QString &Line)
{
    const SowEventCode code = Event.EventNum;
    // The line is built as date, event name, the parity in parentheses for farrowing, then each
    // value of the layout as "label:value", joined by two spaces.
    Line = QStringLiteral("วันที่:") + ZqDate::ThaiDateText(1, Event.EventDate) +
           QStringLiteral("  ") + codeName(HerdCodeGroup::EventNames, int(code)) +
           QStringLiteral("  ");
    if (code == SowEventCode::Farrowing)
        Line += QLatin1Char('(') + QString::number(Event.Parity) + QStringLiteral(")  ");
    const EventLayout &layout = eventLayout(code);
    if (layout.count == 0)
        return;
    // The start of a parity shows its number and the 12-character text in place of the layout
    // values.
    if (code == SowEventCode::ParityStart) {
        Line += QStringLiteral("ลำดับท้อง") + QLatin1Char(':') + QString::number(Event.Parity) +
                QLatin1Char(' ') + QStringLiteral("มาจาก") + QLatin1Char(':') + Event.textAt(0, 12);
        return;
    }
    const QStringList labels = eventValueLabels(code);
    QStringList values;
    for (int i = 0; i < layout.count; ++i) {
        const EventValueSlot slot = layout.values[i];
        QString value;
        switch (slot.kind) {
        case EventValueKind::Int16: {
            const int number = Event.int16At(slot.offset);
            // For fostering and nurse changes, the sign of the count picks the word; for example,
            // -3 shows as "3" followed by the word for the negative case. Other 16-bit values show
            // their code name when valueGroup names a group, otherwise the plain number.
            if (code == SowEventCode::Fostering || code == SowEventCode::NurseChange)
                value = unsignedCount(number) +
                        (number < 0 ? QStringLiteral(" ฝากให้") : QStringLiteral(" รับฝาก"));
            else if (const int group = valueGroup(code, i))
                value = codeName(group, number);
            else
                value = QString::number(number);
            break;
        }
        case EventValueKind::Double:
            value = weightText(Event.doubleAt(slot.offset));
            break;
        case EventValueKind::Text12:
            value = Event.textAt(slot.offset, 12);
            break;
        case EventValueKind::Text4:
            value = Event.textAt(slot.offset, 4);
            break;
        }
        // A value with no label of its own gets an empty label before the colon.
        values << labels.value(i) + QLatin1Char(':') + value;
    }
    Line += values.join(QStringLiteral("  "));
}

void TSowData::MakeFieldDisplay(QStringList &Texts, const PackedEvent &Event)
{
    // Texts is grown to 11 cells; cells 0 and 1 are left to the caller. Cells 4 to 10 are cleared
    // so that no text from an earlier event remains.
    while (Texts.size() < FieldDisplayCells)
        Texts.append(QString());
    const SowEventCode code = Event.EventNum;
    const int number = static_cast<int>(code);
    Texts[2] = ZqDate::ThaiDateText(1, Event.EventDate);
    Texts[3] = codeName(HerdCodeGroup::EventNames, number);
    for (int i = 4; i < FieldDisplayCells; ++i)
        Texts[i].clear();
    // Event numbers above 27 show only their date and name.
    if (number > 27)
        return;
    const auto count = [&Event](int offset) { return QString::number(Event.int16At(offset)); };
    const auto weight = [&Event](int offset) { return weightText(Event.doubleAt(offset)); };
    // Cases go by the raw event number, and each one reads that event's values at their offsets in
    // the packed data. For example, case 4 reads counts at 0, 2 and 4 and a weight at 6.
    switch (number) {
    // Events 0 and 15 show the same two values in opposite cell order.
    case 0:
        Texts[4] = Event.textAt(0, 12);
        Texts[5] = QString::number(Event.Parity);
        break;
    case 15:
        Texts[4] = QString::number(Event.Parity);
        Texts[5] = Event.textAt(0, 12);
        break;
    case 2:
        Texts[4] = codeName(HerdCodeGroup::CheckResults, Event.int16At(0));
        break;
    case 4:
        Texts[4] = count(0);
        Texts[5] = count(2);
        Texts[6] = count(4);
        Texts[7] = weight(6);
        break;
    case 5:
        // Events 5 and 7 show the absolute count followed by a word chosen by its sign.
        Texts[4] = unsignedCount(Event.int16At(0)) +
                   (Event.int16At(0) < 0 ? QStringLiteral(" ฝากให้") : QStringLiteral(" รับฝาก"));
        break;
    case 7:
        Texts[4] = unsignedCount(Event.int16At(0)) +
                   (Event.int16At(0) < 0 ? QStringLiteral(" เลิกเลี้ยง") : QStringLiteral(" รับเลี้ยง"));
        break;
    case 6:
    case 19:
    case 20:
        Texts[4] = count(0);
        Texts[5] = weight(2);
        break;
    case 8:
        Texts[4] = codeName(HerdCodeGroup::CullingKinds, Event.int16At(0));
        Texts[5] = codeName(HerdCodeGroup::CullingCauses, Event.int16At(2));
        break;
    case 9:
        Texts[4] = weight(0);
        break;
    case 12:
        Texts[4] = count(0);
        Texts[5] = codeName(HerdCodeGroup::PigletDeathCauses, Event.int16At(2));
        break;
    case 13:
        // Three 4-character texts at offsets 0, 5 and 10.
        Texts[4] = Event.textAt(0, 4);
        Texts[5] = Event.textAt(5, 4);
        Texts[6] = Event.textAt(10, 4);
        break;
    case 25:
        Texts[4] = codeName(HerdCodeGroup::TreatmentKinds, Event.int16At(0));
        Texts[5] = Event.textAt(2, 12);
        break;
    case 26:
        Texts[4] = codeName(HerdCodeGroup::Diseases, Event.int16At(0));
        break;
    case 24:
        // Event 24 shows nothing beyond its date and name.
        Texts[4].clear();
        break;
    default:
        // The codes that carry one free text (origin, boar, litter or group name, note).
        Texts[4] = Event.textAt(0, 12);
        break;
    }
}

} // namespace farmdata
