#pragma once

#include <QString>

// The plain records the entry forms fill and hand to the stock data module, which copies
// them to and from the rows of its tables. Texts hold at most the characters noted; dates
// are day numbers. A default-constructed record is the zeroed record.
namespace stock {

struct TProductRec {
    qint32 ProdCode = 0;
    qint16 ProdClass = 0;
    qint16 SubClass = 0;
    QString ProdName;     // 30
    QString SubClassName; // 20, filled on reading only
    QString UnitCall;     // 10
    qint32 StdUnit = 0;   // ScaleCode of the standard unit
    bool PriceStd = false;
    double RedLevel = 0;
    double StdPrice = 0;
    bool CanBeBought = false;
    bool CanBeSold = false;
    bool StrictUnit = false;
    qint16 Deleted = 0; // 1 in use
    qint16 Default = 0;
};

struct TScaleRec {
    qint32 ScaleCode = 0;
    QString ScaleName; // 10
    bool IsWeight = false;
    bool IsPig = false;
    bool IsVolume = false;
    double StdUnit = 0; // base units in one unit of this scale
};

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

// Running stock rows ("Inventor.DB") and stock counts ("CheckInv.DB").
struct TCheckInvRec {
    qint32 InvNo = 0;
    qint32 ProdCode = 0;
    double Date = 0;
    qint16 ActionCode = 0;
    double TotalUnit = 0;
    double TotalStdUnit = 0;
    double TotalValue = 0;
    double ValueUnit = 0;
    double ValueStdUnit = 0;
};

// Withdrawals, returns and losses.
struct TTransacRec {
    qint32 ItemNo = 0;
    double Date = 0;
    qint32 ProdCode = 0;
    double Amount = 0;
    double PerAmount = 0;
    double TotalValue = 0;
    qint32 TargetUnit = 0;
    qint32 Gref = 0;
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

struct TDietHeadRec {
    qint32 DietNo = 0;
    double Date = 0;
    qint32 ProdCode = 0;
    qint16 Deleted = 0;
};

struct TDietBodyRec {
    qint32 BodyNo = 0;
    qint32 DietNo = 0;
    qint32 ProdCode = 0;
    double PercInDiet = 0;
};

struct TMixHeadRec {
    qint32 HeadRef = 0;
    qint32 UnitNumber = 0;
    double Date = 0;
    qint32 ProdCode = 0;
    double Amount = 0;
    double TotalValue = 0;
};

struct TMixBodyRec {
    qint32 BodyRef = 0;
    qint32 HeadRef = 0;
    qint32 ProdCode = 0;
    double Amount = 0;
    double TotalValue = 0;
};

// A unit price of a stock figure: the value over the quantity, 0 when the quantity is not
// above 0.
inline double UnitPrice(double value, double quantity)
{
    return quantity > 0 ? value / quantity : 0;
}

} // namespace stock
