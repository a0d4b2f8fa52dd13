#pragma once

#include "core/forms/numedit.h"

#include <QString>

class QLineEdit;

namespace core {

// The integer edit: a range with a check when the user leaves it (the old value comes
// back and the focus stays until the text is valid), and a key filter that lets only
// digits and one leading minus through. Value is the last value read or set, not a fresh
// reading of the text.
class TIntEdit : public TNumEdit {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Value READ Value WRITE setValue)
public:
    explicit TIntEdit(QWidget *parent = nullptr);

    int MinValue() const { return m_minValue; }
    // A minimum above the maximum is cut to the maximum; the maximum text length follows
    // the longer of the two bounds.
    void setMinValue(int value);
    int MaxValue() const { return m_maxValue; }
    // A maximum below the minimum is raised to the minimum.
    void setMaxValue(int value);
    int Value() const { return m_value; }
    // Stores and shows the value, without a range check.
    void setValue(int value);
    int OldValue() const { return m_oldValue; }

    // For forms that design a value: brings it into the range and shows it.
    void Loaded();
    // The range test; see intedit::IntEditValid.
    bool RangeValid() override;

protected:
    void DoEnter() override;
    bool negativeAllowed() const override { return m_minValue < 0; }
    void showCheckedValue() override;
    void takeOldValue() override;

private:
    void updateMaxLength();

    int m_minValue = 0;
    int m_maxValue = 2147483647;
    int m_value = 0;
    int m_oldValue = 0;
};

} // namespace core

namespace intedit {

// The range test of the integer edit, run when it is left and by forms that check all
// their fields before saving. An empty text is valid exactly when PermitEmpty. A text
// that reads as a number becomes Value at once; out of range shows ErrorMsg with the
// range (when ShowError, no beep). An unreadable text is invalid without a message.
bool IntEditValid(core::TIntEdit *edit);

// The shared rule of the number edits for a typed "-": true when it may go in. Only when
// negative numbers are allowed, and only at the start of the text; a minus already there
// is removed first, so the number keeps a single one.
bool AcceptMinusKey(QLineEdit *edit, bool negativeAllowed);

} // namespace intedit
