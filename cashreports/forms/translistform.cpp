/*
 * Builds the transaction list form: a first and a last day, the transaction kind, the device and a
 * two-button product choice. PrepareParams reads the product set and parses both dates from their
 * slots. It refuses a last day before the first and a kind left unpicked, then fills
 * TransListParams. WriteReport collects through TReportData and writes the list, and SetIniFile
 * lays it out by the page set-up chosen in PrepareParams.
 */
#include "cashreports/forms/translistform.h"

#include "cashreports/forms/productsetblock.h"
#include "cashreports/menureports.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "reporting/forms/repformcontrols.h"
#include "cashreports/reportdata.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace cashreports {

namespace {

namespace Opt {
// Option slots, which also serve as the control tags; the set-name grid rows take slots from 8 up.
constexpr int FirstDay = 3;
constexpr int LastDay = 4;
constexpr int Device = 5;
constexpr int Kind = 6;
constexpr int Products = 7;
constexpr int SetName = 8; // grid row r in slot 8 + r
} // namespace Opt

const QString DateOrderText = QStringLiteral("วันเริ่มต้น ต้องก่อนหน้าวันสิ้นสุด");
const QString NoKindText = QStringLiteral("กรุณาเลือกรายการที่ต้องการ");

} // namespace

TjxTransList::TjxTransList(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm({TransListReportId, TransListTitle, reporting::ReportView::Text}, parent,
                        ctx)
{
    setObjectName(QStringLiteral("jxTransList"));
    AddScopeEdits();
    edFirstDay = Kit().Edit(QStringLiteral("edFirstDay"), QStringLiteral("วันเริ่มต้นค้นข้อมูล"),
                            Opt::FirstDay, QStringLiteral("วันแรกของรายการที่ต้องการ"), 12);
    edLastDay = Kit().Edit(QStringLiteral("edLastDay"), QStringLiteral("วันสุดท้ายที่ต้องการค้น"),
                           Opt::LastDay, QStringLiteral("วันสุดท้ายของรายการที่ต้องการ"), 12);
    cbItems = Kit().Combo(QStringLiteral("cbItems"), QStringLiteral("เลือกรายการที่ต้องการ"), Opt::Kind,
                          QStringLiteral("ชนิดของรายการที่ต้องการออกรายงาน"));
    // The combo index is later cast to TransactionKind, so TransactionKindNames must list the
    // kinds in enum order.
    cbItems->addItems(TransactionKindNames());
    AddDeviceEdit(Opt::Device);
    m_products = new ProductChoiceBox(
        ctx, [this](int slot) -> QString & { return Option(slot); }, Opt::Products, Opt::SetName,
        {{QStringLiteral("rbSelectAll"), QStringLiteral("rbSelectSomeIngred")},
         {QStringLiteral("ปัจจัยการผลิตทุกตัว"), QStringLiteral("เลือกจากชุดปัจจัยการผลิต")},
         1,
         0,
         0,
         true,
         {}},
        FarmEd(), this);
    m_products->PlaceIn(OptionsArea());
    Kit().Watch(m_products->Set()->edSetName, Opt::SetName);
    std::vector<reporting::OptionRow> rows = ScopeRows();
    FollowFarmStep(
        rows, [this] { m_products->FarmChanged(); }, [this] { m_products->FarmLoaded(); });
    // The first-day row is given both edits and slots; the last-day row below has no loader and
    // saves through ReadReportOptionCombo as a LastDate option.
    rows.push_back(reporting::options::FirstDay(Opt::FirstDay, edFirstDay, Opt::FirstDay, edLastDay,
                                                Opt::LastDay));
    rows.push_back(reporting::options::Custom(
        Opt::LastDay, edLastDay, Opt::LastDay, nullptr, [this](QString &slot) {
            return reporting::RepFormHelpers::ReadReportOptionCombo(
                edLastDay, reporting::RepFormHelpers::OptionKind::LastDate, slot, Choices());
        }));
    rows.push_back(DeviceRow(Opt::Device));
    // The kind starts at index 0.
    rows.push_back(reporting::options::ComboItem(Opt::Kind, cbItems, Opt::Kind, 0));
    rows.push_back(m_products->Row(Opt::Products));
    ListOptions(std::move(rows));
}

bool TjxTransList::PrepareParams()
{
    TransListParams &p = m_params;
    // allProducts is true unless a set is chosen; a failed TakeSet stops the run before the dates
    // are read.
    p.allProducts = !m_products->SetChosen();
    if (!m_products->TakeSet(p.prodCodes))
        return false;
    // The dates come from the option slots, not from the current text of the edits.
    p.firstDay = ZqDate::ThaiTextToDate(Option(Opt::FirstDay));
    p.lastDay = ZqDate::ThaiTextToDate(Option(Opt::LastDay));
    // When the range is reversed, the first day is moved to lastDay - 7: a last-day value of 100
    // gives 93. That value is written to the slot and the edit, then selected so it can be
    // retyped.
    if (p.lastDay < p.firstDay) {
        core::ErrorBox(DateOrderText);
        Option(Opt::FirstDay) = ZqDate::ThaiDateText(1, p.lastDay - 7);
        edFirstDay->setText(Option(Opt::FirstDay));
        edFirstDay->setFocus();
        edFirstDay->selectAll();
        return false;
    }
    // Pages are chosen before the kind check, so they are set even when the run stops there.
    m_pages = PagesByPaper();
    if (cbItems->currentIndex() < 0) {
        core::ErrorBox2(NoKindText);
        cbItems->setFocus();
        return false;
    }
    p.kind = TransactionKind(cbItems->currentIndex());
    p.siteName = ctx().SiteName;
    p.farmName = ctx().FarmName;
    return true;
}

bool TjxTransList::OnExitControl(int tag)
{
    if (tag == Opt::SetName) {
        m_products->SetNameExit();
        return true;
    }
    return TPeriodReportForm::OnExitControl(tag);
}

TjxTransList::Written TjxTransList::WriteReport(const QString &textFile)
{
    cashreports::TReportData data(ctx());
    // As in the transaction summary, the list is written even when cancelled; the return value is
    // what tells the caller.
    const TransListResult result = CollectTransList(data, m_params, &Working());
    WriteTransList(textFile, m_params, result);
    return result.cancelled ? Written::Cancelled : Written::Done;
}

void TjxTransList::SetIniFile()
{
    SetTransListLayout(RepIniFile(), m_params, m_pages.portrait, ctx());
}

namespace {
const CashReportRunner run = RunCashReport<TjxTransList, true>(TransListReportId);
}

void RunTransListReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
