#pragma once

#include "core/jxdateutil.h"
#include "core/forms/jxedit.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace core {

// What the embedded button of a date edit does besides firing OnButtonClick.
enum class TButtonClickShow { bcsNone, bcsToday };

// The Buddhist-era date edit: reads the many forms users type (through
// jxDateUtil::NormalizeDateText), shows the date in one of four forms, steps it by day,
// month or year with the keyboard and the mouse wheel, and refuses to be left with a text
// that is no date (the last good date comes back and the focus stays).
class TjxDateEdit : public TjxEdit {
    Q_OBJECT
    Q_PROPERTY(QString ErrMsg READ ErrMsg WRITE setErrMsg)
    Q_PROPERTY(bool ShowError READ ShowError WRITE setShowError)
    Q_PROPERTY(bool PermitEmpty READ PermitEmpty WRITE setPermitEmpty)
    Q_PROPERTY(bool CtrlWithKey READ CtrlWithKey WRITE setCtrlWithKey)
    Q_PROPERTY(bool CtrlWithMouse READ CtrlWithMouse WRITE setCtrlWithMouse)
public:
    using TDateType = jxDateUtil::TDateType;

    explicit TjxDateEdit(QWidget *parent = nullptr);

    TDateType DateType() const { return m_dateType; }
    // A new form rebuilds the last good text from the stored date and shows it.
    void setDateType(TDateType dateType);
    QString ErrMsg() const { return m_errMsg; }
    void setErrMsg(const QString &text) { m_errMsg = text; }
    bool ShowError() const { return m_showError; }
    void setShowError(bool on) { m_showError = on; }
    bool PermitEmpty() const { return m_permitEmpty; }
    void setPermitEmpty(bool on) { m_permitEmpty = on; }
    bool CtrlWithKey() const { return m_ctrlWithKey; }
    void setCtrlWithKey(bool on) { m_ctrlWithKey = on; }
    bool CtrlWithMouse() const { return m_ctrlWithMouse; }
    void setCtrlWithMouse(bool on) { m_ctrlWithMouse = on; }
    TButtonClickShow ButtonClickShow() const { return m_buttonClickShow; }
    void setButtonClickShow(TButtonClickShow show) { m_buttonClickShow = show; }

    // The date of the typed text (0 for an empty text when PermitEmpty); a text that is no
    // date gives the last good date. The shown text is left as it is.
    double GetDate();
    // Stores the date and shows it in the form DateType, dropping whatever was typed. With
    // PermitEmpty a value that is no date (on or before 31/12/1960) empties the text and
    // keeps the stored date as the base for stepping.
    void SetDate(double value);
    // The stored date, without reading the text.
    double StoredDate() const { return m_date; }
    QString LastGoodText() const { return m_lastGood; }
    // The day the control was created (what the today button puts in).
    double Today() const { return m_today; }
    bool WheelFlag() const { return m_wheel; }

    void ButtonClick() override;
    // For forms that design a text into the control: reads it (today when empty) and
    // makes it the last good text.
    void Loaded();

signals:
    void OnDateError();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void DoExit() override;

    // The exit check of the date; false when the text was refused (focus taken back).
    bool checkDateOnExit();

private:
    void step(bool forward, int kind);

    TDateType m_dateType = TDateType::Full;
    QString m_errMsg;
    bool m_showError = true;
    bool m_permitEmpty = true;
    bool m_ctrlWithKey = true;
    bool m_ctrlWithMouse = true;
    TButtonClickShow m_buttonClickShow = TButtonClickShow::bcsNone;
    double m_date = 0;
    double m_today = 0;
    QString m_lastGood;
    bool m_wheel = false;
    int m_wheelRest = 0;
    // Right button held for year steps: the context menu waits for the release and is
    // dropped when the wheel turned meanwhile.
    bool m_rightDown = false;
    bool m_swallowMenu = false;
    std::optional<QPoint> m_pendingMenu;
};

} // namespace core

// Stepping a date by a day, a month or a year (kind 0, 1, 2); any other kind gives 0. A
// month step keeps the day where the new month has it and takes its last day otherwise;
// a year step turns 29 February into 28 February in a common year. A day step keeps the
// time of day.
namespace jxDateEdit {
double StepDateForward(int kind, double date);
double StepDateBack(int kind, double date);
} // namespace jxDateEdit
