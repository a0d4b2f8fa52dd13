#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "sowreports/kitnames.h"

// The numbers of the text-view lists of this folder (work-action lists, the selection
// aids, the piglet count): averages of piglet counts are kept as whole numbers ten times the average.
namespace sowreports::cells {

// A real shown as a whole number (fixed-point, halves away from zero: 2.5 is "3").
QString WholeNumber(double value);

// sum / count rounded to a whole number, halves to the even one; 0 when count is 0.
int RoundedRatio(double sum, double count);
// The average times ten, rounded as RoundedRatio: 209 over 20 gives 104.
int AverageTimesTen(double sum, double count);
// A value kept as ten times an average, printed as its whole part, "." and the tenths
// digit: 104 is "10.4", 95 is "9.5".
QString TenthsText(int timesTen);

// Sorts rows ascending by key(row), equal keys by the text of `name` (its code order).
template <typename Row, typename Key>
void SortByKeyThenName(std::vector<Row> &rows, Key key, QString Row::*name)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        const int ka = key(a);
        const int kb = key(b);
        return ka != kb ? ka < kb : (a.*name).compare(b.*name) < 0;
    });
}

// The line that says a list stopped at `limit` sows.
QString SowLimitLine(int limit);

} // namespace sowreports::cells
