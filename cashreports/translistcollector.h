#pragma once

#include "cashreports/translistparams.h"

#include <QString>

#include <vector>

namespace core {
class ProgressWindow;
}
namespace cashreports {
class TReportData;
}

// Report 255's collection: the rows of one kind of input transaction of the farm from a
// first to a last day. No widgets and no message boxes.
namespace cashreports {

// One listed row as its writer needs it.
struct TransRow {
    int key = 0; // PurchaseNo or ItemNo
    double date = 0;
    QString prodName; // empty when the product is gone
    int prodClass = 0;
    double amount = 0; // head count of pig and semen rows
    QString scaleName;
    double perAmount = 0;
    double totalValue = 0;
    double valueDrawn = 0;
    QString remark;
    int daysToGet = 0;
    int creditTerm = 0;
    bool goInvt = false;
    bool getGoody = false;
    double dateGet = 0;
    bool paid = false;
    QString unitName; // "-" for no unit
};

struct TransListResult {
    std::vector<TransRow> rows;
    bool anyInRange = false; // a row of the kind in the range, chosen or not
    bool cancelled = false;
};

// Reads the rows of the kind dated from the first to the last day, in date order, through
// the kind's table set of `data` (opened and closed here, also when an error passes).
// `progress` may be null; Esc there stops the walk (cancelled).
TransListResult CollectTransList(cashreports::TReportData &data, const TransListParams &params,
                                 core::ProgressWindow *progress);

} // namespace cashreports
