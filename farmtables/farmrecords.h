#pragma once

#include <QString>

// The plain records of the farm's trading and pig tables, one beside each table's
// definition (farmtables/farmtables.h): purchase and sale lines with their bills and
// delivery notes, payments and receipts with their cheque data, trading partners, pig
// prices, produce transfers, pig in/outs, counts and moves, and weight and carcass tests. The
// entry forms fill them and the data modules copy them to and from the rows of their tables
// (farmtables/recordlayout.h). Texts hold at most the characters noted; dates are day numbers.
// A default-constructed record is the zeroed record. The records of stock keeping (products,
// scales, running stock and counts, withdrawals, formulas and mixings) are stock's own
// (stock/stockrecords.h).
namespace farmtables {

// Purchases and sales.
struct TPurchaseRec {
    qint32 PurchaseNo = 0;
    double Date = 0;
    qint32 ProdCode = 0;
    double Amount = 0;
    double PerAmount = 0;
    bool GoInvt = false;
    bool Paid = false;
    double TotalValue = 0;
    qint16 DaysToGet = 0;
    bool GetGoody = false;
    double DateGet = 0;
    qint16 CreditTerm = 0;
    qint32 PayNo = 0;
    qint32 EndInUnit = 0;
    qint16 ProcStatus = 0;
    QString Remark; // 20
    double ValueDrawn = 0;
    qint32 FromRef = 0;
    qint32 BillNo = 0;
    qint32 GetNo = 0;
    qint32 Gref = 0;
};

// Payments and receipts.
struct TPayRec {
    qint32 PayNo = 0;
    double Date = 0;
    double End = 0;
    qint16 PayClass = 0;
    qint16 PayType = 0;
    QString PayTo; // 30
    double Amount = 0;
    qint32 CauseUnit = 0;
    qint32 PurchaseNo = 0;
    qint32 PayDataNo = 0;
};

// Cheque data.
struct TPayDataRec {
    qint32 PayDataNo = 0;
    QString Banking; // 30
    double CheckDate = 0;
    QString CheckNo; // 10
    bool Cross = false;
    bool PayYee = false;
    qint32 PayNo = 0;
};

struct TBillRec {
    qint32 PurchaseNo = 0;
    qint32 ProdCode = 0;
    double Date = 0;
    QString BillNo;  // 12
    QString BillRef; // 12
    double TotalValue = 0;
};

struct TInvoiceRec {
    qint32 PurchaseNo = 0;
    qint32 ProdCode = 0;
    double Date = 0;
    QString InvoiceNo;  // 12
    QString InvoiceRef; // 12
    double Amount = 0;
    double PerAmount = 0;
    double TotalValue = 0;
};

struct TClientRec {
    qint32 RefNo = 0;
    QString AgencyName, ContactName, ContactLastName, Street, County, District, Province; // 20
    QString ZipCode;                                                                      // 7
    QString Country, Telephone, TeleFax;                                                  // 20
    qint16 ClientType = 0;
};

struct TPigPriceRec {
    qint32 PriceNo = 0;
    qint32 ProdCode = 0;
    double Date = 0;
    double StdAmount = 0;
    double AmountPrice = 0;
    double PerAmountPrice = 0;
};

struct TSendProdRec {
    qint32 SendNo = 0;
    qint32 SendUnit = 0;
    qint32 ProdCode = 0;
    double Date = 0;
    double Amount = 0;
    double PerAmount = 0;
    qint32 GetUnit = 0;
    double Value = 0;
    qint32 SGref = 0;
    qint32 RGref = 0;
};

struct TRunPigRec {
    qint32 PigInvNo = 0;
    qint32 UnitNumber = 0;
    double Date = 0;
    qint16 SowIn = 0, SowOut = 0, BoarIn = 0, BoarOut = 0, SucklingIn = 0, SucklingOut = 0,
           NurseryIn = 0, NurseryOut = 0, FinisherIn = 0, FinisherOut = 0;
    double TotalWeight = 0;
    qint16 GiltIn = 0, GiltOut = 0;
};

struct TTestWtRec {
    qint32 TestRef = 0;
    qint32 UnitNumber = 0;
    double Date = 0;
    qint16 Number = 0;
    double AveAge = 0;
    double AveWt = 0;
};

struct TTestP2Rec {
    qint32 TestRef = 0;
    qint32 UnitNumber = 0;
    double Date = 0;
    qint32 Number = 0;
    double AveWt = 0;
    double Carcus = 0;
    double P2backFat = 0;
};

struct TCheckPigRec {
    qint32 PigInvNo = 0;
    qint32 UnitNumber = 0;
    double Date = 0;
    qint32 Sow = 0, Boar = 0, Suckling = 0, Nursery = 0, Finisher = 0, Gilt = 0;
};

struct TMovePigRec {
    qint32 RefNo = 0;
    double Date = 0;
    qint32 FromUnit = 0;
    qint32 Sow = 0, Boar = 0, Suckling = 0, Nursery = 0, Finisher = 0, Gilt = 0;
    double TotalWeight = 0;
    qint32 ToUnit = 0;
};

} // namespace farmtables
