#pragma once

#include "core/jxedit.h"

#include <QString>

class QLineEdit;

namespace core {

// The integer edit: a range with a check when the user leaves it (the old value comes
// back and the focus stays until the text is valid), and a key filter that lets only
// digits and one leading minus through. Value is the last value read or set, not a fresh
// reading of the text.
class TIntEdit : public TjxEdit {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(bool RestOldValue READ RestOldValue WRITE setRestOldValue)
    Q_PROPERTY(bool PermitEmpty READ PermitEmpty WRITE setPermitEmpty)
    Q_PROPERTY(bool ShowError READ ShowError WRITE setShowError)
    Q_PROPERTY(QString ErrorMsg READ ErrorMsg WRITE setErrorMsg)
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
    bool RestOldValue() const { return m_restOldValue; }
    void setRestOldValue(bool on) { m_restOldValue = on; }
    bool PermitEmpty() const { return m_permitEmpty; }
    void setPermitEmpty(bool on) { m_permitEmpty = on; }
    bool ShowError() const { return m_showError; }
    void setShowError(bool on) { m_showError = on; }
    QString ErrorMsg() const { return m_errorMsg; }
    void setErrorMsg(const QString &text) { m_errorMsg = text; }
    int OldValue() const { return m_oldValue; }

    // For forms that design a value: brings it into the range and shows it.
    void Loaded();
    // The range test; see intedit::IntEditValid.
    bool RangeValid();

signals:
    void OnOutOfRange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void updateMaxLength();

    int m_minValue = 0;
    int m_maxValue = 2147483647;
    int m_value = 0;
    int m_oldValue = 0;
    bool m_restOldValue = true;
    bool m_permitEmpty = false;
    bool m_showError = true;
    QString m_errorMsg;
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
