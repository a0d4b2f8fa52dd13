#pragma once

#include <QString>

namespace stock {

class TInvData;
struct TProductRec;

// What a value typed for a draw (a withdrawal, a loss, an ingredient of a mixing) is stored
// at. A draw is never stored above its quantity at the highest price the product was posted
// in at (TInvData::AdJustInventory caps it as it stores the row), so a screen asks before it
// saves a value above that, naming the figures, rather than store another value than the one
// it shows.
struct DrawCap {
    QString product;     // the product's name
    QString unit;        // the unit the quantity is shown in; the price is a unit of it
    double typed = 0;    // the value typed
    double storable = 0; // the value it is stored at
    double price = 0;    // storable a shown unit: the highest price posted in when capped

    // Stored at less than typed, by more than the rounding of a figure shown to the satang.
    bool capped() const { return !StoredAsTyped(typed, storable); }
    // Whether a value stored reads as the value typed.
    static bool StoredAsTyped(double typed, double stored);
};

// The figures of a value `typed` for a draw of `shownAmount` (in `unit`) stored at `storable`.
DrawCap MakeDrawCap(const QString &product, const QString &unit, double shownAmount, double typed,
                    double storable);
// The cap of `value` typed for a draw of `stdAmount` of the product (in the unit of its
// scale), shown as `shownAmount` of `unit` (TInvData::StoredDrawValue; reads without locks).
DrawCap TypedDrawCap(TInvData &data, const TProductRec &product, double stdAmount,
                     double shownAmount, const QString &unit, double value);

// The question before a capped value is stored: the value typed, the highest price posted in
// and the value that can be stored. "ใช่" stores that value; "ไม่ใช่" (the default) goes back
// to the value typed.
QString CappedDrawQuestion(const DrawCap &cap);
// The refusal of a save that would store a value typed at less (the prices posted in changed
// on another workstation after the question): nothing was stored.
QString CappedDrawRefusal(const DrawCap &cap);

} // namespace stock
