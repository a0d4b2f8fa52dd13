#pragma once

#include "sowreports/dailylists/actionparams.h"
#include "sowreports/forms/sowreportform.h"

class QButtonGroup;
class QGroupBox;

namespace core {
class TjxEdit;
}

// Report 7's option form: which lists, the period looked ahead, the pregnancy-check day, the
// days before farrowing, the gestation length, the location and data-collection cells and
// the output device. The unit's herd parameters are in force while it is open.
namespace sowreports {

class TAction : public TSowReportForm {
    Q_OBJECT
public:
    explicit TAction(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    QButtonGroup *rgRepType() const { return m_repType; }
    QButtonGroup *rgPrintLoc() const { return m_printLoc; }
    QButtonGroup *rgPrintForm() const { return m_printForm; }
    core::TjxEdit *edPeriodLen() const { return m_periodLen; }
    core::TjxEdit *edPregChk() const { return m_pregChk; }
    core::TjxEdit *edBeforeFR() const { return m_beforeFR; }
    core::TjxEdit *edDeviceName() const { return m_device; }
    core::TjxEdit *edGestLen() const { return m_gestLen; }
    // The parameters of the last run (or of the controls, after PrepareRun).
    const ActionParams &Params() const { return m_params; }

    // Takes the option of the control with this tag (1 to 8) into its slot; false after a
    // refused text (the user was told, the control has the focus again).
    bool rgRepTypeExit(int tag);

protected:
    bool PrepareRun() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    core::TjxEdit *edit(const QString &name, const QString &label, int maxLength, int tag);
    void refuse(core::TjxEdit *edit, const QString &slotText);
    // A whole number of days within bounds into its option; -1 after a refused text.
    int readDays(core::TjxEdit *edit, QString &option, int lowest, int highest);
    void loadBeforeFarrowing(QString &before);
    bool readBeforeFarrowing(QString &option);

    QButtonGroup *m_repType = nullptr;
    QButtonGroup *m_printLoc = nullptr;
    QButtonGroup *m_printForm = nullptr;
    core::TjxEdit *m_periodLen = nullptr;
    core::TjxEdit *m_pregChk = nullptr;
    core::TjxEdit *m_beforeFR = nullptr;
    core::TjxEdit *m_device = nullptr;
    core::TjxEdit *m_gestLen = nullptr;
    ActionParams m_params;
    int m_lineWidth = 0;
};

// The runner of report 7 (unit level): the unit's herd parameters are read when the form is
// made, and the farm's are put back when it is gone, also after a failure.
void RunActionReport();
void RunActionReport(core::GlobalContext &ctx);

} // namespace sowreports
