/*
 * A line edit with an optional flat border and an embedded ellipsis button. The button sits inside
 * a child container; placeButton puts that container at the right edge and reserves a text margin
 * for it. It runs again whenever size, frame or button settings change. Focus changes call the
 * DoEnter and DoExit hooks and emit OnExit, except when the window loses activation or a popup
 * opens. In flat mode the base painting is overdrawn with two rectangles, coloured by focus and by
 * the hover state that enter and leave events track.
 */
#include "core/forms/jxedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace core {

TjxEditButton::TjxEditButton(TjxEdit *edit, QWidget *parent) : QToolButton(parent), m_edit(edit)
{
    setObjectName(QStringLiteral("TjxEditButton"));
    // The edit keeps the focus; the button is a mouse tool only.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void TjxEditButton::setFlatLook(bool flat)
{
    setAutoRaise(flat);
}

// Focusing the edit with MouseFocusReason makes its focusInEvent skip selectAll, so the text is
// selected here instead; the base call afterwards keeps the button's pressed state and clicked
// signal working.
void TjxEditButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_edit->setFocus(Qt::MouseFocusReason);
        m_edit->selectAll();
    }
    QToolButton::mousePressEvent(event);
}

void TjxEditButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // The ellipsis: three 2 x 2 dots centred in a strip narrower than the button.
    QPainter painter(this);
    // gap is the step between dot origins: width 16 gives strip 4 and gap 2, so the three dots
    // touch; width 24 gives strip 12 and gap 4.
    const int strip = std::max(1, width() - 12);
    const int gap = std::clamp(strip / 3, 2, 4);
    const int cx = width() / 2;
    const int cy = height() / 2;
    const QColor dot =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    for (int i = -1; i <= 1; ++i)
        painter.fillRect(cx - 1 + i * gap, cy - 1, 2, 2, dot);
}

TjxEdit::TjxEdit(QWidget *parent) : QLineEdit(parent)
{
    // Both border colours start from the palette at construction; later palette changes do not
    // update them.
    m_borderColor = palette().color(QPalette::Dark);
    m_borderColorFocused = palette().color(QPalette::Highlight);
    m_buttonContainer = new QWidget(this);
    m_buttonContainer->setObjectName(QStringLiteral("ButtonContainer"));
    m_buttonContainer->hide();
    // The container owns the button, so hiding or showing the container hides or shows the button
    // too, and Qt deletes both with the edit.
    m_button = new TjxEditButton(this, m_buttonContainer);
    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    // Called even for the default alignment so the text is vertically centred from the start.
    setAlignment(TAlignment::LeftJustify);
    placeButton();
}

TjxEdit::~TjxEdit() = default;

void TjxEdit::setAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == TAlignment::RightJustify)
        horizontal = Qt::AlignRight;
    else if (alignment == TAlignment::Center)
        horizontal = Qt::AlignHCenter;
    QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
}

void TjxEdit::setFlat(bool flat)
{
    if (m_flat == flat)
        return;
    m_flat = flat;
    // The frame change alters hasFrame, which moves the button's inset in placeButton.
    setFrame(!flat);
    m_button->setFlatLook(flat);
    placeButton();
    update();
}

void TjxEdit::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void TjxEdit::setBorderColorFocused(const QColor &color)
{
    m_borderColorFocused = color;
    m_buttonColorFocused = QColor();
    m_buttonColorFocusedDown = QColor();
    update();
}

QColor TjxEdit::currentBorderColor() const
{
    if (!m_flat)
        return QColor();
    return hasFocus() || m_mouseInside ? m_borderColorFocused : m_borderColor;
}

void TjxEdit::setButtonVisible(bool visible)
{
    m_buttonVisible = visible;
    m_buttonContainer->setVisible(visible);
    placeButton();
}

void TjxEdit::setButtonWidth(int width)
{
    if (width <= 0 || width == m_buttonWidth)
        return;
    m_buttonWidth = width;
    placeButton();
}

QString TjxEdit::ButtonHint() const
{
    return m_button->toolTip();
}

void TjxEdit::setButtonHint(const QString &hint)
{
    m_button->setToolTip(hint);
}

void TjxEdit::ButtonClick()
{
    emit OnButtonClick();
}

void TjxEdit::placeButton()
{
    // Framed: inside the frame; flat or frameless: at the right edge over the full height.
    const int inset = hasFrame() ? 2 : 0;
    const int x = width() - m_buttonWidth - inset;
    // Example: a framed edit 100 wide with the default button width 16 gives the container x 82, y
    // 2 and height 4 less than the edit.
    m_buttonContainer->setGeometry(x, inset, m_buttonWidth, std::max(0, height() - 2 * inset));
    m_button->setGeometry(0, 0, m_buttonContainer->width(), m_buttonContainer->height());
    // The text stays clear of the button.
    setTextMargins(0, 0, m_buttonVisible ? m_buttonWidth + 2 : 0, 0);
}

void TjxEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Handed on to the form, where the default button reacts; the edit takes nothing.
        QLineEdit::keyPressEvent(event);
        // The base handler still runs first, so returnPressed and editingFinished are emitted
        // before the key moves on to the parent.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TjxEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // A return from another window or a popup only repaints: DoEnter does not run and the caret
    // and selection stay as they were.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        update();
        return;
    }
    DoEnter();
    // A mouse click keeps the caret where the user clicked.
    if (reason != Qt::MouseFocusReason)
        selectAll();
    update();
}

void TjxEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The repaint comes before the early return so the border colour follows the focus in every
    // case.
    update();
    // Losing the activation (a message box, another program) or a popup is no exit.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    DoExit();
    emit OnExit();
}

void TjxEdit::keepFocus()
{
    // setFocus has no effect on a hidden or disabled widget, so nothing is done in that case.
    if (!isVisible() || !isEnabled())
        return;
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TjxEdit::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    // The hover flag is always tracked, but only the flat border depends on it, so only flat edits
    // repaint.
    m_mouseInside = true;
    if (m_flat)
        update();
}

void TjxEdit::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    m_mouseInside = false;
    if (m_flat)
        update();
}

void TjxEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void TjxEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!m_flat)
        return;
    QPainter painter(this);
    // The outer frame in the parent's colour, the flat border one pixel inside it.
    const QColor parentColour = parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                               : palette().color(QPalette::Window);
    painter.setPen(parentColour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The edit is flat at this point, so the colour is always a valid one. On a 100 x 20 edit the
    // first rectangle covers pixels 0 to 99, and this one covers 1 to 98 just inside it.
    painter.setPen(currentBorderColor());
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace core
