#pragma once

#include "core/tableprintlayout.h"
#include "stock/drawcap.h"
#include "stock/stockrecords.h"

#include <QString>

namespace stock {

class TInvData;

enum class MovementKind { Withdrawal, Return, Loss };

// Withdrawals to units, returns from units and losses without their screens: one family
// that differs only in table, sign and a few texts. A save or delete is one change: the
// movement row and its posting to the running stock land together or not at all.
// The standard amount the user enters carries its ordinary amount, converted at the
// running row's ratio, so products kept in strict units are accepted and both quantities
// of the running stock stay right.
class TMovementEntry {
public:
    TMovementEntry(TInvData &data, MovementKind kind);

    bool Open(); // the kind's movement set of the stock data module
    void Close();
    MovementKind kind() const { return m_kind; }

    // Checks the product for this kind and reads its running row (in the product's shown
    // unit) into `stock`. False, with the reason told, when the product cannot be entered.
    // `hasRunningRow` (when given) tells whether the product has a running row.
    bool ChooseProduct(int prodCode, TProductRec &product, TScaleRec &scale, TCheckInvRec &stock,
                       bool *hasRunningRow = nullptr);
    // The same records read without any check or message; false without a running row.
    bool ReadProduct(int prodCode, TProductRec &product, TScaleRec &scale, TCheckInvRec &stock);
    // The unit a loss is recorded at: the farm's unit named "สำนักงาน", else its first unit.
    int LossUnit();
    // Whether the entry is complete enough to save.
    bool CanSave(const TTransacRec &entry) const;
    // The value the entry of `perAmount` dated `date` is proposed at (TInvData::ProposedValue):
    // a withdrawal or loss that keeps it is stored at it, as proposed again when saved.
    double ProposedValue(const TProductRec &product, double date, double perAmount);
    // The ordinary amount of a standard amount at the running row's ratio (0 without one).
    static double OrdinaryAmount(const TCheckInvRec &stock, const TProductRec &product,
                                 double perAmount);
    // The same, and when the running row has no ratio (its ordinary stock ran out) at the
    // product's ratio of standard units per ordinary unit: that of its latest count or
    // movement holding both (in the product's shown unit; 0 when there is none).
    double ordinaryAmount(const TCheckInvRec &stock, const TProductRec &product,
                          const TScaleRec &scale, double perAmount);
    double ProductRatio(int prodCode, const TScaleRec &scale);
    // ProductRatio's statement over the farm's tables (":product" bound).
    static QString ProductRatioSql();

    // What the entry's value is stored at: a withdrawal's, or a loss's that leaves stock, at
    // most its quantity at the highest price the product was posted in at; a return's, and a
    // loss's kept at its unit, as it is. The screen asks before it saves a capped value.
    DrawCap ValueCap(const TTransacRec &entry, const TProductRec &product, const TScaleRec &scale);

    // Saves the entry (Amount is set from PerAmount). True when saved; `stock` receives the
    // running row as posted. With `asShown`, a value that does not follow the proposal and
    // that the stock would store at less (ValueCap, as it stands under the locks) refuses the
    // save, told, and nothing is stored: the screen stores what it shows or nothing.
    bool Save(TTransacRec &entry, const TProductRec &product, const TScaleRec &scale,
              TCheckInvRec &stock, bool asShown = false);
    // Deletes the row and reverses its posting; the row stays in `entry` for correction.
    bool Delete(int itemNo, TTransacRec &entry);

    // --- Browsing the kind's table (the delete page) --------------------------------------
    // The current row as the browse boxes show it (ItemNo 0 when there is none).
    struct RowView {
        int ItemNo = 0;
        double Date = 0;
        QString ProdName;
        QString UnitName;
        double PerAmountX = 0;
        QString ScaleName;
    };
    RowView CurrentRow();
    // Moves to the row of a date: the nearest one in date order, else the first of that day.
    void FindDate(double date);
    // Shows only the rows of a product and of a unit (0: any).
    void FilterRows(int prodCode, int unitNumber);
    // Date order, every row.
    void ResetRows();
    // The table printer's columns, order and title for the kind's table.
    void PrintColumns(core::PrintColumnList &columns, qint16 &count);
    static QString PrintIndex();
    QString PrintTitle() const;

private:
    int sign() const;
    bool posts(int unitNumber, bool &known);
    bool readRunningRow(TCheckInvRec &stock);

    TInvData &m_data;
    MovementKind m_kind;
};

} // namespace stock
