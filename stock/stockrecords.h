#pragma once

#include <QString>

// The plain records of stock keeping: products and their scales, running stock rows and
// stock counts, withdrawals, returns and losses, feed formulas and mixings. The stock entry
// forms fill them and the stock data module copies them to and from the rows of its tables.
// Texts hold at most the characters noted; dates are day numbers. A default-constructed
// record is the zeroed record. The trading and pig records live beside their tables'
// definitions (farmtables/farmrecords.h).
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
