/*
 * Calls each data library's table registration in turn, from the user table through statistics,
 * farm notes, farm, site and sow tables to the report tables.
 */
#include "programs/schemas/allschemas.h"

#include "core/farmnotes.h"
#include "core/mainsignon.h"
#include "core/statcalc.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "farmdata/sowrecords.h"
#include "reporting/repdata.h"

namespace programs {

void registerEverySchema()
{
    core::UserData::registerTable();
    core::registerStatCalcTables();
    core::registerFarmNotesTables();
    farmdata::registerFarmTables();
    farmdata::registerSiteTable();
    farmdata::registerSowTables();
    reporting::registerReportTables();
}

} // namespace programs
