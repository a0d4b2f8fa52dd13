/*
 * Builds the option form of the purchase summary, gathers its choices into SumPurchaseParams and
 * runs the collector and the writer. The constructor lays out the scope, period and device edits,
 * a ProductChoiceBox that owns the all-or-set buttons and the set grid, and two groups for the
 * unit breakdown and the figures. It then lists one option row per control. The breakdown and
 * figure controls keep their state as "1" or "0" in slots 21 to 24 of the option store; each click
 * writes those slots, and loading the options reads them back. PrepareRun checks that a figure is
 * chosen, PrepareParams copies the controls into m_params, WriteReport fills m_result, and
 * SetIniFile lays out from m_result.
 */
#include "cashreports/forms/sumpurchaseform.h"

#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/forms/productsetblock.h"
#include "cashreports/menureports.h"
#include "cashreports/sumpurchasewriter.h"
#include "core/forms/jxedit.h"
#include "core/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cashreports {

namespace opt = reporting::options;

namespace {

// Control tags, which Watch and OnExitControl use to tell which control was left; they are
// numbered apart from the option slots below.
enum Tag {
    LastDayTag = 3, // the period length and count edits, then the device
    // Derived from LastDayTag through AfterPeriods, so the device tag comes after the tags the
    // period edits take.
    DeviceTag = AfterPeriods(LastDayTag),
    SetNameTag = 7,
    ChoicesTag = 8,
    ProductsTag = 9
};
// Option slots, the indexes passed to Option(); the four flags at 21 to 24 lie past the set-name
// slots that start at 8.
enum Slot {
    LastDaySlot = 3, // the period length and count, then the device
    DeviceSlot = AfterPeriods(LastDaySlot),
    ChoiceSlot = 7,
    SetNameSlot = 8, // grid row r in slot 8 + r
    UnitSlot = 21,
    QuantitySlot = 22,
    ValueSlot = 23,
    PriceSlot = 24
};
// The stored forms of the unit and figure flags; once the options have loaded, every flag slot
// holds one of these two strings.
const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");

} // namespace

TjxSumPurchase::TjxSumPurchase(QWidget *parent, core::GlobalContext &ctx)
    : TPeriodReportForm({SumPurchaseReportId, SumPurchaseTitle, reporting::ReportView::Column},
                        parent, ctx)
{
    AddScopeEdits();
    SiteEd()->setObjectName(QStringLiteral("edSiteName"));
    FarmEd()->setObjectName(QStringLiteral("edFarmName"));
    const PeriodEdits periods = AddPeriodEdits(LastDayTag);
    edLastDay = periods.lastDay;
    edPeriodLen = periods.length;
    edPeriods = periods.count;
    AddDeviceEdit(DeviceTag);

    // The product box reads and writes its own option slots through the lambda, keeps its choice
    // in ChoiceSlot and its set names from SetNameSlot, and follows the farm edit.
    m_products = new ProductChoiceBox(
        ctx, [this](int slot) -> QString & { return Option(slot); }, ChoiceSlot, SetNameSlot,
        {{QStringLiteral("rbSelectAll"), QStringLiteral("rbSelectSomeIngred")},
         {QStringLiteral("ปัจจัยการผลิตทุกตัว"), QStringLiteral("เลือกจากชุดปัจจัยการผลิต")},
         1,
         0,
         0,
         true,
         {}},
        FarmEd(), this);
    // The box's first two buttons are exposed under the form's member names; PrepareParams reads
    // rbSelectAll to tell every product from a named set.
    rbSelectAll = m_products->buttons[0];
    rbSelectSomeIngred = m_products->buttons[1];
    m_set = m_products->Set();
    auto *productBox = m_products;
    // Watching the set-name edit under SetNameTag routes its exit to OnExitControl and from there
    // to SetNameExit.
    Kit().Watch(m_set->edSetName, SetNameTag);

    auto *unitBox = new QGroupBox(QStringLiteral("แจกแจงโดยยูนิต"), this);
    auto *unitLayout = new QVBoxLayout(unitBox);
    rbDontWantUnit = new QRadioButton(QStringLiteral("ไม่ต้องการ"), unitBox);
    rbDontWantUnit->setObjectName(QStringLiteral("rbDontWantUnit"));
    rbWantUnit = new QRadioButton(QStringLiteral("ต้องการ"), unitBox);
    rbWantUnit->setObjectName(QStringLiteral("rbWantUnit"));
    unitLayout->addWidget(rbDontWantUnit);
    unitLayout->addWidget(rbWantUnit);
    // Both buttons share one handler, which rewrites UnitSlot from rbWantUnit alone.
    connect(rbDontWantUnit, &QRadioButton::clicked, this, &TjxSumPurchase::rbWantUnitClick);
    connect(rbWantUnit, &QRadioButton::clicked, this, &TjxSumPurchase::rbWantUnitClick);

    auto *figureBox = new QGroupBox(QStringLiteral("รายละเอียดที่ต้องการแสดง"), this);
    auto *figureLayout = new QVBoxLayout(figureBox);
    cbQuan = new QCheckBox(QStringLiteral("จำนวน"), figureBox);
    cbQuan->setObjectName(QStringLiteral("cbQuan"));
    cbValue = new QCheckBox(QStringLiteral("มูลค่า"), figureBox);
    cbValue->setObjectName(QStringLiteral("cbValue"));
    cbUPrice = new QCheckBox(QStringLiteral("ราคาต่อหน่วย"), figureBox);
    cbUPrice->setObjectName(QStringLiteral("cbUPrice"));
    for (QCheckBox *box : {cbQuan, cbValue, cbUPrice}) {
        figureLayout->addWidget(box);
        // All three boxes share cbQuanClick, which rewrites all three slots together, so a single
        // click keeps every figure slot in step with its box.
        connect(box, &QCheckBox::clicked, this, &TjxSumPurchase::cbQuanClick);
    }

    // The product choice beside the breakdown and the figures, so the form fits.
    auto *choices = new QWidget(this);
    auto *beside = new QHBoxLayout(choices);
    beside->setContentsMargins(0, 0, 0, 0);
    beside->addWidget(productBox);
    auto *right = new QVBoxLayout;
    right->addWidget(unitBox);
    right->addWidget(figureBox);
    right->addStretch();
    beside->addLayout(right);
    OptionsArea()->addWidget(choices);

    std::vector<reporting::OptionRow> rows = ScopeRows();
    // The product box is told of both a farm change and a finished farm load, so it can follow the
    // chosen farm.
    FollowFarmStep(
        rows, [this] { m_products->FarmChanged(); }, [this] { m_products->FarmLoaded(); });
    // Period rows start at LastDayTag and LastDaySlot, and MaxPurchasePeriods is passed as the
    // limit on the number of periods.
    AddPeriodRows(rows, periods, LastDayTag, LastDaySlot, reporting::PeriodStart::FromParams,
                  MaxPurchasePeriods);
    rows.push_back(DeviceRow(DeviceSlot));
    rows.push_back(m_products->Row(ProductsTag));
    // One row stands for the whole choices panel. Its loader ignores the ChoiceSlot text it gets
    // and sets the breakdown and figure controls from slots 21 to 24. Its saver accepts as is,
    // because the click handlers have already written those slots.
    rows.push_back(opt::Custom(
        ChoicesTag, choices, ChoiceSlot,
        [this](QString &) {
            // Any value but "0" and "1" is read as "0" and written so.
            auto flag = [this](int slot, bool byDefault) {
                // An empty slot takes the default, so a fresh QuantitySlot becomes "1" and checks
                // cbQuan, while a fresh ValueSlot or PriceSlot becomes "0".
                QString &text = Option(slot);
                if (text.isEmpty())
                    text = byDefault ? One : Zero;
                if (text != One)
                    text = Zero;
                return text == One;
            };
            (flag(UnitSlot, false) ? rbWantUnit : rbDontWantUnit)->setChecked(true);
            cbQuan->setChecked(flag(QuantitySlot, true));
            cbValue->setChecked(flag(ValueSlot, false));
            cbUPrice->setChecked(flag(PriceSlot, false));
            // With all three stored as "0" no figure would show, which PrepareRun refuses, so
            // quantity is checked and its slot rewritten to "1".
            if (!cbQuan->isChecked() && !cbValue->isChecked() && !cbUPrice->isChecked()) {
                cbQuan->setChecked(true);
                Option(QuantitySlot) = One;
            }
        },
        [](QString &) { return true; }));
    ListOptions(std::move(rows));
}

void TjxSumPurchase::FarmStep()
{
    // The form's own farm handling runs before the product box hears of the change.
    ProcessFarmData();
    m_products->FarmChanged();
}

// Forwards the clicked button's tag to the product box, which handles the choice.
void TjxSumPurchase::rbSelectAllClick(int tag)
{
    m_products->Clicked(tag);
}

void TjxSumPurchase::rbWantUnitClick()
{
    // Only rbWantUnit decides the slot, so a click on either button stores the same state.
    Option(UnitSlot) = rbWantUnit->isChecked() ? One : Zero;
}

void TjxSumPurchase::cbQuanClick()
{
    Option(QuantitySlot) = cbQuan->isChecked() ? One : Zero;
    Option(ValueSlot) = cbValue->isChecked() ? One : Zero;
    Option(PriceSlot) = cbUPrice->isChecked() ? One : Zero;
}

bool TjxSumPurchase::OnExitControl(int tag)
{
    // The set-name edit is handled here and not passed on; every other tag goes to the base form.
    if (tag == SetNameTag) {
        m_products->SetNameExit();
        return true;
    }
    return TPeriodReportForm::OnExitControl(tag);
}

bool TjxSumPurchase::PrepareRun()
{
    // The figures are checked before the farm.
    if (!cbQuan->isChecked() && !cbValue->isChecked() && !cbUPrice->isChecked()) {
        // Returning before the base PrepareRun stops the run and leaves focus on cbQuan.
        core::ErrorBox(QStringLiteral("กรุณาระบุรายละเอียดที่ต้องการแสดง"));
        cbQuan->setFocus();
        return false;
    }
    return TPeriodReportForm::PrepareRun();
}

bool TjxSumPurchase::PrepareParams()
{
    // Reset first, so nothing from an earlier run remains; a failed TakeSet returns with the
    // remaining fields still at their defaults.
    m_params = SumPurchaseParams{};
    m_params.everyProduct = rbSelectAll->isChecked();
    if (!m_products->TakeSet(m_params.products))
        return false;
    TakePeriods(m_params, LastDaySlot, edLastDay);
    m_params.byUnit = rbWantUnit->isChecked();
    m_params.quantity = cbQuan->isChecked();
    m_params.value = cbValue->isChecked();
    m_params.unitPrice = cbUPrice->isChecked();
    // With a printer the program-wide page length becomes this report's; its own pages
    // break at that length on any paper, and without a printer the program's stays.
    if (CurrentPaper())
        reporting::SetExactLinesPerPage(SumPurchasePageLines);
    return true;
}

reporting::TReportForm::Written TjxSumPurchase::WriteReport(const QString &textFile)
{
    // Collected gets the progress text, the collector lambda with its KeepGoing check and the
    // writer lambda, and keeps the result in m_result, which SetIniFile also passes to
    // SetSumPurchaseLayout.
    return Collected<SumPurchaseResult>(
        QStringLiteral("กำลังรวบรวมข้อมูลการซื้อ..."), m_result,
        [&](const reporting::KeepGoing &keepGoing) {
            return CollectSumPurchase(ctx().zqFarmFilePath, ctx().zqMainFilePath, m_params,
                                      keepGoing);
        },
        [&] { WriteSumPurchaseReport(textFile, m_result); });
}

void TjxSumPurchase::SetIniFile()
{
    SetSumPurchaseLayout(RepIniFile(), QString(), m_result, ctx());
}

namespace {
// One runner for this report id, built once at static initialization; RunSumPurchaseReport
// forwards the mode and the context to it.
const CashReportRunner run = RunCashReport<TjxSumPurchase, true>(SumPurchaseReportId);
}

void RunSumPurchaseReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
