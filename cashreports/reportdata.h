#pragma once

#include "stock/costdata.h"

namespace cashreports {

// The report data module of the money and stock reports: the cost data module's sets and
// look-ups, and the sets of the daily alerts, the partner, price, cash flow, stock summary,
// stock card, withdrawal, feed mixing, sales and movement-list reports, with the code book,
// the money tables and the report work tables. As the cost data module it never writes a
// farm table; only the work tables of the private work folder (and "TempInv.DB", which the
// daily report aims itself) are writable.
class TReportData : public stock::TCostData {
    Q_OBJECT
public:
    explicit TReportData(core::GlobalContext &ctx, QObject *parent = nullptr);
    ~TReportData() override;

    // --- Cursors -------------------------------------------------------------------------
    db::Table &PayDataTB() { return m_payData; }
    db::Table &recvdataTB() { return m_recvData; }
    db::Table &recvableTB() { return m_recvable; }
    db::Table &CodeTB() { return m_code; }
    db::Table &ClientTB() { return m_client; }
    db::Table &StockCardHeadTB() { return m_stockCardHead; }
    db::Table &StockCardBodyTB() { return m_stockCardBody; }
    db::Table &FeedMixTB() { return m_feedMix; }
    // The daily report's copy of the stock count list; the report aims and opens it.
    db::Table &TempInvTB() { return m_tempInv; }

    // --- Table sets (as the cost data module's) --------------------------------------------
    bool OpenTodayFiles(); // daily alerts
    void CloseTodayFiles();
    bool OpenClientFiles(); // trading partners
    void CloseClientFiles();
    bool OpenIngredPriceFiles(); // input prices
    void CloseIngredPriceFiles();
    bool OpenHogPriceFiles(); // pig prices
    void CloseHogPriceFiles();
    bool OpenCashFlowFiles();
    void CloseCashFlowFiles();
    bool OpenSumStockFile(); // as the stock set, every product, with its unit of measure
    void CloseSumStockFile();
    // As the stock summary set plus the stock card's work tables, copied from the program
    // folder's templates first when one is missing.
    bool OpenStockCardFile();
    void CloseStockCardFile();
    bool OpenSumTransacFiles(); // withdrawals by product
    void CloseSumTransacFiles();
    bool OpenFeedMixFiles(); // mixings with their ingredients and the feed mixing work table
    void CloseFeedMixFiles();
    bool OpenHogSoldFiles(); // sales, filtered by the report's filter text
    void CloseHogSoldFiles();
    // The trading partners of kinds 2 and 3; a farm without "Clients.DB" gets the empty
    // table from the program folder first.
    bool OpenClientsData();
    void CloseClientsData();
    // One movement table in date order, each row bringing its product, the product's unit of
    // measure and the unit it concerns (the withdrawals' list is the cost data module's).
    bool OpenPurchaseFiles();
    void ClosePurchaseFiles();
    bool OpenSoldFiles();
    void CloseSoldFiles();
    bool OpenReturnFiles();
    void CloseReturnFiles();
    bool OpenLostFiles();
    void CloseLostFiles();

private:
    enum class Set;
    // Every cursor of this module with its component name.
    Cursors cursors();
    std::vector<Aim> aims(Set set);

    db::Table m_payData, m_recvData, m_recvable, m_code, m_client, m_stockCardHead, m_stockCardBody,
        m_feedMix, m_tempInv;
};

} // namespace cashreports
