#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The cells and numbers of the text-view lists of this folder (work-action lists, the
// selection aids, the piglet count): a cell is its width, its alignment mark, its text and
// "|"; averages of piglet counts are kept as whole numbers ten times the average.
namespace sowreports::cells {

// "<width><mark><text>|".
QString Cell(int width, QChar mark, const QString &text);
inline QString Left(int width, const QString &text = QString())
{
    return Cell(width, QLatin1Char('<'), text);
}
inline QString Right(int width, const QString &text = QString())
{
    return Cell(width, QLatin1Char('>'), text);
}
inline QString Centre(int width, const QString &text = QString())
{
    return Cell(width, QLatin1Char('^'), text);
}

// A date as day, short Thai month and two-digit year ("5 มค. 67"); empty for no date.
QString ShortDate(double date);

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

// The layout file of these text reports: default alignment ">", 4 header rows and the
// characters a line; left header the title, the date line when there is one and the scope
// line; right header the product caption with the version and "พิมพ์เมื่อ: " with the
// working date.
void SetTextListLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                       const QString &dateLine, const core::GlobalContext &ctx);

} // namespace sowreports::cells
