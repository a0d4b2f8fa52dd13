/*
 * Places windows so they fit the screen. FitOnScreen sizes a top-level window and centres it in
 * its screen's free area. PlaceOver puts a window over its owner, falling back to the screen when
 * the owner is missing or hidden. OwnerWindow picks the window a new dialog should sit over.
 */
#include "core/forms/onscreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace core {

void FitOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window is shown; before that the title bar is guessed.
    const QSize frame =
        window.isVisible() ? window.frameGeometry().size() - window.size() : QSize(8, 32);
    // The free area less the frame, so that the frame fits on the screen as well as the client
    // area.
    const QSize room = area.size() - frame;
    const QSize wanted = window.size().expandedTo(window.minimumSizeHint());
    // The minimum size wins over the room, so a window that cannot fit keeps its minimum size and
    // is then pinned by the clamps below.
    window.resize(wanted.boundedTo(room).expandedTo(window.minimumSize()));
    QRect placed(QPoint(), window.size() + frame);
    placed.moveCenter(area.center());
    // The right edge is kept inside first, then the left edge wins. For example, with the area
    // spanning 0 to 1023 and a width of 1100, qMin gives -76 and qMax gives 0, so an over-wide
    // window sticks to the left.
    placed.moveLeft(qMax(area.left(), qMin(placed.left(), area.right() - placed.width() + 1)));
    placed.moveTop(qMax(area.top(), qMin(placed.top(), area.bottom() - placed.height() + 1)));
    window.move(placed.topLeft());
}

QWidget *OwnerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void PlaceOver(QWidget &window, const QWidget *owner, const QPoint *offset)
{
    if (!owner || !owner->isVisible()) {
        if (offset)
            window.move(*offset);
        else
            FitOnScreen(window);
        return;
    }
    const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect over = owner->frameGeometry();
    QRect placed(QPoint(), window.size());
    if (offset)
        placed.moveTopLeft(owner->geometry().topLeft() + *offset);
    else
        placed.moveCenter(over.center());
    if (screen) {
        const QRect area = screen->availableGeometry();
        placed.moveLeft(qMax(area.left(), qMin(placed.left(), area.right() - placed.width() + 1)));
        placed.moveTop(qMax(area.top(), qMin(placed.top(), area.bottom() - placed.height() + 1)));
    }
    window.move(placed.topLeft());
}

} // namespace core
