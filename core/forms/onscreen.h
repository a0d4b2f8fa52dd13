#pragma once

class QPoint;
class QWidget;

namespace core {

// Sizes a top-level window to what it needs or likes, never beyond the free area of its
// screen, and places it centred there, wholly on the screen: a farm office's screen may be
// as small as 1,024 x 768.
void FitOnScreen(QWidget &window);

// The window a dialog opened now belongs over: the modal one in front, else the active one;
// nullptr when there is none.
QWidget *OwnerWindow();

// Places a small window over its owner: at `offset` from the owner's top-left corner, or
// centred on the owner without one, and wholly on the owner's screen. Without an owner the
// offset counts from the screen's corner (centred on the screen without one).
void PlaceOver(QWidget &window, const QWidget *owner, const QPoint *offset = nullptr);

} // namespace core
