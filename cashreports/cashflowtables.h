#pragma once

#include <QHash>

namespace db {
class Table;
}

// Look-ups the money reports read once per run instead of once per row.
namespace cashreports {

// Product code -> product class, from an open product table.
QHash<int, int> ProductClasses(db::Table &products);
// Cheque row number -> cheque date, from an open "PayData.DB" or "RecvData.DB".
QHash<int, double> ChequeDates(db::Table &cheques);

} // namespace cashreports
