/*
 * Runs the table rebuild over FileList, showing results when DisplayResult is set.
 */
#include "core/pdxutils.h"

#include "core/pdxmain.h"

namespace core {

bool TPdxUtils::Execute()
{
    return PdxMain::RebuildTables(FileList, DisplayResult);
}

} // namespace core
