#pragma once

// The sow reports: every sow-herd report, started from the sow report window.
//
// Where a report's pieces are (the pattern every report follows):
//   <report>params.h          the parameter struct its option form fills
//   <report>collector.{h,cpp} the collector: walks the sows into a result (no widgets, no
//                             message boxes; runs on a fixture folder in the tests)
//   <report>writer.{h,cpp}    the writer: the result into the report text and layout files
//   forms/<report>form.*      the option form (a TReportForm) and its runner
//   tests/                    the collector on hand-built herds; the writer's bytes against
//                             reference files in tests/golden/
// Every report is built on the report kit (reporting/reportkit.h): the text writer and
// layout (reporting/textreport.h), the run (reporting/reportrun.h) and the option form with
// its table of controls (reporting/forms/reportform.h); kitnames.h and
// forms/reportformnames.h bring the kit's names into this folder. The window
// forms/sowreport.* dispatches the report ids below to the runners.
//
// The herd performance engine behind reports 1 to 6 is "sowperf": sowperfparams.h,
// sowperfcollector.h (the walk) with sowperfrecord.h (what one record adds),
// sowperfblocks.h (the accumulators), sumindex.h (the 109 indicators), comparetargets.h
// ("CompareInd.ini", dialog in forms/comparetarget.*), inputusage.h and rp2data.h (input
// usage from the stock movements) and sowperfdetails.h (the hidden details file).
namespace sowreports {

// The report ids of the sow report window's menu.
enum SowReportId : int {
    PerformReportId = 1,
    SubsetReportId = 2,
    ParityReportId = 3,
    UnitCompReportId = 4,
    FarmCompReportId = 5,
    SiteCompReportId = 6,
    ActionReportId = 7,
    GiltSelReportId = 8,
    SowPerfReportId = 9,
    PigletNoReportId = 10,
    HistoryReportId = 11,
    SowStatReportId = 12,
    SowCardReportId = 13,
    ListSowsReportId = 14,
    FarRateReportId = 21,
    BoarUseReportId = 22,
    BGSetupReportId = 23,
    BGWeeklyReportId = 24,
    BreedPReportId = 31,
    BoarPerfReportId = 32,
    ServEffReportId = 33,
    CullSowReportId = 34,
    RemvSowsReportId = 35,
    PigsDeatReportId = 36,
    RemvListReportId = 37,
    ServListReportId = 38,
    WeanListReportId = 39,
    FarListReportId = 40,
    SowAbortReportId = 41,
    EntListReportId = 42,
    UCompReportId = 51,
    MUnitReportId = 52,
    InventoryReportId = 53,
};

} // namespace sowreports
