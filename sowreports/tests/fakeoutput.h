/*
 * Records what a report run asks the report window to do and answers its password prompts from a
 * script. ShowReport and PrintReport both append to shown, tagged with the id from the last
 * SetReportId. AskReportPassword hands out answers in order, and ReadReportPasswords copies the
 * scripted passwords into the context.
 */
#pragma once

#include "core/global.h"
#include "reporting/forms/reportoutput.h"

#include <QStringList>

#include <deque>
#include <optional>

// The report window's side of a run as a test scripts it: what was shown or printed, and
// the answers of the password prompt.
namespace sowtest {

class FakeOutput : public reporting::ReportOutput {
public:
    struct Shown {
        int reportId = 0;
        reporting::ReportView view = reporting::ReportView::Text;
        QString textFile;
        QString layoutFile;
        bool printed = false;
    };

    void SetReportId(int reportId) override { m_reportId = reportId; }
    // Returns closeWith, so a test chooses how the shown report was closed.
    Closed ShowReport(QWidget *, reporting::ReportView view, const QString &textFile,
                      const QString &layoutFile) override
    {
        shown.push_back({m_reportId, view, textFile, layoutFile, false});
        return closeWith;
    }
    bool PrintReport(QWidget *, reporting::ReportView view, const QString &textFile,
                     const QString &layoutFile) override
    {
        shown.push_back({m_reportId, view, textFile, layoutFile, true});
        return true;
    }
    // Counts each read and overwrites the context's passwords with the scripted ones.
    void ReadReportPasswords(core::GlobalContext &ctx) override
    {
        ++passwordReads;
        ctx.ReportPasswords = passwords;
    }
    // Every prompt line is kept in asked. Once answers is empty, each further prompt gets nullopt,
    // the same as a scripted nullopt.
    std::optional<int> AskReportPassword(QWidget *, const QString &reportLine) override
    {
        asked << reportLine;
        if (answers.empty())
            return std::nullopt;
        const std::optional<int> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    Closed closeWith = Closed::Done;
    std::array<qint16, core::GlobalContext::ReportPasswordCount> passwords{};
    int passwordReads = 0;
    QStringList asked;
    std::deque<std::optional<int>> answers;

private:
    // Zero until SetReportId is called.
    int m_reportId = 0;
};

} // namespace sowtest
