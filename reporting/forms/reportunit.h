#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;

namespace Ui {
class TReportUnit;
}

// The report window: the one window in which every report is read on screen, with its
// text page and column page, printing, preview, printer setup, the earlier and later
// runs of the same report and the latest run of any other report chosen by name; and the
// routines that print a report without showing it.
//
// What a report form calls after its run has written and stamped its files:
//   ShowReportOutput(reportId, device) -> 1 run again, 2 done.
// It shows the report's latest run in the window (device 1, screen) or prints it without
// showing it (device 2, printer). The report menu's TRepData must be open.
namespace reporting {

class TDispCol;
class TDispText;

class TReportUnit : public QDialog {
    Q_OBJECT

public:
    // Needs the report menu's TRepData (RepData()) to list the reports.
    explicit TReportUnit(QWidget *parent = nullptr);
    ~TReportUnit() override;

    int ReportId = 0;
    int DisplayType = 0; // 1 columns, 2 text
    QString OutName;     // output name of the run shown: no folder, no extension
    QString RepFolder;   // folder of the files shown, ending with a separator
    bool ColShown = false;
    bool TextShown = false;
    int CloseResult = 0; // 2 from CloseForm, 1 from RunAgain

    // Puts the report list on report `id` and takes its display type. An id without a
    // report keeps the report shown before.
    void SetReportId(int id);
    // Show a report in the window, modally; return when it closes.
    void ShowColReport(const QString &reportFile, const QString &layoutFile);
    void ShowTextReport(const QString &reportFile, const QString &layoutFile);

    TDispCol *ColView() const;
    TDispText *TextView() const;

    // Handlers, named after their controls.
    void ShowPreviewClick();
    void ShowPrintClick();
    void bbSetupPrinterClick();
    void CloseFormClick();
    void RunAgainClick();
    void GoPreviousClick();
    void GoNextClick();
    void SelectReportClick();
    void sbSaveToFileClick();
    void CloseDisplay();
    void SwitchDisplay();
    void ReShowColReport();
    void ReShowTextReport();

    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillReportList();
    bool locateReport(int id, QString &name, int &displayType);
    void showReportName(const QString &name);
    void setRunFiles(const QString &reportFile);
    void stepRun(bool backward);
    bool runFilesExist(const QString &name) const;
    void showModally();
    void updatePageNotes();

    std::unique_ptr<Ui::TReportUnit> m_ui;
    QPointer<TDispCol> m_colView;
    QPointer<TDispText> m_textView;
    QPointer<QLabel> m_textNote;
    QPointer<QLabel> m_colNote;
    bool m_listDroppedDown = false;
};

// The instance the report runner created, or nullptr.
TReportUnit *ReportUnit();
// Creates the instance when there is none; returns it.
TReportUnit *CreateReportUnit(QWidget *parent = nullptr);
// Frees the instance.
void FreeReportUnit();

// Print a report file without showing it (every page, one copy).
bool PrintTextReportFile(QWidget *owner, const QString &reportFile, const QString &layoutFile);
bool PrintColReportFile(QWidget *owner, const QString &reportFile, const QString &layoutFile);

// The latest run of a report before a new run is made: shown in the window, or the error
// box when its files are not there.
void ShowPreviousRun(int id, int displayType);
// Shows a form again, in front (the option form after "run again").
void ShowFormOnTop(QWidget *form);

// The output of report `id`'s latest run: on screen (device 1) in the report window, which
// is created for the call when none exists, or printed without showing (device 2).
// Returns the window's close result (1 run again, 2 done); 2 after printing; 0 when the
// run's files were not found (the user has been told).
int ShowReportOutput(int id, int device, QWidget *owner = nullptr);

} // namespace reporting
