#pragma once

#include "core/tableprintlayout.h"
#include "stock/stockrecords.h"

#include <QString>

#include <functional>

namespace core {
struct GlobalContext;
}

namespace stock {

class TCostData;
class TInvData;

// Which products the stock count list shows.
struct StockCountOptions {
    bool hasRecord = true;         // only products with a running stock row
    bool amountNotZero = false;    // only TotalUnit above 0
    bool perAmountNotZero = false; // only TotalStdUnit above 0
};

// The stock count without its screen: prepares the list of every input product's stock as
// at the count date in "TempInv.DB", saves it as count rows of "CheckInv.DB", corrects and
// deletes saved counts, and each time rebuilds the product's running row of "Inventor.DB"
// from its latest count and every movement after it (also those dated after the working
// date). Each saved row, correction or deletion is one change with its running row.
// The stock data module must have its stock count set open (OpenCheckFile).
class TStockCount {
public:
    TStockCount(TInvData &inv, TCostData &cost);

    // The last day of the month before the working date.
    static double DefaultCountDate(double workingDate);

    // Whether this workstation may count now: the farm's products and the site's units open
    // and the farm's list opens exclusively. Otherwise beeps, says another workstation is
    // counting and gives false. Leaves every table closed.
    static bool ClaimCountTables(const core::GlobalContext &ctx);
    // Copies the list's template from the program folder over the farm's list, so that every
    // count starts from an empty list. False, with a message, when the template is missing
    // or cannot be copied (the farm's list is then left as it was).
    static bool RefreshListTemplate(const core::GlobalContext &ctx);
    // The list's files as the program folder's template set names them.
    static QStringList ListTemplateFiles();

    // Fills the list; `progress` (products done, products in all) returns false to stop,
    // which drops the partial list. The rows listed, or -1 when stopped.
    int FillList(double countDate, const StockCountOptions &options,
                 const std::function<bool(int, int)> &progress = {});
    void DropList();
    // Saves the edited rows, or every row. A row whose product already has a count on its
    // date is refused with a message; the other rows are saved. The list is dropped after.
    // The number of count rows saved.
    int Save(bool allRows);
    // Rewrites a saved count with the standard amount in the product's shown unit and the
    // value; rebuilds the running row when it is the product's latest count.
    bool Correct(int invNo, double shownStdAmount, double value);
    // Deletes a saved count; rebuilds the running row when it was the product's latest.
    bool Delete(int invNo);

    // What the printed list holds: seven columns of "TempInv.DB" titled by their labels, in
    // date order, under the title with the count date in long Thai form.
    static void PrintColumns(const db::Table &list, core::PrintColumnList &columns, qint16 &count);
    static QString PrintTitle(double countDate);
    static QString PrintIndex();

private:
    // Reads the count, then in one change with its running row applies `edit` (false: nothing
    // lands) and rebuilds the running row when it was the product's latest count.
    bool changeCount(int invNo, const std::function<bool(TCheckInvRec &, const TScaleRec &)> &edit);
    bool isLatestCount(int prodCode, int invNo);
    void rebuildRunningRow(int prodCode, const TScaleRec &scale);
    bool scaleOf(int prodCode, TProductRec &product, TScaleRec &scale);

    TInvData &m_inv;
    TCostData &m_cost;
};

} // namespace stock
