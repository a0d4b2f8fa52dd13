#include "reporting/forms/reportoutput.h"

#include "core/messages.h"
#include "core/forms/maincommands.h"
#include "reporting/forms/disptext.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace reporting {

namespace {

// The text view in a dialog of its own, with the report window's two commands.
class StandInOutput : public ReportOutput {
public:
    void SetReportId(int) override {}

    Closed ShowReport(QWidget *owner, ReportView, const QString &textFile,
                      const QString &layoutFile) override
    {
        QDialog dialog(owner);
        dialog.setWindowTitle(QStringLiteral("รายงาน"));
        dialog.resize(1000, 700);
        auto *layout = new QVBoxLayout(&dialog);
        auto *view = new TDispText(&dialog);
        view->SetRepFile(textFile);
        view->SetRepIni(layoutFile);
        view->LoadReport();
        layout->addWidget(view, 1);
        auto *buttons = new QHBoxLayout;
        auto *again = new QPushButton(QStringLiteral("ตั้งค่าใหม่"), &dialog);
        auto *close = new QPushButton(QStringLiteral("ปิดรายงาน"), &dialog);
        buttons->addStretch();
        buttons->addWidget(again);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        QObject::connect(again, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
        return core::MainCommands::ExecModal(dialog) == QDialog::Accepted ? Closed::RunAgain
                                                                          : Closed::Done;
    }

    bool PrintReport(QWidget *owner, ReportView, const QString &textFile,
                     const QString &layoutFile) override
    {
        TDispText view(owner);
        view.SetRepFile(textFile);
        view.SetRepIni(layoutFile);
        return view.LoadAndPrint();
    }

    void ReadReportPasswords(core::GlobalContext &) override {}

    std::optional<int> AskReportPassword(QWidget *, const QString &) override
    {
        core::InfoBox(NoPasswordPromptText);
        return std::nullopt;
    }
};

std::unique_ptr<ReportOutput> &installed()
{
    static std::unique_ptr<ReportOutput> output;
    return output;
}

ReportOutput *&scoped()
{
    static ReportOutput *output = nullptr;
    return output;
}

} // namespace

ReportOutput &reportOutput()
{
    if (scoped())
        return *scoped();
    if (installed())
        return *installed();
    static StandInOutput standIn;
    return standIn;
}

void installReportOutput(std::unique_ptr<ReportOutput> output)
{
    installed() = std::move(output);
}

ScopedReportOutput::ScopedReportOutput(ReportOutput &output) : m_previous(scoped())
{
    scoped() = &output;
}

ScopedReportOutput::~ScopedReportOutput()
{
    scoped() = m_previous;
}

} // namespace reporting
