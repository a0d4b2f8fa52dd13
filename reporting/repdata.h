#pragma once

#include "core/global.h"
#include "db/schema.h"
#include "db/table.h"

#include <QObject>
#include <QString>

#include <array>

namespace reporting {

// Where a report keeps its option k. A report numbers its options from `firstNumber` (0
// or 1, its form's FormInfo::firstOption); its option k is row k - firstNumber + 1 of its
// rows in "RepParam.DB". Every read and write of a stored option goes through it.
class OptionSlot {
public:
    constexpr OptionSlot(int k, int firstNumber) : m_row(k - firstNumber + 1) {}
    // The slot of row 1..ReportOptions::Count.
    static constexpr OptionSlot Row(int row) { return OptionSlot(row, 1); }
    constexpr int row() const { return m_row; }
    friend constexpr bool operator==(OptionSlot, OptionSlot) = default;

private:
    int m_row;
};

// A report's stored options as a form holds them: 60 slots, each a text of at most 20
// characters.
class ReportOptions {
public:
    static constexpr int Count = 60;
    static constexpr int Width = 20;
    QString &operator[](OptionSlot slot) { return m_slots.at(size_t(slot.row() - 1)); }
    const QString &operator[](OptionSlot slot) const { return m_slots.at(size_t(slot.row() - 1)); }

private:
    std::array<QString, Count> m_slots;
};

// The display types of "RepHead.DB".
namespace DisplayType {
constexpr int Columns = 1;
constexpr int Text = 2;
} // namespace DisplayType

// The workstation's report tables: "RepHead.DB" (title and view of each report id),
// "RepParam.DB" (its stored options) and "RepName.DB" (its ring of output names), kept
// in the private work folder, and the read-only site, farm, unit and equipment lookups
// that the report menus bind their choices to. One instance lives while a report menu is
// open; RepData() finds it.
class TRepData : public QObject {
    Q_OBJECT
public:
    explicit TRepData(core::GlobalContext &ctx, QObject *parent = nullptr);
    explicit TRepData(QObject *parent = nullptr);
    ~TRepData() override;

    db::Table &SiteTB() { return m_site; }
    db::Table &FarmTB() { return m_farm; }
    db::Table &UnitTB() { return m_unit; }
    db::Table &UnitEquipTB() { return m_unitEquip; }
    db::Table &RepHeadTB() { return m_head; }
    db::Table &RepParamTB() { return m_param; }
    db::Table &RepNameTB() { return m_name; }

    // The unit types the unit list shows; set before OpenReportSystem (0 at creation).
    qint16 UnitTypeFrom = 0;
    qint16 UnitTypeTo = 0;

    void RepDataCreate();
    // Restores missing report tables from the program folder's templates, then opens the
    // seven tables (site, farm, unit, equipment, head, options, names).
    void OpenReportSystem();
    void CloseReportSystem();
    bool UnitTBFilterRecord(db::Table &DataSet);

    // Options: slots keep their contents where the report has no row; nothing is added.
    void GetReportParam(int id, ReportOptions &options);
    void SaveReportParam(int id, const ReportOptions &options);

    // The ring of output names, oldest first: a run writes over the oldest name and the
    // stamp makes it the newest.
    void GetOutputName(int id, QString &name);
    void PrevOutputName(int id, const QString &current, QString &result);
    void NextOutputName(int id, const QString &current, QString &result);
    void StampOutputName(int id, const QString &name);

    bool ParamBusy() const { return m_paramBusy; }
    bool NameBusy() const { return m_nameBusy; }

private:
    class Busy;
    bool locateHead(int id);
    bool locateName(int id, const QString &name);
    int nameId();
    void stepRing(int id, const QString &current, QString &result, bool backward);

    core::GlobalContext &m_ctx;
    db::Table m_site;
    db::Table m_farm;
    db::Table m_unit;
    db::Table m_unitEquip;
    db::Table m_head;
    db::Table m_param;
    db::Table m_name;
    bool m_paramBusy = false;
    bool m_nameBusy = false;
};

// The instance a report menu created, or nullptr.
TRepData *RepData();

// The definitions of the three report tables, registered once.
db::TableDef reportHeadTableDef();
db::TableDef reportParamTableDef();
db::TableDef reportNameTableDef();

// The file names of the report tables in the private work folder.
namespace ReportFile {
inline const QString Head = QStringLiteral("RepHead.DB");
inline const QString Param = QStringLiteral("RepParam.DB");
inline const QString Name = QStringLiteral("RepName.DB");
} // namespace ReportFile

// Copies the program folder's report templates into the private work folder when one of the
// three report tables is missing there.
void RestoreReportTables(const core::GlobalContext &ctx);

// The field names of the report tables.
namespace ReportHeadFields {
inline const QString ReportID = QStringLiteral("ReportID");
inline const QString ReportName = QStringLiteral("ReportName");
inline const QString DisplayType = QStringLiteral("DisplayType");
} // namespace ReportHeadFields
namespace ReportParamFields {
inline const QString ReportID = QStringLiteral("ReportID");
inline const QString ItemNo = QStringLiteral("ItemNo");
inline const QString Remark = QStringLiteral("Remark");
inline const QString Param = QStringLiteral("Param");
} // namespace ReportParamFields
namespace ReportNameFields {
inline const QString ReportID = QStringLiteral("ReportID");
inline const QString OutName = QStringLiteral("OutName");
inline const QString Date = QStringLiteral("Date");
inline const QString Time = QStringLiteral("Time");
} // namespace ReportNameFields

// One report of the templates: its id, view (1 columns, 2 text) and title.
struct ReportTemplateRow {
    int ReportID = 0;
    int DisplayType = 0;
    QString ReportName;
};
// The reports of the templates, from the reference text built into the library.
bool referenceReportRows(QList<ReportTemplateRow> &rows, QString &error);
// Writes the three report templates of the program folder with their rows: each report
// gets its head row, ReportOptions::Count option rows and a ring of RingSize names.
constexpr int RingSize = 3;
bool writeReportTemplates(const QString &programFolder, QString &error);
// The ring names of a report: "R001A", "R001B", ... distinct over every report, since all
// runs write into the one private work folder.
QString ringName(int id, int position);

} // namespace reporting
