/*
 * Reads a breeding unit's sow header and event tables side by side in one forward pass, and lists
 * the breeding units a report scope covers. open checks both files, opens both tables read-only on
 * their indexes and puts each cursor on its first row. next packs the header under the header
 * cursor, then moves the event cursor past lower references and over the rows that share this
 * header's reference. headerPending and eventsLeft record whether each cursor still stands on an
 * unread row; close clears them.
 */
#include "farmdata/sowunitreader.h"

#include "core/global.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowdata_fields.h"
#include "farmdata/unittables.h"
#include "farmtables/farmtables.h"

#include <QFileInfo>

#include <cstring>
#include <optional>

namespace farmdata {

struct SowUnitReader::Private {
    db::Table head;
    db::Table events;
    std::optional<HeaderFields> headFields;
    std::optional<EventFields> eventFields;
    std::optional<db::Field> eventRef;
    QString error;
    bool headerPending = false; // the header cursor stands on an animal not yet given
    // True while the event cursor stands on a row not yet passed.
    bool eventsLeft = false;
    // Counts every event row next passes, whether packed, skipped or past the cap; close sets it
    // back to 0.
    qint64 rowsRead = 0;
    AnimalReadView view{head, events};

    // Rows the cursors hold from the last view are read again in this one.
    void rereadHeldRows()
    {
        // A refreshed table that has emptied, or whose cursor now stands past its end, ends that
        // side of the walk.
        if (headerPending) {
            head.refresh();
            headerPending = !head.isEmpty() && !head.eof();
        }
        if (eventsLeft) {
            events.refresh();
            eventsLeft = !events.isEmpty() && !events.eof();
        }
    }
};

SowUnitReader::SowUnitReader() : d(std::make_unique<Private>()) {}

SowUnitReader::~SowUnitReader() = default;

bool SowUnitReader::open(const QString &farmFolder, const QString &unitName)
{
    // Closing first lets a reader be reopened on another unit with its flags and counter back at
    // their start.
    close();
    d->error.clear();
    for (const QString &suffix : {SowHeaderSuffix, SowEventSuffix}) {
        const core::Global::PathResult file = UnitTablePath(farmFolder, unitName, suffix);
        if (!file.ok()) {
            d->error = file.error;
            return false;
        }
        // Both files are checked before either table is touched, so a missing file only sets
        // error() and no open is tried.
        if (!QFileInfo(file.path).isFile()) {
            d->error = QStringLiteral("ไม่พบแฟ้มข้อมูล ") + file.path + QStringLiteral(" ครับ !!!");
            return false;
        }
    }
    try {
        SetUnitTable(d->head, farmFolder, unitName, SowHeaderSuffix);
        d->head.setIndexName(SowIndexes::SowRef);
        d->head.setReadOnly(true);
        SetUnitTable(d->events, farmFolder, unitName, SowEventSuffix);
        d->events.setIndexName(QStringLiteral("StandardInd"));
        d->events.setReadOnly(true);
        d->head.open();
        d->events.open();
        // The field handles are taken only after both tables are open.
        d->headFields.emplace(d->head);
        d->eventFields.emplace(d->events);
        d->eventRef.emplace(d->events.fieldByName(SowEventFields::RefNo));
        d->head.first();
        d->events.first();
        // An empty table leaves its flag false, so next returns false at once or packs no events.
        d->headerPending = !d->head.isEmpty();
        d->eventsLeft = !d->events.isEmpty();
    } catch (const db::DbError &error) {
        d->error = error.message();
        close();
        return false;
    }
    return true;
}

void SowUnitReader::close()
{
    // The view is ended and the field handles are dropped before the tables they read are closed.
    d->view.end();
    d->headFields.reset();
    d->eventFields.reset();
    d->eventRef.reset();
    d->events.close();
    d->head.close();
    d->headerPending = false;
    d->eventsLeft = false;
    d->rowsRead = 0;
}

bool SowUnitReader::isOpen() const
{
    return d->head.isOpen();
}

QString SowUnitReader::error() const
{
    return d->error;
}

qint64 SowUnitReader::eventRowsRead() const
{
    return d->rowsRead;
}

int SowUnitReader::headerCount() const
{
    return d->head.isOpen() ? d->head.recordCount() : 0;
}

bool SowUnitReader::next(PackedSow &sow, const std::function<bool(const PackedSow &)> &wantEvents)
{
    // The held rows are reread only while an animal is still to come and the view reports
    // beforeAnimal.
    if (d->headerPending && d->view.beforeAnimal())
        d->rereadHeldRows();
    if (!d->headerPending) {
        d->view.end();
        return false;
    }
    // Holds the previous animal's event count so its leftover events can be cleared: 12 events
    // followed by 5 zeroes slots 5 to 11.
    const int before = sow.eventCount();
    packHeaderRow(*d->headFields, sow);
    sow.EditFlag = 0;
    d->head.next();
    d->headerPending = !d->head.eof();
    int count = 0;
    // The filter sees the header just packed; with no filter, every animal's events are packed.
    const bool wanted = !wantEvents || wantEvents(sow);
    const int ref = sow.SowRef;
    // Events of animals without a header lie before this one's.
    while (d->eventsLeft && d->eventRef->asInteger() < ref) {
        ++d->rowsRead;
        d->events.next();
        d->eventsLeft = !d->events.eof();
    }
    // Stepping over unwanted rows costs less than a search per animal would.
    while (d->eventsLeft && d->eventRef->asInteger() == ref) {
        // Rows past PackedSow::MaxEvents, and every row of an unwanted animal, are still stepped
        // over and counted, so the cursor reaches the next reference.
        if (wanted && count < PackedSow::MaxEvents)
            packEventRow(*d->eventFields, sow.Events[count++]);
        ++d->rowsRead;
        d->events.next();
        d->eventsLeft = !d->events.eof();
    }
    if (before > count)
        std::memset(static_cast<void *>(&sow.Events[count]), 0,
                    sizeof(PackedEvent) * size_t(before - count));
    sow.EventCount = static_cast<std::int16_t>(count);
    return true;
}

// --- The units of a scope -----------------------------------------------------------------

bool IsReportBreedingUnit(int herdNumber, int status, int unitType, int herdRef)
{
    return herdNumber == herdRef && status == 1 && unitType >= 52 && unitType <= 55;
}

namespace {

bool folderExists(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

void openReadOnly(db::Table &table, const QString &folder, const QString &name)
{
    table.setDatabaseName(folder);
    table.setTableName(name);
    table.setReadOnly(true);
    table.open();
}

// The farm's breeding units in name order.
void addFarmUnits(const ReportUnit &farm, QList<ReportUnit> &units)
{
    db::Table table;
    openReadOnly(table, farm.siteFolder, farmtables::File::UnitName);
    // The name index gives the units in name order; each kept unit copies the farm's site, farm
    // and folder fields.
    table.setIndexName(QStringLiteral("UnitNameInd"));
    const db::Field name = table.fieldByName(UnitNameFields::UnitName);
    const db::Field number = table.fieldByName(UnitNameFields::UnitNumber);
    const db::Field herd = table.fieldByName(UnitNameFields::HerdNumber);
    const db::Field status = table.fieldByName(UnitNameFields::Status);
    const db::Field type = table.fieldByName(UnitNameFields::UnitType);
    for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
        if (!IsReportBreedingUnit(herd.asInteger(), status.asInteger(), type.asInteger(),
                                  farm.HerdRef))
            continue;
        ReportUnit unit = farm;
        unit.UnitName = name.asString();
        unit.UnitRef = number.asInteger();
        units << unit;
    }
}

} // namespace

QList<ReportUnit> ListReportUnits(const core::GlobalContext &ctx, QStringList &messages)
{
    QList<ReportUnit> units;
    // The scope starts as the context's own site, farm and unit, and each level uses the part it
    // needs.
    ReportUnit scope;
    scope.SiteName = ctx.SiteName;
    scope.siteFolder = ctx.zqMainFilePath;
    scope.FarmName = ctx.FarmName;
    scope.HerdRef = ctx.HerdRef;
    scope.farmFolder = ctx.zqFarmFilePath;
    scope.UnitName = ctx.UnitName;
    scope.UnitRef = ctx.UnitRef;
    try {
        switch (ctx.ReportLevel) {
        case 3:
            if (ctx.UnitName.isEmpty() || ctx.UnitRef <= 0 || !folderExists(ctx.zqFarmFilePath))
                messages << NoReportUnitText;
            else
                units << scope;
            break;
        case 2:
            // Level 2 reads the farm's units from the site folder's unit table, so the site folder
            // is the one that must exist.
            if (ctx.FarmName.isEmpty() || ctx.HerdRef <= 0 || !folderExists(ctx.zqMainFilePath))
                messages << NoReportFarmText;
            else
                addFarmUnits(scope, units);
            break;
        case 1: {
            // A site scope must name no farm and no unit: a HerdRef or UnitRef other than 0 is
            // refused.
            if (ctx.HerdRef != 0 || ctx.UnitRef != 0 || !folderExists(ctx.zqMainFilePath)) {
                messages << NoReportSiteText;
                break;
            }
            db::Table farms;
            openReadOnly(farms, ctx.zqMainFilePath, FarmNameFile);
            farms.setIndexFieldNames(FarmNameFields::FarmName);
            const db::Field name = farms.fieldByName(FarmNameFields::FarmName);
            const db::Field herd = farms.fieldByName(FarmNameFields::HerdNumber);
            for (farms.first(); !farms.eof() && !farms.isEmpty(); farms.next()) {
                ReportUnit farm = scope;
                farm.FarmName = name.asString();
                farm.HerdRef = herd.asInteger();
                // Each farm's folder is formed from the site folder and the farm name; a farm
                // whose folder cannot be formed or does not exist is passed over without a
                // message.
                const core::Global::PathResult folder =
                    core::Global::FarmFolder(ctx.zqMainFilePath, farm.FarmName);
                if (!folder.ok() || !folderExists(folder.path))
                    continue;
                farm.farmFolder = folder.path;
                addFarmUnits(farm, units);
            }
            break;
        }
        // Any other level gives no unit and no message.
        default:
            break;
        }
    } catch (const db::DbError &error) {
        messages << error.message();
    }
    return units;
}

} // namespace farmdata
