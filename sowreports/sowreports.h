#pragma once

// The sow reports: every sow-herd report, started from the sow report window.
//
// One folder per report family, each with its forms/ and its tests/ (reference files in
// tests/golden/, named by report number first: "07_action.txt", "21_farrate.ini"):
//   performance/  reports 1 to 6 and the herd performance engine "sowperf" behind them
//   dailylists/   reports 7 to 14: action lists, gilt selection, sow selection, piglet
//                 numbers, history, status, sow card, ear-number lists
//   breeding/     reports 21 to 36 and 41: farrowing rate, boar use and performance,
//                 breeding groups, breeding performance, service after weaning, culling,
//                 removal causes, piglet deaths and the abortion analysis (41 shares the
//                 breeding walk and 36's form)
//   eventlists/   reports 37 to 40 and 42: the removal, service, wean, farrowing and
//                 entry lists of a period
//   unitgroups/   reports 51 and 52 with the unit groups they compare, and 53 (the
//                 population structure)
// What several families share is at this level: kitnames.h and forms/reportformnames.h
// (the report kit's names), codenames.h (the code book's names), eventlist.h (the event
// lists' skeleton and the walk over a unit's headers, also used by the cards and lists),
// the window forms/sowreport.* that dispatches the report ids below to the runners,
// forms/unitreportform.* (the unit report form) and in tests/ the herd fixtures and the
// tests of the window.
//
// Where a report's pieces are (the pattern every report follows), by one key per report
// (report 9, the sow selection aid, is "sowsel"; "sowperf" is the engine of 1 to 6):
//   <family>/<key>params.h          the parameter struct its option form fills
//   <family>/<key>collector.{h,cpp} the collector: walks the sows into a result (no
//                                   widgets, no message boxes; runs on a fixture folder in
//                                   the tests)
//   <family>/<key>writer.{h,cpp}    the writer: the result into the report text and layout
//                                   files
//   <family>/forms/<key>form.*      the option form (a TReportForm) and its runner; a few
//                                   reports of one kind share a form file (eventlistforms,
//                                   paritygroupforms, boaruseform, pigsdeatform)
//   <family>/tests/                 the collector on hand-built herds; the writer's bytes
//                                   against the reference files in tests/golden/
// Every report is built on the report kit (reporting/reportkit.h): the text writer and
// layout (reporting/textreport.h), the run (reporting/reportrun.h) and the option form with
// its table of controls (reporting/forms/reportform.h).
//
// The herd performance engine behind reports 1 to 6 is "sowperf", in performance/:
// sowperfparams.h, sowperfcollector.h (the walk) with sowperfrecord.h (what one record
// adds, also used by the sow card and the unit groups), sowperfblocks.h (the accumulators),
// sumindex.h (the 109 indicators), comparetargets.h ("CompareInd.ini", dialog in
// forms/comparetarget.*), inputusage.h and rp2data.h (input usage from the stock
// movements) and sowperfdetails.h (the hidden details file).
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
