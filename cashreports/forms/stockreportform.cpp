/*
 * Lays out the options shared by the stock summary and the stock card, and turns them into
 * StockReportParams. The constructor makes the scope, day, device and sort controls and the
 * product choice box. StockRows binds each of them to its slot, and sends the farm step to the box
 * so its set tables follow the farm. Before a run, PrepareParams checks the dates, takes the
 * product choice and set, lets a derived form check a further choice, and fills the sort and page
 * fields.
 */
#include "cashreports/forms/stockreportform.h"

#include "cashreports/forms/productsetblock.h"
#include "cashreports/sumstockwriter.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "reporting/forms/repformcontrols.h"
#include "reporting/reportlayout.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

namespace cashreports {

namespace opt = reporting::options;

TStockReportForm::TStockReportForm(const FormInfo &info, const QString &name,
                                   const QStringList &moreChoices, int whenEmpty, QWidget *parent,
                                   core::GlobalContext &ctx)
    : TPeriodReportForm(info, parent, ctx)
{
    setObjectName(name);
    AddScopeEdits();
    SiteEd()->setObjectName(QStringLiteral("edSiteName"));
    FarmEd()->setObjectName(QStringLiteral("edFarmName"));
    edFirstDay = Kit().Edit(QStringLiteral("edFirstDay"), QStringLiteral("วันเริ่มต้นค้นข้อมูล"),
                            FirstDaySlot, QStringLiteral("วันแรกของช่วงเวลาที่ต้องการรายงาน"), 12);
    edLastDay = Kit().Edit(QStringLiteral("edLastDay"), QStringLiteral("วันสุดท้ายที่ต้องการค้น"),
                           LastDaySlot, QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการรายงาน"), 12);
    AddDeviceEdit(DeviceSlot);
    rgSortType =
        RightKit().Radio(QStringLiteral("rgSortType"), QStringLiteral("การจัดเรียงข้อมูล"),
                         {QStringLiteral("ตามรหัสสินค้า"), QStringLiteral("ตามชื่อสินค้า")}, SortSlot);
    QStringList names{QStringLiteral("rbSelectAll"), QStringLiteral("rbHasRecord"),
                      QStringLiteral("rbSelectSomeIngred")};
    QStringList captions{QStringLiteral("ปัจจัยการผลิตทุกตัว"), QStringLiteral("เฉพาะที่มีการบันทึกสต๊อค"),
                         QStringLiteral("เลือกจากชุดปัจจัยการผลิต")};
    // With moreChoices, its captions follow the set's button; the first of these is named
    // rbSelectFromProdClass.
    if (!moreChoices.isEmpty()) {
        names << QStringLiteral("rbSelectFromProdClass");
        captions << moreChoices;
    }
    // The set button is StockChoice::FromSet, and invalid choices, or the set without a farm, fall
    // back to WithRecord. The empty-slot choice comes from the derived form, and the grid opens
    // with the names in the row slots.
    m_products = new ProductChoiceBox(
        ctx, [this](int slot) -> QString & { return Option(slot); }, ChoiceSlot, SetNameSlot,
        {names,
         captions,
         int(StockChoice::FromSet),
         whenEmpty,
         int(StockChoice::WithRecord),
         true,
         {}},
        FarmEd(), this);
    m_products->PlaceIn(OptionsArea());
    // Leaving the name box reports SetNameTag, which OnExitControl handles.
    Kit().Watch(m_products->Set()->edSetName, SetNameTag);
    m_reportTitle = info.reportId == SumStockReportId ? SumStockReportTitle : StockCardReportTitle;
}

std::vector<reporting::OptionRow> TStockReportForm::StockRows()
{
    std::vector<reporting::OptionRow> rows = ScopeRows();
    // The farm row reopens the set tables: FarmChanged runs after each farm step, FarmLoaded when
    // the farm comes from stored options.
    FollowFarmStep(
        rows, [this] { m_products->FarmChanged(); }, [this] { m_products->FarmLoaded(); });
    rows.push_back(opt::FirstDay(FirstDaySlot, edFirstDay, FirstDaySlot, edLastDay, LastDaySlot));
    rows.push_back(opt::Custom(LastDaySlot, edLastDay, LastDaySlot, nullptr, [this](QString &slot) {
        return reporting::RepFormHelpers::ReadReportOptionCombo(
            edLastDay, reporting::RepFormHelpers::OptionKind::LastDate, slot, Choices());
    }));
    rows.push_back(DeviceRow(DeviceSlot));
    rows.push_back(opt::Radio(SortSlot, rgSortType, SortSlot, 0));
    // The product row follows the farm row, so a stored set is loaded from the farm already
    // chosen.
    rows.push_back(m_products->Row(ChoiceTag));
    return rows;
}

bool TStockReportForm::OnExitControl(int tag)
{
    if (tag == SetNameTag) {
        m_products->SetNameExit();
        return true;
    }
    return TPeriodReportForm::OnExitControl(tag);
}

bool TStockReportForm::PrepareParams()
{
    StockReportParams &p = m_params;
    p.firstDay = ZqDate::ThaiTextToDate(Option(FirstDaySlot));
    p.lastDay = ZqDate::ThaiTextToDate(Option(LastDaySlot));
    // A last day before the first day moves the first day to seven days before the last day, puts
    // that date in the edit with focus and selection, and fails the run.
    if (p.lastDay < p.firstDay) {
        core::ErrorBox(QStringLiteral("วันเริ่มต้น ต้องก่อนหน้าวันสิ้นสุด"));
        Option(FirstDaySlot) = ZqDate::ThaiDateText(1, p.lastDay - 7);
        edFirstDay->setText(Option(FirstDaySlot));
        edFirstDay->setFocus();
        edFirstDay->selectAll();
        return false;
    }
    const int choice = m_products->Choice();
    // A choice of -1, meaning no button is checked, is stored as 0.
    p.choice = StockChoice(qMax(0, choice));
    // The set check runs before any further choice check, so a failed set stops the run first.
    if (!m_products->TakeSet(p.setCodes))
        return false;
    // Only choices beyond FromSet, the buttons added through moreChoices, reach TakeOtherChoice.
    if (choice > int(StockChoice::FromSet) && !TakeOtherChoice(choice))
        return false;
    // Only id 1 sets byName; any other id, or no checked button, leaves it false.
    p.byName = rgSortType->checkedId() == 1;
    const PaperPages pages = SetPagesByPaper();
    p.pageLength = pages.lines;
    p.portrait = pages.portrait;
    return true;
}

void TStockReportForm::SetIniFile()
{
    // m_reportTitle was chosen in the constructor: the summary title for SumStockReportId, the
    // card title for any other report.
    SetStockReportLayout(RepIniFile(), m_reportTitle, m_params, ctx());
}

} // namespace cashreports
