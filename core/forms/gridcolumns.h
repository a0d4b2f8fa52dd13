#pragma once

#include <vector>

class QTableView;

namespace core {

// Keeps every column of a list grid at least as wide as its heading, the widest cell shown and
// the least width given (pixels, 0: none), from now on. The cells measured are those of the
// rows in view and a few around them, each row once: rows scrolled or resized into view, and
// rows inserted or changed, are measured when they are in view, and while the rows stay a
// column only widens; after the rows are read again (a reset) the fit starts afresh. What the
// model, a scroll or a resize changes is measured once the change is over (a queued call, run
// before the grid paints); the call itself measures at once. The name column (`fill`; -1: the
// first column whose field is a name, else the last column) takes the room the others leave.
// Call again after the grid is given another model; calling again measures afresh with the
// widths and the name column given.
void FitGridColumns(QTableView *grid, const std::vector<int> &least = {}, int fill = -1);

} // namespace core
