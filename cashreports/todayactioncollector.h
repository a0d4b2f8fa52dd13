#pragma once

#include "cashreports/todayactionparams.h"

#include <QList>
#include <QString>

#include <array>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core

// Report 215's collection: the chosen sections' purchases and sales, cheques and stock of
// the farm. No widgets and no message boxes.
namespace cashreports {

// A purchase or sale of sections 1 to 4.
struct TodayTradeRow {
    int number = 0;
    double date = 0;
    QString product;
    double quantity = 0; // PerAmount
    double count = 0;    // Amount
    QString unit;
    double value = 0;
    QString partner;
    double dateGet = 0;
    double due = 0;
};

// A cheque of sections 5 and 6.
struct TodayChequeRow {
    int payNo = 0;
    QString payTo;
    QString payType;
    double amount = 0;
    QString bank;
    QString chequeNo;
    double chequeDate = 0;
};

// A stock record of sections 7 and 8.
struct TodayStockRow {
    int prodCode = 0;
    QString product;
    QString unit;
    double quantity = 0;
    double value = 0;
    double price = 0;
    double redLevel = 0;
    double date = 0;
};

struct TodayClassRow {
    QString name;
    int code = 0;
    double total = 0;
};

struct TodayResult {
    std::array<bool, TodaySections + 1> collected{};
    std::array<QList<TodayTradeRow>, 5> trades;   // sections 1 to 4
    std::array<QList<TodayChequeRow>, 2> cheques; // sections 5 and 6
    QList<TodayStockRow> critical;
    QList<TodayStockRow> stock; // in product-name order
    QList<TodayClassRow> classes;
    bool cancelled = false;
};

// Reads the farm of the context. Section 8 makes "TempInv.DB" of the private work folder
// afresh from the program folder's template and leaves it there. Raises ReportError or the
// table layer's errors; Esc in `progress` (may be null) stops between sections.
TodayResult CollectToday(const TodayParams &params, core::GlobalContext &ctx,
                         core::ProgressWindow *progress);

} // namespace cashreports
