/*
 * Builds the stock summary form on TStockReportForm and adds a product-class choice as an extra
 * option next to the stock choices. The class combo is filled from a pick list and the read-only
 * code book. It is enabled only while the class choice is picked, and it stores its text in
 * ClassSlot. TakeOtherChoice turns the chosen class name into a code in m_params, and WriteReport
 * collects the summary and writes it.
 */
#include "cashreports/forms/sumstockform.h"

#include "cashreports/forms/productsetblock.h"
#include "cashreports/menureports.h"
#include "core/codebooktable.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/picklists.h"

#include <QComboBox>

namespace cashreports {

namespace {

constexpr int ClassSlot = 21;
constexpr int ClassTag = 21;

// The code book of the program folder, read-only.
struct CodeBook {
    // Opened in the constructor; if tryOpen fails the table stays closed, which TakeOtherChoice
    // checks with isOpen.
    db::Table table;
    explicit CodeBook(const QString &programFolder)
    {
        table.setDatabaseName(programFolder);
        table.setTableName(core::CodeBookFileName);
        table.setReadOnly(true);
        table.tryOpen();
    }
};

} // namespace

TSumStock::TSumStock(QWidget *parent, core::GlobalContext &ctx)
    : TStockReportForm({SumStockReportId, SumStockTitle, reporting::ReportView::Text},
                       QStringLiteral("SumStock"), {QStringLiteral("เลือกจากหมวดสินค้า")},
                       int(StockChoice::All), parent, ctx)
{
    cbProdClass = Kit().Combo(QStringLiteral("cbProdClass"), QStringLiteral("หมวดสินค้า"), ClassTag,
                              QStringLiteral("หมวดสินค้าที่ต้องการออกรายงาน"));
    {
        // The code book lives only inside this block, while the pick list is read.
        CodeBook codes(ctx.programpath);
        cbProdClass->addItems(farmdata::PickList(ctx.programpath, QStringLiteral("IngdType.STR"),
                                                 codes.table, farmdata::CodeGroup::ProductClass));
    }
    // Starts disabled; the ChoiceChanged handler enables it only while the choice is FromClass.
    cbProdClass->setEnabled(false);
    connect(m_products, &ProductChoiceBox::ChoiceChanged, this,
            [this](int choice) { cbProdClass->setEnabled(choice == int(StockChoice::FromClass)); });
    // Only a user activation writes the slot, so setting the index while the options load does
    // not.
    connect(cbProdClass, &QComboBox::activated, this,
            [this] { Option(ClassSlot) = cbProdClass->currentText(); });
    std::vector<reporting::OptionRow> rows = StockRows();
    rows.push_back(reporting::options::Custom(
        ClassTag, cbProdClass, ClassSlot,
        [this](QString &slot) {
            // An empty slot clears the combo, and a stored name that is no longer in the list
            // makes findText return -1, which clears it too.
            cbProdClass->setCurrentIndex(slot.isEmpty() ? -1 : cbProdClass->findText(slot));
        },
        [this](QString &slot) {
            slot = cbProdClass->currentText();
            return true;
        }));
    ListOptions(std::move(rows));
}

bool TSumStock::TakeOtherChoice(int choice)
{
    // Any choice other than FromClass returns false here without touching m_params.
    if (choice != int(StockChoice::FromClass))
        return false;
    if (cbProdClass->currentIndex() < 0) {
        core::ErrorBox(QStringLiteral("กรุณาเลือกหมวดสินค้าที่ต้องการออกรายงาน"));
        cbProdClass->setFocus();
        return false;
    }
    CodeBook codes(ctx().programpath);
    // If the code book cannot be opened, the class code is -1.
    m_params.prodClass = codes.table.isOpen()
                             ? ZqUtil::NameToCode(codes.table, farmdata::CodeGroup::ProductClass,
                                                  cbProdClass->currentText())
                             : -1;
    return true;
}

TSumStock::Written TSumStock::WriteReport(const QString &textFile)
{
    return Collected<SumStockResult>(
        StockProgressText, m_result,
        [&](const reporting::KeepGoing &keepGoing) {
            return CollectSumStock(ctx(), m_params, keepGoing);
        },
        [&] { WriteSumStock(textFile, m_params, m_result); });
}

namespace {
const CashReportRunner run = RunCashReport<TSumStock, true>(SumStockReportId);
}

void RunSumStockReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
