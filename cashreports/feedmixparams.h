#pragma once

// The options of the feed mixing report as its form hands them over.
namespace cashreports {

struct FeedMixParams {
    double lastDay = 0;
    int periodLength = 1;
    int periodUnit = 2;    // ScanRep::PeriodUnit
    int periods = 6;       // 1 to 12; anything else is clamped
    int kind = 0;          // 0 feeds and raw materials, 1 feeds only, 2 raw materials only
    int detail = 0;        // 0 quantity and value, 1 quantity only, 2 value only
    bool landscape = true; // portrait on fanfold paper
};

} // namespace cashreports
