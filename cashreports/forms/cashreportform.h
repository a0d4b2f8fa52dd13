#pragma once

#include "cashreports/menureports.h"
#include "reporting/forms/optionkit.h"
#include "reporting/forms/reportform.h"
#include "reporting/reportfile.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class TjxEdit;
}

// The option form every cash and stock report of the cash report menu is built on: the
// site edit (option 1), the farm edit (option 2) and the device edit of the report, options
// numbered from 1, the farm check of a run and the runner that keeps the selection and the
// herd parameters as it found them. A report adds its own controls between the scope edits
// and the device edit and lists its rows with ScopeRows() first.
namespace cashreports {

inline const QString NoReportFarmText = QStringLiteral("ไม่พบข้อมูลของฟาร์มที่ต้องการออกรายงาน ???");
inline const QString NoFarmAccessText = QStringLiteral("ไม่สามารถเข้าข้อมูลฟาร์มได้ครับ !!!");

// The tags and options of the site and farm edits.
constexpr int SiteOption = 1;
constexpr int FarmOption = 2;

class TCashReportForm : public reporting::TReportForm {
    Q_OBJECT
public:
    TCashReportForm(const FormInfo &info, QWidget *parent, core::GlobalContext &ctx);

    core::TjxEdit *SiteEd() const { return m_siteEd; }
    core::TjxEdit *FarmEd() const { return m_farmEd; }
    core::TjxEdit *DeviceEd() const { return m_deviceEd; }
    // The run mode the runner gave (1: interactive).
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

    // The site or farm edit taken into the selection (also when the edit is left).
    void ProcessSiteData(bool tell = true);
    void ProcessFarmData(bool tell = true);

protected:
    reporting::OptionKit &Kit() { return *m_kit; }
    // The right column of the option area.
    reporting::OptionKit &RightKit() { return *m_rightKit; }
    // The site and farm edits, made first into the option area.
    void AddScopeEdits(const QString &siteHint = QString(), const QString &farmHint = QString());
    // The device edit (normally made last) with its tag.
    core::TjxEdit *AddDeviceEdit(int tag, const QString &hint = QString());
    // The rows of the site and farm edits: the first rows of every report's table.
    std::vector<reporting::OptionRow> ScopeRows();
    reporting::OptionRow DeviceRow(int option);
    // The farm check's message: NoReportFarmText unless the report has its own.
    void SetFarmCheckText(const QString &text) { m_farmCheckText = text; }
    // The chosen farm's "KTParam" into the program-wide block (the runner gives the block
    // back); false after its message.
    bool ReadFarmHerdParams();

    // Every control read (the site and farm taken over), the farm checked, then the
    // report's parameters.
    bool PrepareRun() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    reporting::OptionKit *m_kit = nullptr;
    reporting::OptionKit *m_rightKit = nullptr;
    core::TjxEdit *m_siteEd = nullptr;
    core::TjxEdit *m_farmEd = nullptr;
    core::TjxEdit *m_deviceEd = nullptr;
    int m_deviceTag = 0;
    int m_mode = 1;
    QString m_farmCheckText = NoReportFarmText;
};

// The current printer's paper code, its description read again; none without a printer.
std::optional<int> CurrentPaper();
// The page of the reports that lay out their own pages by the current printer's paper
// (reporting::PageForPaper: 37 lines portrait on fanfold paper, else 26 landscape).
using PaperPages = reporting::PaperPage;
PaperPages PagesByPaper();
// The same, its length made the program-wide lines per page (the page set-up of 250 to 253).
PaperPages SetPagesByPaper();

// A report's runner: the selection and the program-wide herd parameters are kept and put
// back however the form ends, the report tables point at the site put back; with
// `farmLevel` the report level is the farm's while the form is open. The form is made,
// created and shown until it is done.
void RunCashReport(int mode, core::GlobalContext &ctx,
                   const std::function<std::unique_ptr<TCashReportForm>()> &makeForm,
                   bool farmLevel = false);

// Report `id`'s runner, registered under the id: the form made on the program's state and
// run as above (at the farm's report level with `FarmLevel`).
template <typename Form, bool FarmLevel = false> CashReportRunner RunCashReport(int id)
{
    CashReportRunner run = [](int mode, core::GlobalContext &ctx) {
        RunCashReport(
            mode, ctx, [&ctx] { return std::make_unique<Form>(nullptr, ctx); }, FarmLevel);
    };
    RegisterCashReport(id, run);
    return run;
}

} // namespace cashreports
