#pragma once

#include "sowreports/textreport.h"

// What the option forms of the unit reports by parity group (31, 33, 34 and 35) give their
// collections: one period and the parity groups with their total column.
namespace sowreports {

struct ParityGroupParams {
    double FirstDay = 0;
    double LastDay = 0;
    ValueGroups groups;
};

// The characters a line of a report with one column per shown group: 8 for each and
// `extra`, at least `least`.
inline int GroupLineChars(const ValueGroups &groups, int extra, int least)
{
    return std::max(8 * (groups.count + 1) + extra, least);
}

} // namespace sowreports
