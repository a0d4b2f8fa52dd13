#pragma once

#include "sowreports/kitnames.h"

#include <algorithm>
#include <array>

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

// Adds each column of `from` into the same column of `to` (columns with an Add).
template <typename Column, size_t N>
void AddColumns(std::array<Column, N> &to, const std::array<Column, N> &from)
{
    for (size_t c = 0; c < N; ++c)
        to[c].Add(from[c]);
}

// The total column receives the sums of the columns 1..total - 1, on top of what it holds.
template <typename Column, size_t N> void SumIntoTotal(std::array<Column, N> &columns, int total)
{
    for (int c = 1; c < total && c < int(N); ++c)
        columns[size_t(total)].Add(columns[size_t(c)]);
}

} // namespace sowreports
