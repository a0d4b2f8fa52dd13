#pragma once

class QWidget;

namespace core {

// Sizes a top-level window to what it needs or likes, never beyond the free area of its
// screen, and places it centred there, wholly on the screen: a farm office's screen may be
// as small as 1,024 x 768.
void FitOnScreen(QWidget &window);

} // namespace core
