#pragma once

#include "core/global.h"
#include "reporting/forms/reportoutput.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;
class QVBoxLayout;

namespace core {
class ProgressWindow;
class TKeyTrap;
} // namespace core
namespace farmdata {
class TSowData;
}
namespace reporting {
class ReportTextFile;
}

// The pattern every sow report form follows: an option form of its own class with the
// report's stored options, its RunButton (also Insert), PrevButton and DoneButton, and a run
// that saves the options, takes the next output name of the report id, writes the report
// text file (the report's collector and writer), writes the layout file, stamps the run and
// shows or prints the result. A report subclass fills its option controls into
// OptionsArea() and implements the hooks; its runner is RunSowReport.
namespace sowreports {

class TSowReportForm : public QDialog {
    Q_OBJECT
public:
    struct Spec {
        int reportId = 0;
        QString title;                                            // the window's own title
        reporting::ReportView view = reporting::ReportView::Text; // how the run is shown
        bool performance = false; // reports 1 to 6: their error text, their previous run
    };

    explicit TSowReportForm(const Spec &spec, QWidget *parent = nullptr,
                            core::GlobalContext &ctx = core::globalContext());
    ~TSowReportForm() override;

    int ReportId() const { return m_spec.reportId; }
    QPushButton *RunButton() const { return m_run; }
    QPushButton *PrevButton() const { return m_prev; }
    QPushButton *DoneButton() const { return m_done; }
    reporting::TRepIniFile &RepIniFile() { return *m_iniFile; }
    core::TKeyTrap *KeyTrap1() const { return m_keyTrap; }
    reporting::ReportOptions &Options() { return m_options; }
    // Where the report puts its option controls.
    QVBoxLayout *OptionsArea() const { return m_area; }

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

    // The controls from Options(), with the report's defaults.
    virtual void LoadOptions() {}
    // The controls into the report's parameters; false leaves the run (the user was told).
    virtual bool PrepareRun() { return true; }
    // Writes the report text file: the collection and the writer. Raises on failure.
    virtual Written WriteReport(const QString &textFile) = 0;
    // The layout header and columns; RepIniFile's file name is set by the run.
    virtual void SetIniFile() = 0;
    // 1 screen, 2 printer: the report's output device option.
    virtual int OutputDevice() const;
    // The form is about to come back after a run (reports 1 to 6 put the focus on their
    // last day).
    virtual void ShownAgain() {}

    core::GlobalContext &ctx() { return m_ctx; }
    // The sow data module, the progress window: made when first asked for, freed with the
    // form.
    farmdata::TSowData &SowData();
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
                          const std::function<void(reporting::ReportTextFile &)> &write);

private:
    void comeBack();

    Spec m_spec;
    core::GlobalContext &m_ctx;
    reporting::ReportOptions m_options;
    QPushButton *m_run = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_done = nullptr;
    QVBoxLayout *m_area = nullptr;
    reporting::TRepIniFile *m_iniFile = nullptr;
    core::TKeyTrap *m_keyTrap = nullptr;
    std::unique_ptr<farmdata::TSowData> m_sowData;
    std::unique_ptr<core::ProgressWindow> m_working;
    bool m_showAgain = false;
};

// A report's runner: `level` 3 (unit) or 2 (farm) checks the scope first and sets the
// report level (0: neither); the selection is saved, the form made, created and shown
// modally until it is done, then freed, and the selection put back in every case.
void RunSowReport(int level, const std::function<std::unique_ptr<TSowReportForm>()> &makeForm,
                  core::GlobalContext &ctx = core::globalContext());

} // namespace sowreports
