#pragma once

#include "farmdata/sowrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace core {
struct GlobalContext;
}

// Reading every animal of one breeding unit for a report walk that visits each animal
// once and does not care about ear-number order: headers in the order of their reference
// and events in the order of the event table's standard index, both read in one forward
// pass, so no animal costs a search of its own. Opened read-only. A reader belongs to
// the thread that opened it (each thread its own cursors), which lets report walks read
// several units at once.
namespace farmdata {

class SowUnitReader {
public:
    SowUnitReader();
    ~SowUnitReader();
    SowUnitReader(const SowUnitReader &) = delete;
    SowUnitReader &operator=(const SowUnitReader &) = delete;

    // Opens "<unit>SH.DB" and "<unit>SE.DB" of the farm folder. False, with the reason in
    // error(), when either file is missing or cannot be opened; nothing is created.
    bool open(const QString &farmFolder, const QString &unitName);
    void close();
    bool isOpen() const;
    QString error() const;
    int headerCount() const; // of the open unit
    // The event rows of the unit passed so far (packed or not).
    qint64 eventRowsRead() const;

    // The next animal, header and events packed as TSowData packs them (EditFlag 0);
    // false after the last. Events whose reference matches no header are passed over;
    // an animal with more events than a PackedSow holds keeps the first 377. When
    // `wantEvents` turns the packed header down, its events are passed over unpacked (the
    // event count is 0).
    bool next(PackedSow &sow, const std::function<bool(const PackedSow &)> &wantEvents = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What a report walk says when its scope names nothing it can walk.
inline const QString NoReportUnitText = QStringLiteral("OpenUnitReport ล้มเหลวชื่อยูนิตที่อ้างอิงว่างเปล่า");
inline const QString NoReportFarmText =
    QStringLiteral("OpenFarmReport ล้มเหaวwไม่สามารถเข้าหาข้อมูลได้ครับ !!!");
inline const QString NoReportSiteText =
    QStringLiteral("OpenSiteReport ล้มเหaวwไม่สามารถเข้าหาข้อมูลได้ครับ !!!");

// A unit of "UnitName.DB" that the sow reports walk: a breeding unit (types 52 to 55) in use
// (status 1) of the farm `herdRef`.
bool IsReportBreedingUnit(int herdNumber, int status, int unitType, int herdRef);

// One breeding unit of a report scope, with where it lives.
struct ReportUnit {
    QString SiteName;
    QString siteFolder;
    QString FarmName;
    int HerdRef = 0;
    QString farmFolder;
    QString UnitName;
    int UnitRef = 0;
};

// The breeding units a sow report walks at ctx.ReportLevel, in the walk's order: 3 the
// chosen unit; 2 the farm's breeding units by name; 1 those of every farm of the site by
// farm name (a farm without its folder is passed over). A scope that names nothing gives
// its message in `messages` and no unit; nothing is shown.
QList<ReportUnit> ListReportUnits(const core::GlobalContext &ctx, QStringList &messages);

} // namespace farmdata
