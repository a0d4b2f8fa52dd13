#pragma once

#include <vector>

class QTableView;

namespace core {

// Keeps every column of a list grid at least as wide as its heading, its widest cell and the
// least width given (pixels, 0: none), from now on: after the rows are read again, a cell is
// changed or the grid is resized. The name column (`fill`; -1: the first column whose field is
// a name, else the last column) takes the room the others leave. Call again after the grid is
// given another model; calling again only updates the widths and the name column.
void FitGridColumns(QTableView *grid, const std::vector<int> &least = {}, int fill = -1);

} // namespace core
