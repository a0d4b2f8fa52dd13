#pragma once

#include "core/global.h"
#include "reporting/forms/optiontable.h"
#include "reporting/forms/reportoutput.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "reporting/reportperiods.h"
#include "reporting/reportrun.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace core {
class ProgressWindow;
class TKeyTrap;
} // namespace core
namespace reporting {
class ReportTextFile;
}

// The option form every report has (see reporting/reportkit.h): the report's stored
// options, its controls listed once in an OptionTable, its RunButton (also Insert),
// PrevButton and DoneButton, and the one run: read every option control, save the
// options, take the next output name of the report id, write the report text file (the
// report's collector and writer), write the layout file, stamp the run and show or print
// the result; a failure is told with RunErrorText and the form comes back. A report's
// form makes its controls into OptionsArea(), lists them (ListOptions) and implements
// PrepareParams, WriteReport and SetIniFile; its runner is RunReportForm.
namespace reporting {

class TReportForm : public QDialog {
    Q_OBJECT
public:
    struct FormInfo {
        int reportId = 0;
        QString title;                      // the window's own title
        ReportView view = ReportView::Text; // how the run is shown
        // The text a failed run's message starts with.
        QString runErrorText = RunErrorText;
        // The report numbers its options from 0 or from 1 (OptionSlot).
        int firstOption = 1;
    };
    // The same for a report that numbers its options from 0.
    static FormInfo OptionsFromZero(FormInfo info)
    {
        info.firstOption = 0;
        return info;
    }

    explicit TReportForm(const FormInfo &info, QWidget *parent = nullptr,
                         core::GlobalContext &ctx = core::globalContext());
    ~TReportForm() override;

    int ReportId() const { return m_info.reportId; }
    QPushButton *RunButton() const { return m_run; }
    QPushButton *PrevButton() const { return m_prev; }
    QPushButton *DoneButton() const { return m_done; }
    TRepIniFile &RepIniFile() { return *m_iniFile; }
    core::TKeyTrap *KeyTrap1() const { return m_keyTrap; }
    ReportOptions &Options() { return m_options; }
    // The report's option k, numbered as the report numbers them.
    QString &Option(int k) { return m_options[OptionSlot(k, m_info.firstOption)]; }
    // Where the report puts its option controls.
    QVBoxLayout *OptionsArea() const { return m_area; }
    const OptionTable &Table() const { return m_table; }

    // Fills the options from "RepParam.DB" and the controls from them (LoadOptions).
    void FormCreate();
    void RunButtonClick();
    void PrevButtonClick();
    // After a run the form comes back (true) or is done (false); the runner shows it again.
    bool ShowAgain() const { return m_showAgain; }
    // Closing the form in any way (DoneButton, the close box) ends it.
    void done(int result) override;

protected:
    enum class Written { Done, Cancelled };

    // The form's option controls, once, in the order a run reads them.
    void ListOptions(std::vector<OptionRow> rows) { m_table.Set(std::move(rows)); }
    // The controls from the options (the table's rows, with the report's defaults).
    virtual void LoadOptions();
    // Reads the control of `tag` back into its option; false after a refused text (the
    // user was told, the previous value is back). Leaving a control calls it.
    virtual bool OnExitControl(int tag);
    // Every option control in table order; false at the first refused one.
    bool ReadAllOptions();
    // Every control read, then the report's parameters; false leaves the run.
    virtual bool PrepareRun() { return ReadAllOptions() && PrepareParams(); }
    // The report's parameters from the read options; false leaves the run (the user was
    // told).
    virtual bool PrepareParams() { return true; }
    // Writes the report text file: the collection and the writer. Raises on failure.
    virtual Written WriteReport(const QString &textFile) = 0;
    // The layout header and columns; RepIniFile's file name is set by the run.
    virtual void SetIniFile() = 0;
    // 1 screen, 2 printer: the report's output device option.
    virtual int OutputDevice() const;
    // The form is about to come back after a run.
    virtual void ShownAgain() {}

    // Options as the run reads them: a date (the Thai date of the option, else the last
    // day the option readers kept), a period, an integer.
    double DateOption(int k);
    void PeriodOption(int k, int &count, int &unit);
    int IntOption(int k, int fallback);
    // n periods of the period option ending on the date option. With `writeBack`, a last
    // day that periods of months moved to a month's end goes back into its edit and option.
    ReportPeriods PeriodsOption(int lastDayOption, int periodOption, int n,
                                QLineEdit *writeBack = nullptr);
    // The checked item (button id) of the radio group listed with `tag`, `fallback` when
    // none is.
    int RadioIndex(int tag, int fallback) const;
    // What the option rows parsed: the dates, the period, the output device.
    ReportChoices &Choices() { return m_choices; }

    core::GlobalContext &ctx() { return m_ctx; }
    // The progress window: made when first asked for, freed with the form.
    core::ProgressWindow &Working();

    // The site, farm and unit a list's progress window names, from the scope.
    template <typename Params> void SetScopeNames(Params &params) const
    {
        params.SiteName = m_ctx.SiteName;
        params.FarmName = m_ctx.FarmName;
        params.UnitName = m_ctx.UnitName;
    }
    // A list's text file after its collection: Cancelled when the collection was, otherwise
    // `write` fills the file.
    Written WriteListFile(const QString &textFile, bool cancelled,
                          const std::function<void(ReportTextFile &)> &write);

private:
    void comeBack();
    SlotOf slotOf();

    FormInfo m_info;
    core::GlobalContext &m_ctx;
    ReportOptions m_options;
    OptionTable m_table;
    ReportChoices m_choices;
    QPushButton *m_run = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_done = nullptr;
    QVBoxLayout *m_area = nullptr;
    TRepIniFile *m_iniFile = nullptr;
    core::TKeyTrap *m_keyTrap = nullptr;
    std::unique_ptr<core::ProgressWindow> m_working;
    bool m_showAgain = false;
};

// A report's runner: `level` 3 (unit) or 2 (farm) checks the scope first and sets the
// report level (0: neither); the selection is saved, the form made, created and shown
// modally until it is done, then freed, and the selection put back in every case.
void RunReportForm(int level, const std::function<std::unique_ptr<TReportForm>()> &makeForm,
                   core::GlobalContext &ctx = core::globalContext());

} // namespace reporting
