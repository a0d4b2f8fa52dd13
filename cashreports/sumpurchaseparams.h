#pragma once

#include <QList>

// The options of the purchase summary report as its form hands them over.
namespace cashreports {

struct SumPurchaseParams {
    double lastDay = 0;
    int periodLength = 1;
    int periodUnit = 2; // ScanRep::PeriodUnit
    int periods = 6;    // 1 to 10; anything else is clamped
    bool everyProduct = true;
    QList<int> products; // product codes of the set when not every product
    bool byUnit = false;
    bool quantity = true;
    bool value = false;
    bool unitPrice = false;
};

} // namespace cashreports
