#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Builders of the framed tables of text reports: each returns cells to be written into a
// report text-file line, so that the text view draws boxes from line pieces. Widths are
// character positions; a box's widths list its columns from left to right.
namespace reporting::jxBoxUtils {

// An empty cell: indents a box or spaces two boxes on one line.
QString MakeEmptyCell(int width);
// A horizontal line across `width` positions.
QString MakeLineCell(int width);

// Single pieces, one position wide.
QString MakeTopLeftCell();
QString MakeTopRightCell();
QString MakeBottomLeftCell();
QString MakeBottomRightCell();
QString MakeVerticalCell();
QString MakeDownTeeCell();
QString MakeCrossCell();
QString MakeUpTeeCell();
QString MakeLeftTeeCell();
QString MakeRightTeeCell();

// The rows of a box. With no widths there is no box and the result is empty.
QString MakeBoxTopRow(const std::vector<int> &widths);    // corners, joined by down tees
QString MakeBoxRuleRow(const std::vector<int> &widths);   // tees, joined by crosses
QString MakeBoxSplitRow(const std::vector<int> &widths);  // tees, joined by down tees
QString MakeBoxBottomRow(const std::vector<int> &widths); // corners, joined by up tees
// The empty row of a box: vertical lines with empty cells between them.
QString MakeBoxColumnFormat(const std::vector<int> &widths);
// A row of texts between vertical lines. A text beginning with "<", ">" or "^" keeps its
// mark; any other (the empty text included) is centred. Missing texts are empty. A "|"
// inside a text would end its cell early, so it is written as a broken bar, and a line
// break as a blank.
QString MakeBoxTextRow(const std::vector<int> &widths, const QStringList &texts);

} // namespace reporting::jxBoxUtils
