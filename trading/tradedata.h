#pragma once

#include "stock/invdata.h"

namespace trading {

// The trading data module: the stock data module's sets and records, and those of the
// purchase, sale, payment, receipt, trading-partner, pig price, produce-transfer and
// pig-stock entry forms. Its components are the purchase line with its bill and delivery
// note, the payment with its cheque data, the trading partners, the pig prices, the
// transfers, the pig counts, in/outs, moves and tests. The sets bind and open them with the
// stock module's products, scales, units and lookups; failures are told and reported as the
// stock module's are.
class TTradeData : public stock::TInvData {
    Q_OBJECT
public:
    explicit TTradeData(core::GlobalContext &ctx, QObject *parent = nullptr);
    explicit TTradeData(QObject *parent = nullptr); // the program's context
    ~TTradeData() override;

    // --- Components ------------------------------------------------------------------------
    db::Table &PurchaseTB() { return m_purchase; } // Purchase.DB or Sold.DB
    db::Table &PayableTB() { return m_payable; }   // Payable.DB or Recvable.DB
    db::Table &PayDataTB() { return m_payData; }   // PayData.DB or RecvData.DB
    db::Table &PBillTB() { return m_bill; }        // PBill.DB or SBill.DB
    db::Table &PInvoiceTB() { return m_invoice; }  // PInvoice.DB or SInvoice.DB
    db::Table &ClientsTB() { return m_clients; }
    db::Table &PigPriceTB() { return m_pigPrice; }
    db::Table &ShowPriceTB() { return m_showPrice; }
    db::Table &SendProdTB() { return m_sendProd; }
    db::Table &RunPigInvTB() { return m_runPigInv; }
    db::Table &CheckPigInvTB() { return m_checkPigInv; }
    db::Table &ShowPigInvTB() { return m_showPigInv; }
    db::Table &MovePigTB() { return m_movePig; }
    db::Table &TestWtTB() { return m_testWt; }
    db::Table &TestP2TB() { return m_testP2; }

    // --- Table sets (as the stock module's) ----------------------------------------------
    bool OpenPigPriceFile();
    void ClosePigPriceFile();
    bool OpenSendProdFiles();
    void CloseSendProdFiles();
    bool OpenPurchaseFile();
    void ClosePurchaseFile();
    bool OpenSoldFile();
    void CloseSoldFile();
    bool OpenPaymentFile();
    void ClosePaymentFile();
    bool OpenRecvFile();
    void CloseRecvFile();
    bool OpenCheckPigFiles();
    void CloseCheckPigFiles();
    bool OpenRunPigFiles();
    void CloseRunPigFiles();
    bool OpenTestWtFiles();
    void CloseTestWtFiles();
    bool OpenTestP2Files();
    void CloseTestP2Files();
    bool OpenMovePigFiles();
    void CloseMovePigFiles();
    bool OpenClientsFiles();
    void CloseClientsFiles();

    // Creates the farm's trading-partner table from the program folder's template when it is
    // missing (see db::fileset::createMissingTable). False, told in Thai, when it cannot.
    bool CreateClientsTable();

    // --- Record layer (the stock module's rules) ------------------------------------------
    int GetPurRecord(farmtables::TPurchaseRec &record, int purchaseNo, bool convert);
    int PutPurRecord(const farmtables::TPurchaseRec &record, int purchaseNo, bool convert);
    int AddPurRecord(const farmtables::TPurchaseRec &record, bool convert);
    void DelPurRecord(int purchaseNo);
    int GetPayRecord(farmtables::TPayRec &record, int payNo);
    int PutPayRecord(const farmtables::TPayRec &record, int payNo);
    int AddPayRecord(const farmtables::TPayRec &record);
    void DelPayRecord(int payNo);
    int GetPayDataRecord(farmtables::TPayDataRec &record, int payDataNo);
    int PutPayDataRecord(const farmtables::TPayDataRec &record, int payDataNo);
    int AddPayDataRecord(const farmtables::TPayDataRec &record);
    void DelPayDataRecord(int payDataNo);
    int GetBillRecord(farmtables::TBillRec &record, int purchaseNo);
    int PutBillRecord(const farmtables::TBillRec &record, int purchaseNo);
    int AddBillRecord(const farmtables::TBillRec &record);
    void DelBillRecord(int purchaseNo);
    int GetInvoiceRecord(farmtables::TInvoiceRec &record, int purchaseNo, bool convert);
    int PutInvoiceRecord(const farmtables::TInvoiceRec &record, int purchaseNo, bool convert);
    int AddInvoiceRecord(const farmtables::TInvoiceRec &record, bool convert);
    void DelInvoiceRecord(int purchaseNo);
    int GetClientRecord(farmtables::TClientRec &record, int refNo);
    int PutClientRecord(const farmtables::TClientRec &record, int refNo);
    int AddClientRecord(const farmtables::TClientRec &record);
    void DelClientRecord(int refNo);
    int GetPriceRecord(farmtables::TPigPriceRec &record, int priceNo);
    int PutPriceRecord(const farmtables::TPigPriceRec &record, int priceNo);
    int AddPriceRecord(const farmtables::TPigPriceRec &record);
    void DelPriceRecord(int priceNo);
    int GetSendProd(farmtables::TSendProdRec &record, int sendNo, bool convert);
    int PutSendProd(const farmtables::TSendProdRec &record, int sendNo, bool convert);
    int AddSendProd(const farmtables::TSendProdRec &record, bool convert);
    void DelSendProd(int sendNo);
    int GetRunPigRecord(farmtables::TRunPigRec &record, int pigInvNo);
    int PutRunPigRecord(const farmtables::TRunPigRec &record, int pigInvNo);
    int AddRunPigRecord(const farmtables::TRunPigRec &record);
    void DelRunPigRecord(int pigInvNo);
    int GetTestWtRecord(farmtables::TTestWtRec &record, int testRef);
    int PutTestWtRecord(const farmtables::TTestWtRec &record, int testRef);
    int AddTestWtRecord(const farmtables::TTestWtRec &record);
    void DelTestWtRecord(int testRef);
    int GetTestP2Record(farmtables::TTestP2Rec &record, int testRef);
    int PutTestP2Record(const farmtables::TTestP2Rec &record, int testRef);
    int AddTestP2Record(const farmtables::TTestP2Rec &record);
    void DelTestP2Record(int testRef);
    int GetCheckPigRecord(farmtables::TCheckPigRec &record, int pigInvNo);
    int PutCheckPigRecord(const farmtables::TCheckPigRec &record, int pigInvNo);
    int AddCheckPigRecord(const farmtables::TCheckPigRec &record);
    void DelCheckPigRecord(int pigInvNo);
    int GetMovePigRecord(farmtables::TMovePigRec &record, int refNo);
    int PutMovePigRecord(const farmtables::TMovePigRec &record, int refNo);
    int AddMovePigRecord(const farmtables::TMovePigRec &record);
    void DelMovePigRecord(int refNo);

    // The price in force at a date: of the latest price date on or before it, the first row
    // of that date in index order. PigPriceTB must be the detail of ProductTB standing on the
    // product. The row's position, or -1 with the record zeroed.
    int GetPigPrice(farmtables::TPigPriceRec &record, int prodCode, double date);

protected:
    void calcFields(db::Table &table) override;

private:
    void setUpTradeTables();
    bool openTradeSet(bool sale);
    // Runs the unit query; false, told, when it cannot be read.
    bool listActiveUnits();
    bool openPaySet(bool receipts);
    bool openUnitRowsSet(db::Table &table, const QString &fileName, const QString &typeCondition);
    void closeUnitRowsSet(db::Table &table);
    void setTradeLabels(bool sale);
    void setReceiptLabels();

    db::Table m_purchase, m_payable, m_payData, m_bill, m_invoice, m_clients, m_pigPrice,
        m_showPrice, m_sendProd, m_runPigInv, m_checkPigInv, m_showPigInv, m_movePig, m_testWt,
        m_testP2;
};

} // namespace trading
