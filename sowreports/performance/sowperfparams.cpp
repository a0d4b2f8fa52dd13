/*
 * Holds the program-wide SowPerfParams and turns a parity group list into the column map the
 * collector reads. SetParityGroups parses into copies and stores them only when the parse
 * succeeds, then calls BuildParityColumns. ParityColumn looks a parity up in that map.
 */
#include "sowreports/performance/sowperfparams.h"

namespace sowreports {

SowPerfParams &sowPerfParams()
{
    // Created on first use and shared by every run, so each field keeps what the last run left in
    // it.
    static SowPerfParams params;
    return params;
}

QString SetParityGroups(SowPerfParams &params, const QString &groupList)
{
    using namespace reporting::ScanRep;
    int position = 1;
    QString option;
    QString error;
    GroupBounds from = params.ParityGroupFrom;
    GroupBounds to = params.ParityGroupTo;
    int count = params.ParityGroupCount;
    // Works on copies, so a failed parse leaves the stored groups untouched.
    ParseGroupList(false, groupList, position, from, to, count, option, error);
    if (!error.isEmpty())
        return error;
    params.ParityGroupCount = count;
    params.ParityGroupFrom = from;
    params.ParityGroupTo = to;
    BuildParityColumns(params);
    return QString();
}

void BuildParityColumns(SowPerfParams &params)
{
    reporting::ScanRep::BuildGroupIndex(
        params.ParityGroupFrom, params.ParityGroupTo, params.HasSummary, params.ParityGroupOf,
        params.ParityGroupCount, params.ParitySummaryCol, params.ParityCols, params.ParityAboveCol);
}

int ParityColumn(const SowPerfParams &params, int parity)
{
    // Parities past MaxGroupValue go to ParityAboveCol; a negative parity is looked up as 0.
    if (parity > reporting::ScanRep::MaxGroupValue)
        return params.ParityAboveCol;
    return params.ParityGroupOf[size_t(parity < 0 ? 0 : parity)];
}

} // namespace sowreports
