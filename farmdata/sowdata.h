#pragma once

#include "db/table.h"
#include "farmdata/sowrecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace core {
struct GlobalContext;
}

// The data module through which every reader and writer of a breeding unit's herd tables
// goes. Policy of this layer: an operation reports its outcome in its result (0 success,
// -1 failure) and tells the user itself where a message is due; errors of the table layer
// while opening are handled by the safe open, any other db::DbError reaches the caller,
// which catches it where the user's action started.
namespace farmdata {

struct HeaderFields;
struct EventFields;
class AnimalReadView;

// The sow-side program state: the unit the entry side, the ear-number tool and archiving
// work on, and whether sows or boars are being worked on.
struct SowContext {
    QString SowUnitName;
    qint16 SowUnitType = 0; // 52 to 55
    quint8 RecordKind = 0;  // index into RecordTypeLetters: 0 sows, 1 boars
};

// The program's sow-side state; tests start from resetSowContext().
SowContext &sowContext();
void resetSowContext();

// The Rectype letter of a record kind; a blank for 19 and for anything beyond the table.
QChar recordTypeLetter(int kind);

// What the entry routines hand to the code picker, and what it answers. The picker is a
// form; the data module only asks through this hook, so that a test (or another form) can
// answer in its place.
struct CodePickRequest {
    QObject *owner = nullptr;
    int top = 0;
    int left = 0;
    bool mayCloseEmpty = false;
    QString caption;
    db::Table *table = nullptr; // positioned on the nearest key while the user types
    QString lookupField;
    QString resultField;
    QString initialText;
    quint8 kind = 19; // 19: the table's order has no record-type part
};
struct CodePickResult {
    QString text;    // empty after Cancel
    qint32 code = 0; // 0 after Cancel
};
using CodePicker = std::function<CodePickResult(const CodePickRequest &)>;

// The picker every TSowData uses unless it was given its own: the modal list of
// TGetCodeBox once the forms library installed it (farmdata/forms/formservices.h). An
// empty picker (the start) answers every request as Cancel.
void setDefaultCodePicker(CodePicker picker);

// What the users of LoadSow show when it fails.
inline const QString LoadSowFailedText = QStringLiteral("LoadSow ไม่สามารถอ่านข้อมูลประวัติได้ครับ  !");

// Kinds of change in the change list.
namespace TrackEntry {
constexpr qint16 Deleted = 6;
constexpr qint16 Added = 7;
constexpr qint16 Changed = 9;
} // namespace TrackEntry

// Key codes the entry routines look at.
namespace EntryKey {
constexpr quint16 Enter = 13;
constexpr quint16 F5 = 116;
} // namespace EntryKey

// The outputs of the herd walk: the animal just reached and where it lives.
struct SowWalkOutput {
    QString FarmName;
    QString UnitName;
    QString SowID;
    bool IsBoar = false;
    PackedSow Sow{};
    int Count = 0;      // headers of the unit just opened
    bool Found = false; // an animal was placed in Sow
};

// Cells of the event grid that MakeFieldDisplay fills (0 and 1 are the caller's).
constexpr int FieldDisplayCells = 11;

// The sow-herd data module: the tables of one breeding unit with the record-lock protocol
// on headers, packing animals into PackedSow and writing them back, the entry routines
// that turn typed text into codes and ear numbers, event texts, the change list of an
// entry run, and the walk over every animal of a unit, farm or site for the reports.
class TSowData : public QObject {
    Q_OBJECT
public:
    // Works on the program's state (globalContext(), sowContext(), programHerdParams()).
    explicit TSowData(QObject *parent = nullptr);
    // Works on the given state, as the sow entry library does with its own copy.
    TSowData(core::GlobalContext &global, SowContext &sow, HerdParams &params,
             QObject *parent = nullptr);
    ~TSowData() override;

    // --- Components --------------------------------------------------------------------
    db::Table &HeadTB() { return m_head; }
    db::Table &EventTB() { return m_event; }
    db::Table &UnitTB() { return m_unit; }
    db::Table &CodeTB() { return m_code; }
    db::Table &TitleTB() { return m_title; }
    db::Table &TrackTB() { return m_track; }
    db::Table &SiteTB() { return m_site; }
    db::Table &FarmTB() { return m_farm; }

    // The unit, its type and the record kind the module works on.
    SowContext &Sow() { return m_sow; }

    // A picker for this module alone (tests, or a form that brings its own).
    void setCodePicker(CodePicker picker) { m_picker = std::move(picker); }

    // --- Table sets --------------------------------------------------------------------
    // The tables of the unit SowUnitName in the farm folder (created from the templates
    // when both are missing), with the code book and the event titles.
    int OpenSowFile();
    void CloseSowFile();
    int OpenUnitFile();
    void CloseUnitFile();
    // A new, empty change list in the private work folder.
    int OpenTrackFile();
    void CloseTrackFile();
    // Adds the change's row to the change list: 0 when written (or when no list is open:
    // opening it told why), -1, told in Thai, when the write failed; the caller's change
    // must then not commit.
    int PutTrackFile(bool IsBoar, const QString &PigID, const PackedEvent &Event, qint16 EntryType);

    // --- Headers (looked up by the letter of RecordKind and SowID, ignoring case) --------
    int GetHeader(const QString &SowID, bool Lock, PackedSow &Sow);
    int AddHeader(const QString &SowID, bool Lock, PackedSow &Sow);
    int PutHeader(const QString &SowID, bool Release, PackedSow &Sow);
    int LoadSow(const QString &SowID, bool Lock, PackedSow &Sow);
    int DeleteSow(PackedSow &Sow);

    // --- Events --------------------------------------------------------------------------
    // Packs the animal's event rows. An animal with more rows than a PackedSow holds is
    // given read-only (its lock released, EditFlag 0) with a message, so that a write-back
    // can never drop the rows that did not fit.
    int LoadEvent(PackedSow &Sow);
    void LoadEventData(PackedEvent &Event);
    void PutEventData(const PackedEvent &Event);
    int PutEvent(PackedSow &Sow);
    int PutSow(bool Release, PackedSow &Sow);
    int PutOneEvent(const PackedSow &Sow, PackedEvent &Event);
    int DeleteOneEvent(const PackedSow &Sow, int RecNo);
    int ArrangeParity(const PackedSow &Sow, int FromIndex, quint8 ChangedCode);

    // --- Titles, entry routines, display ------------------------------------------------
    void GetTitle(qint16 EventNum, TitleBlock &Titles);
    void GetCode(int Top, int Left, bool AllowEmpty, qint16 Group, QString &Text, qint16 &Code,
                 quint16 &Key);
    void GetPigID(int Top, int Left, bool AllowEmpty, quint8 Kind, QString &Text, qint32 &SowRef,
                  quint16 &Key);
    void GetBoarID(int Top, int Left, bool AllowEmpty, QString &Text, qint32 &SowRef);
    void MakeEventLine(const PackedEvent &Event, QString &Line);
    // Fills cells 2 to 10 of Texts (grown to FieldDisplayCells when shorter).
    void MakeFieldDisplay(QStringList &Texts, const PackedEvent &Event);

    // --- Report side: the walk over a unit, a farm or a site ----------------------------
    void OpenSowReport(SowWalkOutput &Out);
    void NextSowRecord(SowWalkOutput &Out);
    void CloseSowReport();
    void OpenUnitReport(SowWalkOutput &Out);
    void OpenFarmReport(SowWalkOutput &Out);
    void OpenSiteReport(SowWalkOutput &Out);
    void PackHeader(QString &SowID, bool &IsBoar, PackedSow &Sow);
    void PackEvent(PackedSow &Sow);
    static void SumSowImage(const PackedSow &Sow, SowImage &Image);
    bool UnitTBFilterRecord(db::Table &DataSet);
    bool OpenSowFileForArchive();
    void CloseSowFileForArchive();
    void HeadTBCalcFields(db::Table &DataSet);

private:
    QString kindLetter() const;
    void writeTrackRow(bool IsBoar, const QString &PigID, const PackedEvent &Event,
                       qint16 EntryType); // raises DbError
    QString farmFolder() const;
    bool locateHeader(const QString &letter, const QString &sowId);
    bool holdsCurrentHeader();
    // Puts the header table on the animal `id` of this kind and checks that this
    // workstation holds its lock; false after telling the user.
    bool onHeldHeader(const QString &id);
    bool lockCurrentHeader(QString &message);
    void releaseCurrentHeader();
    HeaderFields &headFields();
    EventFields &eventFields();
    void copyHeader(PackedSow &sow);
    void writeHeader(const PackedSow &sow);
    int storedEventCount();
    void writeEvent(const PackedEvent &event);
    bool rowHolds(const PackedEvent &event);
    void packEvents(PackedSow &sow, bool *overflow);
    bool ensureSowTables(const QString &folder, const QString &unit);
    void setUpSowTables(const QString &folder, const QString &unit, bool readOnly);
    void closeSowTables();
    bool openUnitTables(SowWalkOutput &out);
    void makeUnitCurrent(bool readParams);
    bool makeFarmCurrent(bool readParams);
    void openUnitTB(bool readOnly);
    bool unitStep(SowWalkOutput &out);
    bool farmStep(SowWalkOutput &out);
    void walkFarmUnits(SowWalkOutput &out, bool first, bool readParams);
    void packCurrent(SowWalkOutput &out);
    QString codeName(int group, int code);
    CodePickResult pick(const CodePickRequest &request);
    void textToRow(int Top, int Left, bool AllowEmpty, bool f5, db::Table &table,
                   const QString &lookupField, const QString &resultField,
                   const QVariantList &prefix, const QString &text, const QString &caption,
                   quint8 kind, QString &resultText, qint32 &resultCode, quint16 *key);

    core::GlobalContext &m_global;
    SowContext &m_sow;
    HerdParams &m_params;
    CodePicker m_picker;

    db::Table m_head;
    db::Table m_event;
    db::Table m_unit;
    db::Table m_code;
    db::Table m_title;
    db::Table m_track;
    db::Table m_site;
    db::Table m_farm;

    std::unique_ptr<HeaderFields> m_headFields;
    std::unique_ptr<EventFields> m_eventFields;
    // While the report walk has a unit open: the view its animals are read in.
    std::unique_ptr<AnimalReadView> m_walkView;
};

} // namespace farmdata
