#pragma once

#include "db/schema.h"
#include "db/table.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace core {
struct GlobalContext;
}

// Culled breeding stock: animals culled long ago are taken out of a unit's herd tables into
// an archive file (".arc", one zip file) and can be merged back into a unit later.
namespace archives {

// The candidate list ("ArcSowData.db" in the private work folder).
namespace ArcSowDataFields {
inline const QString RecType = QStringLiteral("RecType");
inline const QString SowID = QStringLiteral("SowID");
inline const QString SowStatusName = QStringLiteral("SowStatusName");
inline const QString LastEventName = QStringLiteral("LastEventName");
inline const QString LastEventDate = QStringLiteral("LastEventDate");
inline const QString SowRef = QStringLiteral("SowRef");
inline const QString IsRemove = QStringLiteral("IsRemove");
inline const QString Removed = QStringLiteral("Removed");
inline const QString IDMerge = QStringLiteral("IDMerge");
// Calculated: the number an animal was merged under when it is not its own, else empty.
inline const QString NewID = QStringLiteral("NewID");
inline const QString Order = QStringLiteral("RecTypeDateSowID");
} // namespace ArcSowDataFields

db::TableDef arcSowDataTableDef(); // "ArcSowData.db"
db::TableDef arcHeaderTableDef();  // "ArcSH.DB": the unit header's fields, SowRef kept as read
db::TableDef arcEventTableDef();   // "ArcSE.DB": the unit event's fields

// Where a split or a merge reports while it works: the open summary's status line and
// progress bar. SetProgress also lets pending input through, so that Esc reaches the
// window; Cancelled says it did, and the engine stops before the next animal.
class ArcProgress {
public:
    virtual ~ArcProgress() = default;
    virtual void SetStatus(const QString &text) = 0;
    virtual void StartProgress(int max) = 0; // shows the bar at 0
    virtual void SetProgress(int position) = 0;
    virtual void EndProgress() = 0; // hides the bar
    virtual bool Cancelled() const = 0;
};

// The per-animal status texts of a split and a merge.
QString SplittingText(const QString &sowId);
QString CopyingText(const QString &sowId);
QString MergingText(const QString &sowId);

// What the engine and the dialogs share while one archive or merge runs.
struct ArcState {
    int ArcMode = 0;     // 0 archiving, 1 merging
    QString ArcUnitName; // the unit archived from, or merged into
    QString ArcFromUnit; // the unit an archive was taken from (read from the archive)
    QString ArcFolder;   // where archives go: farm folder + "ArcData"
    QString ArcTempFolder;
    QString ArcFileName; // without extension
    QString ArcIniName;
    QString ArcTimeText;
    double ArcDate = 0;
    double CullingDate = 0;
    int ArcHeaderCount = 0;
    int Candidates = 0;
    int Done = 0; // animals split off or merged by the last run
    bool Cancelled = false; // the last split or merge was stopped by the user
};

// Kind texts of the candidate list.
QString RecTypeText(const QString &letter);
// "DUP" and the counter in nine digits.
QString NextDupName(int counter);
// Unit name + "_ddmmee_hh.nn.ss", "ee" the two-digit Buddhist-era year.
QString DefaultArcFileName(const QString &unit, const QDateTime &now);

class TArcDMSow {
public:
    explicit TArcDMSow(core::GlobalContext &ctx);
    ~TArcDMSow(); // closes every table and removes the temporary folder

    ArcState &State() { return m_state; }
    // Where SplitCulledSows and MergeCulledSowList report; nullptr: nowhere.
    void SetProgressSink(ArcProgress *sink) { m_sink = sink; }
    db::Table &ArcList() { return m_list; }

    // The unit's herd files as the old file layout lists them (companions included).
    static QStringList SowFileSet(const QString &unit);
    // The breeding units (types 52 to 55, in use) of the chosen farm, by name.
    QStringList BreedingUnits();
    bool CheckSowFiles(const QString &unit);
    bool OpenArcList();
    void CloseArcList();

    // Lists the animals of ArcUnitName whose last event is a culling on or before
    // CullingDate. The unit's tables are held exclusively from here until this object goes.
    // The count, or -1 after a message (tables that cannot be opened, cancelled).
    int PrepareCulledList();
    // Writes the ".arc" of the chosen candidates and reads it back, then removes them from
    // the unit in one change, then packs the unit's tables. Stopped by the user (Esc) before
    // that change is committed, it leaves the unit and the archive folder as they were.
    bool SplitCulledSows();

    // Extracts an archive into a fresh temporary folder (unsafe archives refused).
    bool UnzipArchive(const QString &path);
    // Lists the animals of the extracted archive; the count or -1 after a message.
    int ReadArchive();
    // Adds each chosen animal to ArcUnitName whole or not at all; clashing ear numbers
    // become "DUP" numbers. Stops at the first animal that cannot be added; those before it
    // stay added. Stopped by the user, the change under way is rolled back (the animals of
    // the changes committed before it stay, and the list shows them).
    bool MergeCulledSowList();

    // Tests: called at each step ("copy", "delete", "pack", "merge") with the animal's
    // position; it may raise to simulate a failure there.
    using StepHook = std::function<void(const QString &step, int index)>;
    static void setStepHook(StepHook hook);

private:
    bool openUnitTables();
    void closeArchiveTables();
    bool makeTempFolder(const QString &pattern);
    QString codeName(int group, int code);
    void addCandidate(const QString &rectype, const QString &sowId, int status,
                      const QString &lastEventName, double lastEventDate, int sowRef,
                      const QString &idMerge);
    bool writeArcFile(int *written);
    // Adds the archived animal `oldRef` with its events to the unit, inside the caller's
    // change; its ear number, a "DUP" one when it clashes (`counter` the last DUP used).
    QString mergeAnimal(int oldRef, int *counter);
    // Walks `walk` under the progress window, calling `row` on each row, the list written
    // in one change. The rows added to the list, or -1 after a message or when cancelled.
    int fillList(db::Table &walk, const QString &title, const std::function<void()> &row);

    ArcProgress &sink();
    // The user stopped the run: the status line says what stayed; false.
    bool stoppedByUser();

    core::GlobalContext &m_ctx;
    ArcState m_state;
    ArcProgress *m_sink = nullptr;
    db::Table m_head;
    db::Table m_event;
    db::Table m_list;
    db::Table m_arcHead;
    db::Table m_arcEvent;
    std::unique_ptr<QTemporaryDir> m_temp;
    QHash<qint64, QString> m_codes;
    bool m_codesRead = false;
    int m_dupCounter = 0;
};

} // namespace archives
