#pragma once

#include "cashreports/translistcollector.h"
#include "core/global.h"

namespace reporting {
class TRepIniFile;
}

// Report 255's writer: the rows of the kind, each kind with its own columns, ending with
// the number of rows listed.
namespace cashreports {

// Writes the list into the report text file: nothing but the final form feed when the
// range holds no row of the kind; a cancelled collection ends without the count rows.
void WriteTransList(const QString &textFile, const TransListParams &params,
                    const TransListResult &result);

// The layout file's values: title, date line, scope, the kind's line; the kind's width.
void SetTransListLayout(reporting::TRepIniFile &ini, const TransListParams &params, bool portrait,
                        const core::GlobalContext &ctx);

} // namespace cashreports
