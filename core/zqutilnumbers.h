#pragma once

#include "core/scanunit.h"

#include <QString>
#include <QtGlobal>

namespace core {

// The stock records as far as price entry reads them; the stock keeping module owns the
// rows and fills these from them.
struct TPigPriceRec {
    double StdAmount = 0.0; // set weight of the pig price; 0 or less: no price recorded
};
struct TScaleRec {
    int ScaleCode = 0; // 9: head count
};
struct TProductRec {
    bool PriceStd = false; // priced per standard unit
};

} // namespace core

// The number-entry half of the shared utility unit (the table services are in
// core/zqutil.h): the checks run when the user leaves a typed field, conversions that
// never raise, a little arithmetic on codes and periods, incremental selection in combo
// boxes, and the option-text tokenizer. The checks answer bad input with their Thai
// message and a default; they never raise. Numbers are read and written with "." as the
// decimal point and no separators.
namespace ZqUtil {

using core::TPigPriceRec;
using core::TProductRec;
using core::TScaleRec;
using ScanUnit::SkipBlanks;
using ScanUnit::TokenKind;

// --- Checks of typed fields ---------------------------------------------------------
// Each rewrites `text` in its fixed form and sets the value from it. A text that does not
// read or is out of range gives a beep, a warning naming the range, and the default. An
// empty text gets the default unless `permitEmpty`, which leaves the value alone.

void ValidateFloatText(QString &text, int decimals, double &value, double min, double max,
                       double defaultValue, bool permitEmpty);
// The same check, the entry point the cost and cash-flow forms call.
void ValidateFloatText2(QString &text, int decimals, double &value, double min, double max,
                        double defaultValue, bool permitEmpty);
void ValidateIntText(QString &text, int min, int max, int &value, int defaultValue,
                     bool permitEmpty);
// The typed number is compared whole, so 65536 is out of range rather than wrapped.
void ValidateSmallIntText(QString &text, qint16 min, qint16 max, qint16 &value, qint16 defaultValue,
                          bool permitEmpty);
// A text with "*" is a unit figure times `factor` ("50*" with factor 12 is 600.00).
void ValidateFloatTextMul(QString &text, int decimals, double &value, double min, double max,
                          double factor, double defaultValue, bool permitEmpty);
// Price of a purchase or sale line. With a head-count unit, "A,B" is the price of a pig at
// the set weight and the price per unit of weight beyond it; otherwise the multiplier
// check with the quantity in the standard unit or in the line's unit.
void ValidatePriceText(QString &text, int decimals, double &price, double stdAmount, double amount,
                       const TPigPriceRec &pigPrice, const TScaleRec &scale,
                       const TProductRec &product, bool permitEmpty, double defaultValue,
                       double max, double min);
// A folder; the text gets a final separator. A missing folder gives the default.
void CheckDirectoryText(QString &text, const QString &defaultText, bool permitEmpty);
// A data file in `folder`; the extension is added when the name has no ".". The text stays
// as typed when the file exists (found without regard to letter case).
void CheckDataFileText(QString &text, const QString &folder, const QString &extension,
                       const QString &defaultText, bool permitEmpty);

// --- Conversions ------------------------------------------------------------------------
// Strict readers: optional spaces around, an optional sign, decimal digits; the real one
// also takes a point and an exponent. False for anything else, and for out-of-range values.
bool TryStrToInt(const QString &text, int &value);
bool TryStrToFloat(const QString &text, double &value);
double StrToFloatDef0(const QString &text); // 0 when the text does not read
int StrToIntDef0(const QString &text);      // 0 when the text does not read
void FloatToStr2(QString &text, double x);  // fixed, two decimals
void IntToStrL(int n, QString &text);

// --- Arithmetic and codes ------------------------------------------------------------
// 0 unless the denominator is greater than 0 (a negative one gives 0 too).
double SafeDivide(double numerator, double denominator);
int MinInt(int a, int b);
int MaxInt2(int a, int b);
int ByteToInt(const void *p); // the byte at p, 0..255
// The Thai name of a unit type (51-60); other codes leave `text` unchanged.
void UnitTypeName(qint16 code, QString &text);
// Days in Count periods: 1 days, 2 months (30), 3 years (365), 4 weeks; else the default.
int PeriodToDays(int periodUnit, int count, int defaultDays);
bool InCodeRange616To625(int code);
bool InCodeRange617To625(int code);

// --- Option texts --------------------------------------------------------------------
// The option configuration of the scanner (keywords NOT OR AND IF THEN ELSE).
void NextOptionToken(const QString &text, int &position, QString &token, TokenKind &kind);

} // namespace ZqUtil
