/*
 * Base of the cash report forms. It lays out two option columns and creates the site, farm and
 * device edits on request. It supplies their option rows, checks the chosen farm before a report's
 * own PrepareParams, and runs a form inside guards that restore shared state. F5 in the site or
 * farm edit opens a pick list, through the event filter AddScopeEdits installs. AddScopeEdits must
 * run before ScopeRows, and AddDeviceEdit before DeviceRow, because those rows use the edit
 * pointers the Add calls set.
 */
#include "cashreports/forms/cashreportform.h"

#include "core/forms/jxedit.h"
#include "core/forms/jxutilsprinter.h"
#include "core/forms/uprn.h"
#include "core/messages.h"
#include "farmdata/herdparams.h"
#include "reporting/forms/reportscope.h"
#include "reporting/repdata.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace cashreports {

namespace Scope = reporting::ReportScope;

TCashReportForm::TCashReportForm(const FormInfo &info, QWidget *parent, core::GlobalContext &ctx)
    : TReportForm(info, parent, ctx)
{
    // Two columns, so that a form with many options still fits a small screen.
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    OptionsArea()->addLayout(columns);
    auto onExit = [this](int tag) { OnExitControl(tag); };
    m_kit = new reporting::OptionKit(this, left, onExit);
    m_rightKit = new reporting::OptionKit(this, right, onExit);
}

void TCashReportForm::AddScopeEdits(const QString &siteHint, const QString &farmHint)
{
    m_siteEd = m_kit->Edit(
        QStringLiteral("SiteNameEd"), QStringLiteral("ชื่อสถานที่"), SiteOption,
        siteHint.isEmpty() ? QStringLiteral("ถ้าท่านไม่เคยนำข้อมูลจากที่อื่นมาลง สถานที่จะเป็น \"ส่วนกลาง\" ครับ")
                           : siteHint,
        20);
    m_farmEd = m_kit->Edit(
        QStringLiteral("FarmNameEd"), QStringLiteral("ชื่อฟาร์ม"), FarmOption,
        farmHint.isEmpty() ? QStringLiteral("ชื่อฟาร์มที่ต้องการออกรายงาน (F5 เลือกจากรายชื่อ)") : farmHint,
        20);
    // The form filters both edits' events, so eventFilter can take F5 before the edits do.
    m_siteEd->installEventFilter(this);
    m_farmEd->installEventFilter(this);
}

// Keeps the tag so DeviceRow can build the row without being told it again.
core::TjxEdit *TCashReportForm::AddDeviceEdit(int tag, const QString &hint)
{
    m_deviceTag = tag;
    m_deviceEd =
        m_kit->Edit(QStringLiteral("DeviceNameEd"), QStringLiteral("ส่งรายงานไปที่"), tag,
                    hint.isEmpty() ? QStringLiteral("ส่งรายงานไปที่จอภาพหรือเครื่องพิมพ์") : hint, 20);
    return m_deviceEd;
}

std::vector<reporting::OptionRow> TCashReportForm::ScopeRows()
{
    core::GlobalContext &c = ctx();
    return {
        reporting::options::Custom(
            SiteOption, m_siteEd, SiteOption,
            [this, &c](QString &slot) {
                // A site's first-use farm fills the farm option only while that option is blank,
                // so a farm already chosen is kept.
                const QString farm = Scope::FirstUseSite(c, slot);
                if (!farm.isEmpty() && Option(FarmOption).trimmed().isEmpty())
                    Option(FarmOption) = farm;
                Scope::OpenSite(c, slot);
                m_siteEd->setText(slot);
            },
            [this](QString &) {
                ProcessSiteData();
                return true;
            }),
        reporting::options::Custom(
            FarmOption, m_farmEd, FarmOption,
            [this, &c](QString &slot) {
                Scope::OpenFarm(c, slot);
                m_farmEd->setText(slot);
            },
            [this](QString &) {
                ProcessFarmData();
                return true;
            }),
    };
}

reporting::OptionRow TCashReportForm::DeviceRow(int option)
{
    return reporting::options::Device(m_deviceTag, m_deviceEd, option);
}

void TCashReportForm::ProcessSiteData(bool tell)
{
    // The edit's text is taken into the selection through the site option's slot, and the edit
    // then shows the name the scope accepted.
    m_siteEd->setText(Scope::TakeSite(ctx(), m_siteEd->text(), Option(SiteOption), tell));
}

void TCashReportForm::ProcessFarmData(bool tell)
{
    m_farmEd->setText(Scope::TakeFarm(ctx(), m_farmEd->text(), Option(FarmOption), tell));
}

bool TCashReportForm::ReadFarmHerdParams()
{
    try {
        // Reads the farm's parameter file into the program-wide block. A file error shows its
        // message and returns false.
        farmdata::RWParam::ReadHerdParams(ctx().zqFarmFilePath + QStringLiteral("KTParam"),
                                          farmdata::programHerdParams());
    } catch (const farmdata::RWParam::ParamFileError &error) {
        core::ErrorBox(error.message());
        return false;
    }
    return true;
}

bool TCashReportForm::PrepareRun()
{
    // All options are read first, so the farm check sees the site and farm just chosen.
    if (!ReadAllOptions())
        return false;
    const core::GlobalContext &c = ctx();
    // There is no usable farm when the herd reference is not positive or the farm's folder does
    // not exist. The report's message is shown and focus goes to the farm edit.
    if (c.HerdRef <= 0 || !Scope::IsFolder(c.zqFarmFilePath)) {
        core::ErrorBox(m_farmCheckText);
        m_farmEd->setFocus();
        return false;
    }
    return PrepareParams();
}

bool TCashReportForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only F5 in the two scope edits is handled here, and it is consumed. All other events pass to
    // the base form.
    if ((watched == m_siteEd || watched == m_farmEd) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        auto *edit = static_cast<core::TjxEdit *>(watched);
        edit->setText(watched == m_siteEd ? Scope::PickSite(edit->text())
                                          : Scope::PickFarm(edit->text()));
        return true;
    }
    return TReportForm::eventFilter(watched, event);
}

std::optional<int> CurrentPaper()
{
    // Without any printer there is no paper code. Otherwise the printer description is refreshed
    // before its paper size is read.
    if (!uPrn::Printer().HasPrinters())
        return std::nullopt;
    jxUtils::RefreshPrinterInfo(uPrn::PrinterInfo());
    return uPrn::PrinterInfo().PaperSize;
}

PaperPages PagesByPaper()
{
    return reporting::PageForPaper(CurrentPaper());
}

PaperPages SetPagesByPaper()
{
    return reporting::SetLinesPerPageByPaper(CurrentPaper());
}

void RunCashReport(int mode, core::GlobalContext &ctx,
                   const std::function<std::unique_ptr<TCashReportForm>()> &makeForm,
                   bool farmLevel)
{
    // The block the sow entry library reads in place comes back as it was.
    const farmdata::HerdParamsKeeper herdParams;
    // Runs after the selection was put back: the site lists follow it again.
    struct SiteTablesBack {
        core::GlobalContext &ctx;
        ~SiteTablesBack() { Scope::PointSiteTables(ctx.zqMainFilePath); }
    } back{ctx};
    reporting::RunReportForm(
        0,
        [&]() -> std::unique_ptr<reporting::TReportForm> {
            // The farm report level is set when the form is made inside the runner, not before the
            // runner starts.
            if (farmLevel)
                ctx.ReportLevel = 2;
            std::unique_ptr<TCashReportForm> form = makeForm();
            form->SetMode(mode);
            return form;
        },
        ctx);
}

} // namespace cashreports
