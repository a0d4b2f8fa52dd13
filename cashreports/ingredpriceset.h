#pragma once

#include "cost/watchdata.h"

#include <QStringList>

// The product list of a named product set as the input price and purchase summary reports
// rebuild it from their grid before a run.
namespace cashreports {

// The grid's names in order: each name (cut to 30 characters) that the farm's input
// products hold (letter case ignored; semen and pigs left out) becomes an item with the
// typed name, the product's code and the unit a report shows ("กิโลกรัม" for scales 1, 5
// and 8, "ลิตร" for 3 and 6, otherwise the scale's name); other names are dropped. At
// most 12 items.
cost::IngredList BuildProductList(const QString &farmFolder, const QStringList &names);

} // namespace cashreports
