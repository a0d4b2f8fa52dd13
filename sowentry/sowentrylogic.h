#pragma once

#include "farmdata/sowrecords.h"
#include "sowentry/hervoldcontext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace farmdata {
class TSowData;
}

// The widget-free half of the sow entry screen: what each grid row takes, the held animal
// with its lock, and every change the screen writes (add, edit and delete of an event, the
// header) with the rule checks around it. The form (forms/sowentryform.h) keeps the grid,
// the lists and the buttons in step with it.
namespace hervold {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::TitleBlock;

// Rows of the entry grid.
namespace EntryRow {
constexpr int Command = 0;
constexpr int EarNumber = 1;
constexpr int Date = 2;
constexpr int Event = 3;
constexpr int FirstValue = 4;
constexpr int GridRows = 9; // rows 0 to 8 on screen
constexpr int Texts = 11;   // RowTexts 0 to 10
} // namespace EntryRow

// Commands of the command row (code-book group 41).
namespace EntryCommand {
constexpr qint16 None = 0;
constexpr qint16 NextEarNumber = 1;
constexpr qint16 EditHeader = 2;
constexpr qint16 PageUp = 4;
constexpr qint16 PageDown = 5;
constexpr qint16 DeleteEvent = 6;
constexpr qint16 AddEvent = 7;
constexpr qint16 Close = 8;
constexpr qint16 EditEvent = 9;
} // namespace EntryCommand

// Where the code picker opens over the screen.
constexpr int PickerTop = 300;
constexpr int PickerLeft = 368;

// The last usable grid row of an event code: value rows run from 4 up to it. Codes the
// screen has no value rows for (27 and above among them) end at the event row.
int RowsByEventCode(int code);

// A signed piglet count as typed in the value row of a fostering (5) or a nursing (7): an
// optional sign, a whole number, optionally a word. A word that is part of `outWord` makes
// a positive count negative, one that is part of `inWord` a negative count positive.
// ok is false for a text that does not start with a number or a sign followed by one, and
// for a count beyond what the record holds.
struct SignedCount {
    bool ok = false;
    int value = 0;
};
SignedCount ReadSignedCount(const QString &text, const QString &outWord, const QString &inWord);

// Removes control characters (pasted line breaks, tabs, escapes) from a typed text; true
// when there were any.
bool StripControlCharacters(QString &text);

// What a save or delete came to.
struct ChangeOutcome {
    enum class Result {
        NotAllowed, // the animal is held elsewhere (or none is held): nothing checked
        Incomplete, // a row that must be filled is empty; MissingRow names it
        Refused,    // a rule refused, or the user answered No
        Failed,     // the write did not complete; the animal is as it was
        Done,
    };
    Result result = Result::NotAllowed;
    QString note;       // the level-1 note of the rules (status bar)
    int place = 0;      // the event's position in the held animal after the change
    qint32 recNo = 0;   // the row number of the saved event
    QString changeLine; // the line for the list of this use's changes
    int missingRow = 0; // Incomplete: the row to go to
};

// The state of one use of the entry screen and the changes it writes. Every write of the
// screen goes through here, so that each user action lands as one change.
class SowEntryLogic {
public:
    SowEntryLogic(farmdata::TSowData &data, LibraryContext &ctx);
    ~SowEntryLogic();

    farmdata::TSowData &Data() { return m_data; }
    LibraryContext &Context() { return m_ctx; }
    bool IsBoarKind() const;

    // Clears the held animal, the entry event, the taken event and the rows' data.
    void InitVariables();

    // --- The held animal ----------------------------------------------------------------
    QString CurrentEarNo;
    const PackedSow &HeldSow() const { return *m_held; }
    PackedSow &HeldSow() { return *m_held; }
    bool Held() const { return !CurrentEarNo.isEmpty(); }
    bool CanEdit() const { return m_held->EditFlag == 1; }

    // Loads CurrentEarNo with its lock: 0, or -1 after the error box. An animal another
    // workstation holds is loaded without the edit right.
    int GetSowData();
    // Gives the held animal's lock back, writing its header; nothing when none is held with
    // the edit right.
    void ReleaseHeldSow();
    // Whether another workstation holds the held animal's header now.
    bool HeldByOther();
    // Reloads an animal shown read-only once no workstation holds it any more, which gives
    // this one the edit right; true when it was reloaded.
    bool ReloadWhenFree();

    // Opens the unit `name` of the unit list (letter case ignored): the record kind follows
    // its type, the state starts afresh. NotFound changes nothing but the unit's name.
    enum class UnitOpen { NotFound, Failed, Opened };
    UnitOpen OpenUnit(const QString &name);
    // One line per event of the held animal.
    QStringList EventLines();
    QString EventLine(const PackedEvent &event);

    // --- Rows ---------------------------------------------------------------------------
    PackedEvent EntryEvent{};
    // The code the event row holds, -1 before one was chosen.
    int EventCode() const { return m_code; }
    const TitleBlock &Titles() const { return *m_titles; }
    // The short title of value row `row` (4 on), empty beyond the code's titles.
    QString ShortTitle(int row) const;
    QString LongTitle(int row) const;
    // Before an event is chosen, the rows up to the first value row are open.
    int LastRow() const { return m_code < 0 ? EntryRow::FirstValue : RowsByEventCode(m_code); }

    // Each reads the typed text of its row into the entry event and rewrites the text in
    // its normal form; false when the text was refused (the user was told, the default
    // took its place). `key` is the key that left the row (F5 forces the picker); pickers
    // turn F5 into Enter.
    qint16 ReadCommandRow(QString &text, quint16 &key);
    // The ear number row: the animal named becomes the held one (the previous released);
    // true when another animal was taken.
    enum class EarResult { Unchanged, Taken, Refused };
    EarResult ReadEarRow(QString &text, quint16 &key);
    bool ReadDateRow(QString &text);
    // `codeChanged` is set when a different code was chosen: the value rows were cleared.
    bool ReadEventRow(QString &text, quint16 &key, bool &codeChanged);
    bool ReadValueRow(int row, QString &text, quint16 &key);
    // The texts of rows 2 to 10 for the entry event (cells 0 and 1 are left empty).
    QStringList RowTextsOfEntry();
    // Forgets the entry event: no date, no code.
    void ClearEntry();
    // Makes `event` the entry event, its code and titles with it.
    void ShowEvent(const PackedEvent &event);
    // The first row that must be filled before a save, 0 when none.
    int MissingRow() const;
    // The caption of a grid row: the fixed captions, then the code's short titles.
    QString RowCaption(int row) const;

    // --- Changes ------------------------------------------------------------------------
    // Saves the entry event into the held animal at the place its date gives, after the
    // rule checks (level 1 a note, 2 a question, 3 a refusal). With a taken event (edit
    // mode) the event replaces it; when the save does not go through, the taken event goes
    // back where it was.
    ChangeOutcome SaveEntry();
    // Takes event k out of the held animal for editing.
    bool TakeEvent(int k);
    bool HasTakenEvent() const { return m_takenPlace > 0; }
    int TakenPlace() const { return m_takenPlace; }
    const PackedEvent &TakenEvent() const { return m_taken; }
    // Puts the taken event back where it was; its position, 0 when none was taken.
    int PutBackTaken();
    // Deletes event k; the removed event becomes the entry event.
    ChangeOutcome DeleteEvent(int k);
    // Writes an edited copy of the held animal's header (and its origin into event 1).
    bool WriteHeader(const PackedSow &edited);

    // The entry event of an animal without events may only be the record's start.
    static bool IsRecordStart(farmdata::SowEventCode code);

private:
    bool locateHeld();
    void noteHeaderStored();
    bool headerStored() const;
    bool pickCode(qint16 group, bool allowEmpty, QString &text, qint16 &code, quint16 &key);
    bool answerRules(int place, QString &note);
    int writeChange(const PackedSow &before, int place, bool inPlace, qint16 trackType,
                    const PackedEvent *removed);
    void loadTitles();

    farmdata::TSowData &m_data;
    LibraryContext &m_ctx;
    std::unique_ptr<PackedSow> m_held;
    std::unique_ptr<TitleBlock> m_titles;
    QByteArray m_storedHeader; // the held animal's header as last read or written
    int m_code = -1;
    PackedEvent m_taken{};
    int m_takenPlace = 0;
    // Value rows of the current code that have been given a value.
    unsigned m_filledRows = 0;
};

// Whether a header of record kind `kind` with this ear number exists (letter case ignored).
bool HeaderExists(farmdata::TSowData &data, quint8 kind, const QString &earNo);

// Opens the record of a new animal: its header and its first event, as one change; on
// success the event carries its row number and the header's lock is given back. 0, or -1
// after the user was told (the ear number taken meanwhile, a failed write): then nothing
// of the animal is stored.
int AddNewRecord(farmdata::TSowData &data, PackedSow &header, PackedEvent &event);

// Texts of the screen's own checks.
namespace EntryText {
inline const QString NoEditRight = QStringLiteral("ท่านยังไม่ได้รับสิทธิในการแก้ไขข้อมูลครับ !");
inline const QString CountNotWhole = QStringLiteral("จำนวนฝากเลี้ยงต้องเป็นเลขจำนวนเต็ม");
inline const QString EarNumberTooLong = QStringLiteral("เบอร์หูต้องมีไม่เกิน 12 ตัวอักษรครับ !");
inline const QString ControlCharacters =
    QStringLiteral("ข้อความมีอักขระควบคุมที่ใช้ไม่ได้ ได้ตัดทิ้งไปแล้วครับ !");
inline const QString FillRow = QStringLiteral("กรุณาป้อน \""); // + the row's caption
inline const QString FillRowEnd = QStringLiteral("\" ก่อนบันทึกครับ !");
inline const QString OutWordFostering = QStringLiteral("ฝากให้");
inline const QString InWordFostering = QStringLiteral("รับฝาก");
inline const QString OutWordNursing = QStringLiteral("เลิกเลี้ยง");
inline const QString InWordNursing = QStringLiteral("รับเลี้ยง");
} // namespace EntryText

} // namespace hervold
