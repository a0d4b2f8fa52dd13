/*
 * Opens and closes the table sets of the money and stock reports. Each public Open/Close pair
 * names one Set, and aims() turns it into the list of tables to open, with their folder, file,
 * index, filter and master links. Because aims() builds the same list on every call, a Close
 * releases exactly the tables its Open named. Sets with work tables first copy any missing table
 * from a template, keeping the copy's failure for the open to report.
 */
#include "cashreports/reportdata.h"

#include "core/codebooktable.h"
#include "db/fileset.h"
#include "farmtables/farmtables.h"
#include "cashreports/stockworktables.h"

#include <QDir>

namespace cashreports {

using namespace farmtables;

// One member for each Open/Close pair below; aims() maps it to that set's tables.
enum class TReportData::Set {
    Today,
    Client,
    IngredPrice,
    HogPrice,
    CashFlow,
    SumStock,
    StockCard,
    SumTransac,
    FeedMix,
    HogSold,
    ClientsData,
    Purchase,
    Sold,
    Return,
    Lost,
};

TReportData::TReportData(core::GlobalContext &ctx, QObject *parent) : TCostData(ctx, parent)
{
    // Gives every cursor of this module its component name once, at construction.
    nameCursors(cursors());
}

TReportData::~TReportData()
{
    // Drops the master links of these cursors before they are destroyed.
    releaseMasters(cursors());
}

// Pairs each cursor with the component name that the constructor and destructor pass on.
TReportData::Cursors TReportData::cursors()
{
    return {
        {&m_payData, "PayDataTB"},
        {&m_recvData, "recvdataTB"},
        {&m_recvable, "recvableTB"},
        {&m_code, "CodeTB"},
        {&m_client, "ClientTB"},
        {&m_stockCardHead, "StockCardHeadTB"},
        {&m_stockCardBody, "StockCardBodyTB"},
        {&m_feedMix, "FeedMixTB"},
        {&m_tempInv, "TempInvTB"},
    };
}

std::vector<TReportData::Aim> TReportData::aims(Set set)
{
    // The code book is the one table here read from the program folder rather than the farm's.
    const Aim codeBook{.table = &m_code,
                       .folder = Folder::Program,
                       .file = core::CodeBookFileName,
                       .index = ind::CodeGroupInd};
    const Aim scaleByCode{.table = &m_scale, .file = File::Scale, .indexFields = fld::ScaleCode};
    const Aim productByCode{
        .table = &m_product, .file = File::Product, .indexFields = fld::ProdCode};
    switch (set) {
    case Set::Today:
        // The trade tables by date, plus the daily report's look-ups. Payables and receivables are
        // keyed by pay number, and their data rows by data row number.
        return joined(
            tradeAims(ind::DateInd),
            {codeBook,
             productByCode,
             scaleByCode,
             {.table = &m_payable, .file = File::Payable, .indexFields = fld::PayNo},
             {.table = &m_recvable, .file = File::Recvable, .indexFields = fld::PayNo},
             {.table = &m_payData, .file = File::PayData, .indexFields = fld::PayDataNo},
             {.table = &m_recvData, .file = File::RecvData, .indexFields = fld::PayDataNo},
             {.table = &m_inventor, .file = File::Inventor, .index = ind::DateInd}});
    case Set::Client:
        return joined(tradeAims(ind::DateInd),
                      {{.table = &m_client, .file = File::Clients, .index = ind::AgencyNameInd}});
    case Set::IngredPrice:
        // Only products whose class lies outside the pig class range, which leaves the inputs.
        return joined(tradeAims(ind::DateInd),
                      {{.table = &m_product,
                        .file = File::Product,
                        .index = ind::ProdNameInd,
                        .filter = classesOutside(ProductClass::FirstPig, ProductClass::LastPig),
                        .filtered = true},
                       scaleByCode});
    case Set::HogPrice:
        return joined(
            tradeAims(ind::DateInd),
            {{.table = &m_pigPrice, .file = File::PigPrice, .index = ind::ProdCodeDateInd}});
    case Set::CashFlow:
        // Unlike the daily set, payables and receivables are opened by their end index here.
        return joined(
            tradeAims(ind::DateInd),
            {{.table = &m_payable, .file = File::Payable, .index = ind::EndInd},
             {.table = &m_recvable, .file = File::Recvable, .index = ind::EndInd},
             {.table = &m_payData, .file = File::PayData, .indexFields = fld::PayDataNo},
             {.table = &m_recvData, .file = File::RecvData, .indexFields = fld::PayDataNo},
             productByCode,
             {.table = &m_sendProd, .file = File::SendProd, .index = ind::DateInd}});
    case Set::SumStock:
        return stockAims(true);
    case Set::StockCard:
        // The stock summary set plus both stock card work tables, held exclusively in the private
        // folder for the run.
        return joined(stockAims(true), {{.table = &m_stockCardHead,
                                         .folder = Folder::Private,
                                         .file = File::StockCardHead,
                                         .exclusive = true,
                                         .shownBy = Source::Grid4},
                                        {.table = &m_stockCardBody,
                                         .folder = Folder::Private,
                                         .file = File::StockCardBody,
                                         .index = ind::ProdCodeDateEventInd,
                                         .exclusive = true}});
    case Set::SumTransac:
        // Scale rows follow the current product through its standard unit, and transactions
        // through its product code, so moving the product moves both.
        return {codeBook,
                {.table = &m_product, .file = File::Product, .index = ind::ProdNameInd},
                {.table = &m_scale,
                 .file = File::Scale,
                 .indexFields = fld::ScaleCode,
                 .master = &m_product,
                 .masterFields = fld::StdUnit},
                {.table = &m_transac,
                 .file = File::TranSac,
                 .index = ind::ProdCodeDateInd,
                 .master = &m_product,
                 .masterFields = fld::ProdCode}};
    case Set::FeedMix:
        // The feed mixing work table is exclusive and private. Mix bodies follow their head
        // through the head reference.
        return {{.table = &m_feedMix,
                 .folder = Folder::Private,
                 .file = File::FeedMix,
                 .exclusive = true,
                 .shownBy = Source::Grid4},
                {.table = &m_product, .file = File::Product},
                {.table = &m_scale,
                 .file = File::Scale,
                 .master = &m_product,
                 .masterFields = fld::StdUnit},
                {.table = &m_mixHead,
                 .file = File::MixHead,
                 .index = ind::DateInd,
                 .shownBy = Source::Grid2},
                {.table = &m_mixBody,
                 .file = File::MixBody,
                 .index = ind::HeadRefInd,
                 .master = &m_mixHead,
                 .masterFields = fld::HeadRef}};
    case Set::HogSold:
        // Filtered without a filter text here; the report sets its own.
        return {{.table = &m_sold, .file = File::Sold, .index = ind::DateInd, .filtered = true}};
    case Set::ClientsData:
        // Only trading partners whose client type is 2 or 3.
        return {{.table = &m_client,
                 .file = File::Clients,
                 .index = ind::AgencyNameInd,
                 .filter = QStringLiteral("%1 = 2 or %1 = 3").arg(fld::ClientType),
                 .filtered = true,
                 .shownBy = Source::Grid4}};
    case Set::Purchase:
        // Purchases and sales name their unit by EndInUnit, while returns and losses below use
        // TargetUnit.
        return movementListAims(m_bought, File::Purchase, fld::EndInUnit);
    case Set::Sold:
        return movementListAims(m_sold, File::Sold, fld::EndInUnit);
    case Set::Return:
        return movementListAims(m_return, File::Return, fld::TargetUnit);
    case Set::Lost:
        return movementListAims(m_lost, File::Lost, fld::TargetUnit);
    }
    // Reached only by a value outside the enum; an empty list opens nothing.
    return {};
}

// --- Table sets --------------------------------------------------------------------------------

bool TReportData::OpenTodayFiles()
{
    return openAims(aims(Set::Today));
}

void TReportData::CloseTodayFiles()
{
    closeAims(aims(Set::Today));
}

bool TReportData::OpenClientFiles()
{
    return openAims(aims(Set::Client));
}

void TReportData::CloseClientFiles()
{
    closeAims(aims(Set::Client));
}

bool TReportData::OpenIngredPriceFiles()
{
    return openAims(aims(Set::IngredPrice));
}

void TReportData::CloseIngredPriceFiles()
{
    closeAims(aims(Set::IngredPrice));
}

bool TReportData::OpenHogPriceFiles()
{
    return openAims(aims(Set::HogPrice));
}

void TReportData::CloseHogPriceFiles()
{
    closeAims(aims(Set::HogPrice));
}

bool TReportData::OpenCashFlowFiles()
{
    return openAims(aims(Set::CashFlow));
}

void TReportData::CloseCashFlowFiles()
{
    closeAims(aims(Set::CashFlow));
}

bool TReportData::OpenSumStockFile()
{
    // The stock sets go through openStockAims, and their close must use closeStockAims to match.
    return openStockAims(aims(Set::SumStock));
}

void TReportData::CloseSumStockFile()
{
    closeStockAims(aims(Set::SumStock));
}

bool TReportData::OpenStockCardFile()
{
    // Clearing first means only failures of this open are kept and reported.
    clearFailure();
    // Copies the stock card templates from the program folder when a work table is missing, before
    // anything is opened.
    ensureWorkTables(StockCardTableFiles(), &CopyStockCardTables);
    return keepingFailure([this] { return openStockAims(aims(Set::StockCard)); });
}

void TReportData::CloseStockCardFile()
{
    closeStockAims(aims(Set::StockCard));
}

bool TReportData::OpenSumTransacFiles()
{
    return openAims(aims(Set::SumTransac));
}

void TReportData::CloseSumTransacFiles()
{
    closeAims(aims(Set::SumTransac));
}

bool TReportData::OpenFeedMixFiles()
{
    clearFailure();
    ensureWorkTables(FeedMixTableFiles(), &CopyFeedMixTable);
    // The open runs even after a failed template copy; keepingFailure wraps its result.
    return keepingFailure([this] { return openAims(aims(Set::FeedMix)); });
}

void TReportData::CloseFeedMixFiles()
{
    closeAims(aims(Set::FeedMix));
}

bool TReportData::OpenHogSoldFiles()
{
    return openAims(aims(Set::HogSold));
}

void TReportData::CloseHogSoldFiles()
{
    closeAims(aims(Set::HogSold));
}

bool TReportData::OpenClientsData()
{
    clearFailure();
    // The partner table is checked in the farm folder, and its template is looked for in the
    // program folder.
    const QString farm = folderOf(Folder::Farm);
    if (!db::fileset::missingFiles(farm, {File::Clients}).isEmpty()) {
        // The partner table is made from its template on first use.
        const QString &name = File::Clients;
        const QStringList found = db::fileset::existingFiles(folderOf(Folder::Program), {name});
        QString error;
        // A missing template and a failed creation are both kept as failures. The open below is
        // still attempted.
        if (found.isEmpty())
            keepFailure(noTemplateText(name, name));
        else if (!db::fileset::createMissingTable(found.first(), QDir(farm).filePath(name), &error))
            keepFailure(error);
    }
    return keepingFailure([this] { return openAims(aims(Set::ClientsData)); });
}

void TReportData::CloseClientsData()
{
    // Same partner filter as the open, since aims() rebuilds the same list.
    closeAims(aims(Set::ClientsData));
}

bool TReportData::OpenPurchaseFiles()
{
    return openAims(aims(Set::Purchase));
}

void TReportData::ClosePurchaseFiles()
{
    closeAims(aims(Set::Purchase));
}

bool TReportData::OpenSoldFiles()
{
    return openAims(aims(Set::Sold));
}

void TReportData::CloseSoldFiles()
{
    closeAims(aims(Set::Sold));
}

bool TReportData::OpenReturnFiles()
{
    return openAims(aims(Set::Return));
}

void TReportData::CloseReturnFiles()
{
    closeAims(aims(Set::Return));
}

bool TReportData::OpenLostFiles()
{
    return openAims(aims(Set::Lost));
}

void TReportData::CloseLostFiles()
{
    // Like every close here, it closes the tables that aims() names for the set.
    closeAims(aims(Set::Lost));
}

} // namespace cashreports
