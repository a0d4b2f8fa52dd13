#pragma once

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace core {
struct GlobalContext;
}

// Where a report run's files go once written, and the report passwords: the one seam
// between the report forms and the report window. By default the output goes to the report
// window (TReportUnit) and passwords are read from "RepWord.dat" and asked with
// TPasswordDlg; tests put their own ReportOutput in place with ScopedReportOutput.
namespace reporting {

// The report window's two views.
enum class ReportView { Column = 1, Text = 2 };

class ReportOutput {
public:
    // How the user left a shown report: its close command (back to the menu) or its
    // run-again command (back to the report's options).
    enum class Closed { Done, RunAgain };

    virtual ~ReportOutput() = default;
    // The report the next Show or Print belongs to (its title and view).
    virtual void SetReportId(int reportId) = 0;
    // Shows the report text file with its layout file modally.
    virtual Closed ShowReport(QWidget *owner, ReportView view, const QString &textFile,
                              const QString &layoutFile) = 0;
    // Prints without showing; false when nothing was printed.
    virtual bool PrintReport(QWidget *owner, ReportView view, const QString &textFile,
                             const QString &layoutFile) = 0;
    // Reads the report passwords ("RepWord.dat") into ctx.ReportPasswords.
    virtual void ReadReportPasswords(core::GlobalContext &ctx) = 0;
    // The report password prompt: the four digits typed and confirmed, or nothing when the
    // user cancelled. `reportName` is the report's title, shown after "ชื่อรายงาน: ".
    virtual std::optional<int> AskReportPassword(QWidget *owner, const QString &reportName) = 0;
};

// The output in force: the innermost ScopedReportOutput, else the installed one, else the
// report window.
ReportOutput &reportOutput();
// The report window's, for the rest of the program run (nullptr: the report window again).
void installReportOutput(std::unique_ptr<ReportOutput> output);

// Replaces the output for the object's lifetime (tests).
class ScopedReportOutput {
public:
    explicit ScopedReportOutput(ReportOutput &output);
    ~ScopedReportOutput();
    ScopedReportOutput(const ScopedReportOutput &) = delete;
    ScopedReportOutput &operator=(const ScopedReportOutput &) = delete;

private:
    ReportOutput *m_previous;
};

} // namespace reporting
