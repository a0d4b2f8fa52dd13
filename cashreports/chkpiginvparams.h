#pragma once

#include "cashreports/hogsoldparams.h"

// The options of the pig count report as its form hands them over.
namespace cashreports {

struct ChkPigInvParams {
    double lastDay = 0;
    int periodLength = 1;
    int periodUnit = 2; // ScanRep::PeriodUnit
    int periods = 6;    // 1 to 12; anything else is clamped
    bool allUnits = true;
    QList<ReportUnit> units; // up to 50 when not all units, in grid order
};

} // namespace cashreports
