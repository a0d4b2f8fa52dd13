#include "programs/schemas/allschemas.h"

#include "core/mainsignon.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowrecords.h"
#include "reporting/repdata.h"

namespace programs {

void registerEverySchema()
{
    core::UserData::registerTable();
    farmdata::registerFarmTables();
    farmdata::registerSowTables();
    reporting::registerReportTables();
}

} // namespace programs
