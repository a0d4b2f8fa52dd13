#pragma once

#include <QStringList>

// The options of the input price report as its form hands them over.
namespace cashreports {

struct IngredPriceParams {
    double lastDay = 0;
    int periodLength = 1;
    int periodUnit = 2;   // ScanRep::PeriodUnit
    int periods = 6;      // 1 to 12; anything else is clamped
    QStringList products; // names of the set's products, at most 12, in list order
};

} // namespace cashreports
