/*
 * Builds the stock card form on the stock report form, adding an advice button and tracking
 * captions for the product set. Running the report collects into m_result under the progress
 * window, and the writer prints to the text file only when the collection was not cancelled. One
 * runner, made when the program starts, serves every call of RunStockCardReport.
 */
#include "cashreports/forms/stockcardform.h"

#include "cashreports/forms/productsetblock.h"
#include "cashreports/menureports.h"
#include "core/messages.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace cashreports {

TStockCard::TStockCard(QWidget *parent, core::GlobalContext &ctx)
    : TStockReportForm({StockCardReportId, StockCardTitle, reporting::ReportView::Text},
                       QStringLiteral("StockCard"), {}, int(StockChoice::WithRecord), parent, ctx)
{
    BitBtn1 = new QPushButton(QStringLiteral("คำแนะนำ"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    OptionsArea()->addWidget(BitBtn1, 0, Qt::AlignLeft);
    connect(BitBtn1, &QPushButton::clicked, this, &TStockCard::BitBtn1Click);
    m_products->Set()->SetCaptions(QStringLiteral("ชุดปัจจัยการผลิตที่ต้องการติดตาม"),
                                   QStringLiteral("ชื่อปัจจัยการผลิตที่ต้องการติดตาม"));
    // The rows are listed last, once the product box, its set and the captions exist.
    ListOptions(StockRows());
}

void TStockCard::BitBtn1Click()
{
    core::InfoBox(QStringLiteral("ไม่ควรตั้งช่วงวันที่ที่ต้องการออกรายงานยาวเกินไป\r\n"
                                 "เพราะจะทำให้แฟ้มของรายงานมีขนาดใหญ่มาก\r\nจนไม่สามารถแสดงผลได้"));
}

TStockCard::Written TStockCard::WriteReport(const QString &textFile)
{
    // Both lambdas hold textFile and the form by reference; Collected calls them before it
    // returns.
    return Collected<StockCardResult>(
        StockProgressText, m_result,
        [&](const reporting::KeepGoing &keepGoing) {
            return CollectStockCard(ctx(), m_params, keepGoing);
        },
        [&] { WriteStockCard(textFile, m_params, m_result); });
}

namespace {
const CashReportRunner run = RunCashReport<TStockCard, true>(StockCardReportId);
}

void RunStockCardReport(int mode, core::GlobalContext &ctx)
{
    run(mode, ctx);
}

} // namespace cashreports
