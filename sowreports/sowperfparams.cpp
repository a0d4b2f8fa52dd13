/*
 * Keeps one process-wide set of herd performance parameters and turns a parity group list into the
 * parity column table stored in them. SetParityGroups parses into copies and writes them back only
 * when parsing succeeds; ParityColumn then maps any parity to its column.
 */
#include "sowreports/sowperfparams.h"

namespace sowreports {

SowPerfParams &sowPerfParams()
{
    static SowPerfParams params;
    return params;
}

// Returns the parse error and leaves params untouched, or an empty string once the groups and
// column counts are stored.
QString SetParityGroups(SowPerfParams &params, const QString &groupList)
{
    using namespace reporting::ScanRep;
    int position = 1;
    QString option;
    QString error;
    GroupBounds from = params.ParityGroupFrom;
    GroupBounds to = params.ParityGroupTo;
    int count = params.ParityGroupCount;
    ParseGroupList(false, groupList, position, from, to, count, option, error);
    if (!error.isEmpty())
        return error;
    int total = 0;
    int shown = 0;
    int above = 0;
    BuildGroupIndex(from, to, params.HasSummary, params.ParityGroupOf, count, total, shown, above);
    params.ParityGroupCount = count;
    params.ParityGroupFrom = from;
    params.ParityGroupTo = to;
    params.ParitySummaryCol = total;
    params.ParityCols = above;
    return QString();
}

int ParityColumn(const SowPerfParams &params, int parity)
{
    // Parities above MaxGroupValue go to the ParityCols column, and negative ones are looked up as
    // parity 0.
    if (parity > reporting::ScanRep::MaxGroupValue)
        return params.ParityCols;
    return params.ParityGroupOf[size_t(parity < 0 ? 0 : parity)];
}

} // namespace sowreports
