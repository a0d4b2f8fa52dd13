// The report side of the sow data module: the walk over every animal of a unit, a farm or
// a site, packing the current rows, the summary, the unit filter and the exclusive opening
// used by archiving.

#include "farmdata/sowdata.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata_fields.h"
#include "farmdata/unittables.h"
#include "farmdata/sowimage.h"
#include "farmdata/sowunitreader.h"

#include <QDir>
#include <QFileInfo>

namespace farmdata {

namespace {

// An empty path is refused outright instead of being handed to QFileInfo.
bool folderExists(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The values of m_global.ReportLevel. Any other value makes OpenSowReport, NextSowRecord and
// CloseSowReport do nothing.
enum class ReportLevel : qint16 { Site = 1, Farm = 2, Unit = 3 };

} // namespace

void TSowData::SumSowImage(const PackedSow &Sow, SowImage &Image)
{
    farmdata::SumSowImage(Sow, Image);
}

// A unit row passes when IsReportBreedingUnit accepts its herd number, status and type for the
// current HerdRef. Because the answer depends on the global HerdRef, openUnitTB refilters a table
// that is already open.
bool TSowData::UnitTBFilterRecord(db::Table &DataSet)
{
    return IsReportBreedingUnit(DataSet.fieldByName(UnitNameFields::HerdNumber).asInteger(),
                                DataSet.fieldByName(UnitNameFields::Status).asInteger(),
                                DataSet.fieldByName(UnitNameFields::UnitType).asInteger(),
                                m_global.HerdRef);
}

void TSowData::HeadTBCalcFields(db::Table &DataSet)
{
    try {
        DataSet.fieldByName(SowHeaderFields::cType)
            .setAsString(animalKindText(DataSet.fieldByName(SowHeaderFields::Rectype).asString()));
    } catch (const db::DbError &) {
        // A kind that cannot be shown is left empty.
    }
}

void TSowData::PackHeader(QString &SowID, bool &IsBoar, PackedSow &Sow)
{
    // In the walk, an animal's header and the events PackEvent reads with it come from one
    // view of both files; a header the cursor read before this view is read again in it.
    if (m_walkView && m_walkView->beforeAnimal())
        m_head.refresh();
    copyHeader(Sow);
    // Zero is the read-only mark that LoadEvent also gives; the walk only reads.
    Sow.EditFlag = 0;
    SowID = Sow.SowID.text();
    // Any Rectype other than the single letter S or s counts as a boar, including an empty type or
    // a longer one.
    IsBoar =
        Sow.Rectype.size() != 1 || (Sow.Rectype.chars[0] != 'S' && Sow.Rectype.chars[0] != 's');
}

void TSowData::PackEvent(PackedSow &Sow)
{
    bool overflow = false;
    // The overflow flag is not looked at: an animal with more events than a PackedSow holds is
    // packed with the events that fit, and nothing of the walk is written back. afterAnimal then
    // closes the view PackHeader read the header in.
    packEvents(Sow, &overflow);
    if (m_walkView)
        m_walkView->afterAnimal();
}

// --- Opening the tables of one unit ---------------------------------------------------------

bool TSowData::openUnitTables(SowWalkOutput &out)
{
    // Found is cleared first, so every failing return below leaves the caller with no animal.
    out.Found = false;
    const QString folder = farmFolder();
    const QString unit = m_global.UnitName;
    if (!ensureSowTables(folder, unit))
        return false;
    // The tables are set up read-only, with the header filter off, so the walk sees every header
    // of both kinds.
    setUpSowTables(folder, unit, true);
    m_head.setFiltered(false);
    ZqUtil::OpenTableSafe(m_head);
    ZqUtil::OpenTableSafe(m_event);
    // If either table fails to open, both are closed, so headers are never read without their
    // events.
    if (!m_head.isOpen() || !m_event.isOpen()) {
        closeSowTables();
        return false;
    }
    // The walk only reads: reads outside an animal's view share a read transaction instead
    // of starting one per statement. Closing the tables ends it.
    m_head.setReadBatch(true);
    m_event.setReadBatch(true);
    // m_walkView exists only while a unit is open for the walk. PackHeader and PackEvent use it,
    // and unitStep ends it after the last header.
    m_walkView = std::make_unique<AnimalReadView>(m_head, m_event);
    return true;
}

void TSowData::packCurrent(SowWalkOutput &out)
{
    // The names come from the global state, which makeUnitCurrent and makeFarmCurrent set as the
    // walk moves on.
    out.FarmName = m_global.FarmName;
    out.UnitName = m_global.UnitName;
    PackHeader(out.SowID, out.IsBoar, out.Sow);
    PackEvent(out.Sow);
}

void TSowData::OpenUnitReport(SowWalkOutput &Out)
{
    // The unit needs a name, a positive reference and an existing farm folder; otherwise the user
    // is told and nothing is opened.
    if (m_global.UnitName.isEmpty() || m_global.UnitRef <= 0 || !folderExists(farmFolder())) {
        core::ErrorBox(NoReportUnitText);
        return;
    }
    if (!openUnitTables(Out))
        return;
    // Count covers every header of the unit, sows and boars, because the filter is off.
    Out.Count = m_head.recordCount();
    m_head.first();
    Out.Found = !m_head.isEmpty();
    Out.FarmName = m_global.FarmName;
    Out.UnitName = m_global.UnitName;
    if (Out.Found)
        packCurrent(Out);
}

void TSowData::openUnitTB(bool readOnly)
{
    if (m_unit.isOpen()) {
        // Filtered again: the farm the filter compares with may have changed.
        m_unit.setFiltered(false);
        m_unit.setFiltered(true);
        return;
    }
    // First opening: UnitName.DB in the main folder, read-only as asked, with the filter on from
    // the start. The index is switched to "UnitNameInd" only once the table has opened.
    m_unit.setDatabaseName(m_global.zqMainFilePath);
    m_unit.setTableName(QStringLiteral("UnitName.DB"));
    m_unit.setIndexFieldNames(UnitNameFields::HerdNumber);
    m_unit.setReadOnly(readOnly);
    m_unit.setFiltered(true);
    ZqUtil::OpenTableSafe(m_unit);
    if (m_unit.isOpen())
        m_unit.setIndexName(QStringLiteral("UnitNameInd"));
}

void TSowData::makeUnitCurrent(bool readParams)
{
    // The global unit follows the unit row. The previous unit's tables are then closed so that
    // openUnitTables can set up the new unit's tables.
    m_global.UnitName = m_unit.fieldByName(UnitNameFields::UnitName).asString();
    m_global.UnitRef = m_unit.fieldByName(UnitNameFields::UnitNumber).asInteger();
    closeSowTables();
    if (!readParams)
        return;
    const core::Global::PathResult base =
        core::Global::UnitFile(farmFolder(), m_global.UnitName, QString());
    if (!base.ok())
        return; // the unit is refused with its message when its tables are opened
    // A broken parameter file is reported, but the unit is still walked with whatever m_params
    // already holds.
    try {
        RWParam::ReadHerdParams(base.path, m_params);
    } catch (const RWParam::ParamFileError &error) {
        core::ErrorBox(error.message());
    }
}

// From the current unit row on (the first when `first`), the first unit of the farm that
// yields an animal.
void TSowData::walkFarmUnits(SowWalkOutput &out, bool first, bool readParams)
{
    out.Found = false;
    if (!m_unit.isOpen())
        return;
    // With first, the walk starts at the top of the unit table; otherwise it moves past the unit
    // just finished. Each unit goes through OpenUnitReport, so a unit with no headers, or whose
    // tables fail, is skipped. For example, with unit A empty and unit B holding three headers,
    // the loop stops on B's first animal.
    if (first)
        m_unit.first();
    else
        m_unit.next();
    while (!m_unit.eof() && !m_unit.isEmpty()) {
        makeUnitCurrent(readParams);
        OpenUnitReport(out);
        if (out.Found)
            return;
        m_unit.next();
    }
    // Reached at the end of the unit table: Found false tells the caller the farm has no more
    // animals.
    out.Found = false;
}

void TSowData::OpenFarmReport(SowWalkOutput &Out)
{
    // A farm walk needs a farm name, a positive HerdRef and an existing main folder.
    if (m_global.FarmName.isEmpty() || m_global.HerdRef <= 0 ||
        !folderExists(m_global.zqMainFilePath)) {
        core::ErrorBox(NoReportFarmText);
        return;
    }
    openUnitTB(true);
    walkFarmUnits(Out, true, true);
}

bool TSowData::makeFarmCurrent(bool readParams)
{
    // The farm row becomes the current farm, and the unit is cleared so that no unit of the
    // previous farm stays current.
    m_global.FarmName = m_farm.fieldByName(FarmNameFields::FarmName).asString();
    m_global.HerdRef = m_farm.fieldByName(FarmNameFields::HerdNumber).asInteger();
    m_global.UnitName.clear();
    m_global.UnitRef = 0;
    const core::Global::PathResult folder =
        core::Global::FarmFolder(m_global.zqMainFilePath, m_global.FarmName);
    m_global.zqFarmFilePath = folder.ok() ? folder.path : QString();
    // A farm without its folder (or with a name that cannot be one) has nothing to walk;
    // its units would only report their missing tables one by one.
    if (!folder.ok() || !folderExists(folder.path))
        return false;
    if (readParams) {
        try {
            // Farm parameters are read from "KTParam" in the farm folder. A parameter error is
            // reported, and the farm is still walked.
            RWParam::ReadHerdParams(QDir(folder.path).filePath(QStringLiteral("KTParam")),
                                    m_params);
        } catch (const RWParam::ParamFileError &error) {
            core::ErrorBox(error.message());
        }
    }
    return true;
}

void TSowData::OpenSiteReport(SowWalkOutput &Out)
{
    // A site walk starts only with no farm and no unit chosen (both references 0), because it
    // chooses them itself as it goes.
    if (m_global.HerdRef != 0 || m_global.UnitRef != 0 || !folderExists(m_global.zqMainFilePath)) {
        core::ErrorBox(NoReportSiteText);
        return;
    }
    // The farm table is closed first so the settings below apply even when an earlier walk left it
    // open.
    m_farm.close();
    m_farm.setDatabaseName(m_global.zqMainFilePath);
    m_farm.setTableName(QStringLiteral("FarmName.DB"));
    m_farm.setIndexFieldNames(FarmNameFields::FarmName);
    m_farm.setReadOnly(true);
    ZqUtil::OpenTableSafe(m_farm);
    Out.Found = false;
    if (!m_farm.isOpen())
        return;
    // Farms are taken in FarmName order. A farm without its folder is skipped. The first farm that
    // yields an animal ends the loop, with the walk positioned there.
    for (m_farm.first(); !m_farm.eof() && !m_farm.isEmpty(); m_farm.next()) {
        if (makeFarmCurrent(true)) {
            OpenFarmReport(Out);
            if (Out.Found)
                return;
        }
    }
    Out.Found = false;
}

void TSowData::OpenSowReport(SowWalkOutput &Out)
{
    switch (static_cast<ReportLevel>(m_global.ReportLevel)) {
    case ReportLevel::Site:
        OpenSiteReport(Out);
        break;
    case ReportLevel::Farm:
        OpenFarmReport(Out);
        break;
    case ReportLevel::Unit:
        OpenUnitReport(Out);
        break;
    }
}

bool TSowData::unitStep(SowWalkOutput &out)
{
    out.Found = false;
    if (!m_head.isOpen())
        return false;
    // At eof the walk view is ended and false is returned; the tables stay open until the next
    // unit's makeUnitCurrent or CloseSowReport closes them.
    m_head.next();
    if (m_head.eof()) {
        if (m_walkView)
            m_walkView->end();
        return false;
    }
    out.Found = true;
    packCurrent(out);
    return true;
}

bool TSowData::farmStep(SowWalkOutput &out)
{
    if (unitStep(out))
        return true;
    // When the current unit has no more headers, the walk moves on to the farm's next unit in
    // m_unit's order.
    walkFarmUnits(out, false, false);
    return out.Found;
}

void TSowData::NextSowRecord(SowWalkOutput &Out)
{
    switch (static_cast<ReportLevel>(m_global.ReportLevel)) {
    case ReportLevel::Unit:
        unitStep(Out);
        break;
    case ReportLevel::Farm:
        farmStep(Out);
        break;
    case ReportLevel::Site:
        // The current farm's remaining units are walked first. Only when they are exhausted does
        // the loop move on through the following farms, opening each farm's first unit that has an
        // animal.
        if (farmStep(Out) || !m_farm.isOpen())
            return;
        for (m_farm.next(); !m_farm.eof(); m_farm.next()) {
            if (makeFarmCurrent(false)) {
                OpenFarmReport(Out);
                if (Out.Found)
                    return;
            }
        }
        Out.Found = false;
        break;
    }
}

void TSowData::CloseSowReport()
{
    // Each level clears exactly the global state its walk changed. A site walk resets farm and
    // unit, a farm walk resets the unit, and a unit walk only closes the tables, leaving the unit
    // chosen.
    switch (static_cast<ReportLevel>(m_global.ReportLevel)) {
    case ReportLevel::Site:
        m_farm.close();
        m_unit.close();
        closeSowTables();
        m_global.zqFarmFilePath.clear();
        m_global.FarmName.clear();
        m_global.HerdRef = 0;
        m_global.UnitName.clear();
        m_global.UnitRef = 0;
        break;
    case ReportLevel::Farm:
        m_unit.close();
        closeSowTables();
        m_global.UnitName.clear();
        m_global.UnitRef = 0;
        break;
    case ReportLevel::Unit:
        closeSowTables();
        break;
    }
}

// --- Archiving ------------------------------------------------------------------------------

bool TSowData::OpenSowFileForArchive()
{
    const QString folder = farmFolder();
    // The header table's path is checked first, so a unit name that cannot form a path is reported
    // with its reason before any table is set up.
    const core::Global::PathResult header =
        UnitTablePath(folder, m_sow.SowUnitName, SowHeaderSuffix);
    if (!header.ok()) {
        core::ErrorBox(QStringLiteral("ไม่สามารถทำงานต่อไอ้เพราะ ") + QLatin1Char('\n') +
                       header.error);
        return false;
    }
    try {
        // The tables are opened writable and exclusive. On any DbError, CloseSowFileForArchive
        // closes whatever did open and clears both exclusive flags.
        setUpSowTables(folder, m_sow.SowUnitName, false);
        m_head.setExclusive(true);
        m_event.setExclusive(true);
        m_head.open();
        m_event.open();
    } catch (const db::DbError &error) {
        core::ErrorBox(QStringLiteral("ไม่สามารถทำงานต่อไอ้เพราะ ") + QLatin1Char('\n') +
                       error.message());
        CloseSowFileForArchive();
        return false;
    }
    return true;
}

void TSowData::CloseSowFileForArchive()
{
    closeSowTables();
    // The flags are cleared after closing so later openings of the same tables are not exclusive.
    m_head.setExclusive(false);
    m_event.setExclusive(false);
}

} // namespace farmdata
