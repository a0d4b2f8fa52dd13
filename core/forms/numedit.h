#pragma once

#include "core/forms/jxedit.h"

#include <QString>

namespace core {

// What the integer and the real-number edit share: the settings of the range check, the
// key filter (digits, one leading minus, and what the kind adds) and the way a value out of
// range is refused when the user leaves the edit.
class TNumEdit : public TjxEdit {
    Q_OBJECT
    Q_PROPERTY(bool RestOldValue READ RestOldValue WRITE setRestOldValue)
    Q_PROPERTY(bool PermitEmpty READ PermitEmpty WRITE setPermitEmpty)
    Q_PROPERTY(bool ShowError READ ShowError WRITE setShowError)
    Q_PROPERTY(QString ErrorMsg READ ErrorMsg WRITE setErrorMsg)
public:
    bool RestOldValue() const { return m_restOldValue; }
    void setRestOldValue(bool on) { m_restOldValue = on; }
    bool PermitEmpty() const { return m_permitEmpty; }
    void setPermitEmpty(bool on) { m_permitEmpty = on; }
    bool ShowError() const { return m_showError; }
    void setShowError(bool on) { m_showError = on; }
    QString ErrorMsg() const { return m_errorMsg; }
    void setErrorMsg(const QString &text) { m_errorMsg = text; }

    // The range test of the kind: reads the text into Value and tells whether it is in range.
    virtual bool RangeValid() = 0;

signals:
    void OnOutOfRange();

protected:
    explicit TNumEdit(QWidget *parent = nullptr);

    void keyPressEvent(QKeyEvent *event) override;
    // A valid text is shown again in the kind's form; otherwise OnOutOfRange, the old value
    // comes back and the focus stays.
    void DoExit() override;

    virtual bool negativeAllowed() const = 0;
    // A typed character other than a digit or "-": true when it may go in.
    virtual bool acceptOtherKey(QChar) { return false; }
    // After a valid exit.
    virtual void showCheckedValue() = 0;
    // Value goes back to the value on entry, shown again when RestOldValue.
    virtual void takeOldValue() = 0;
    // The out-of-range box (when ShowError, no beep): ErrorMsg and the bounds as shown.
    void showRangeError(const QString &low, const QString &high) const;

private:
    bool m_restOldValue = true;
    bool m_permitEmpty = false;
    bool m_showError = true;
    QString m_errorMsg;
};

} // namespace core
