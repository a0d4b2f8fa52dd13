#pragma once

#include <QColor>
#include <QLineEdit>
#include <QToolButton>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace core {

class TjxEdit;

// Text alignment of an edit.
enum class TAlignment { LeftJustify, RightJustify, Center };

// The embedded button of TjxEdit: a flat speed button with an ellipsis glyph.
class TjxEditButton : public QToolButton {
    Q_OBJECT
public:
    explicit TjxEditButton(TjxEdit *edit, QWidget *parent);
    void setFlatLook(bool flat);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TjxEdit *m_edit;
};

// The base edit of the system: optional flat look (a one-pixel border that changes colour
// on focus and hover), an embedded button that fires OnButtonClick, text alignment, the
// whole text selected when entered from the keyboard, and Enter passed on to the form
// (so that the form's default button reacts) without reaching the edit.
//
// Every edit derived from it gets OnExit after its own check when the user leaves it to
// another control of the same window; forms hook their exit handling there.
class TjxEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ Flat WRITE setFlat)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(QColor BorderColorFocused READ BorderColorFocused WRITE setBorderColorFocused)
    Q_PROPERTY(bool ButtonVisible READ ButtonVisible WRITE setButtonVisible)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE setButtonWidth)
    Q_PROPERTY(QString ButtonHint READ ButtonHint WRITE setButtonHint)
public:
    explicit TjxEdit(QWidget *parent = nullptr);
    ~TjxEdit() override;

    using QLineEdit::setAlignment;
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);

    bool Flat() const { return m_flat; }
    virtual void setFlat(bool flat);
    QColor BorderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QColor BorderColorFocused() const { return m_borderColorFocused; }
    // Also resets both button colours to "derived".
    void setBorderColorFocused(const QColor &color);
    // The flat border as painted now: BorderColorFocused with the focus or the mouse over
    // the control, else BorderColor. Invalid when the edit is not flat.
    QColor currentBorderColor() const;

    bool ButtonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool visible);
    // Invalid colour: derived from the palette.
    QColor ButtonColorFocused() const { return m_buttonColorFocused; }
    void setButtonColorFocused(const QColor &color) { m_buttonColorFocused = color; }
    QColor ButtonColorFocusedDown() const { return m_buttonColorFocusedDown; }
    void setButtonColorFocusedDown(const QColor &color) { m_buttonColorFocusedDown = color; }
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width); // 0 (or less) is refused
    QString ButtonHint() const;
    void setButtonHint(const QString &hint);
    TjxEditButton *button() const { return m_button; }

    // Fires OnButtonClick; the embedded button calls it.
    virtual void ButtonClick();

signals:
    void OnButtonClick();
    // The user left the control for another one of its window, after the control's own
    // check (which may have taken the focus back).
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Called when the focus moved to another control of the same window (not when the
    // window lost the activation or a popup opened). The default does nothing.
    virtual void DoExit() {}
    // Called when the control gets the focus, before the text is selected.
    virtual void DoEnter() {}

    // Gives the focus back to the control with the whole text selected; used by the
    // checks that refuse to let the user leave.
    void keepFocus();

private:
    void placeButton();

    TAlignment m_alignment = TAlignment::LeftJustify;
    bool m_flat = false;
    bool m_mouseInside = false;
    QColor m_borderColor;
    QColor m_borderColorFocused;
    bool m_buttonVisible = false;
    QColor m_buttonColorFocused;
    QColor m_buttonColorFocusedDown;
    int m_buttonWidth = 16;
    QWidget *m_buttonContainer = nullptr;
    TjxEditButton *m_button = nullptr;
};

} // namespace core
