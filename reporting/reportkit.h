#pragma once

// The report kit: what every report family (sow reports, nursery and finisher groups,
// cost, cash and stock reports) builds on, once.
//
// How a new report is made:
//   1. Its parameter struct (<family>/<key>params.h): plain values, no widgets.
//   2. Its collector (<family>/<key>collector.{h,cpp}): reads the farm into a result; no
//      widgets and no message boxes (a failure raises ReportError, a user stop sets
//      `cancelled`; a collector that asks takes a KeepGoing); a walk over units goes
//      through the one unit walk.
//   3. Its writer (<family>/<key>writer.{h,cpp}): the result into the report text file
//      through TextReport (or WriteTextReport / WriteCollected), and its layout file
//      through SetTextReportLayout (SetReportHeader for a column report).
//   4. Its form (<family>/forms/<key>form.*): a reporting::TReportForm that makes its
//      controls and lists them once in ListOptions as (control, kind, option slot) rows
//      (reporting/forms/optiontable.h); it fills the parameter struct in PrepareParams,
//      collects and writes in WriteReport, sets the layout in SetIniFile. The base runs
//      the rest: options saved, output names, errors told, the previous run, showing or
//      printing (parameters -> collect -> write -> show).
//   5. A golden test: the writer's bytes on a small hand-built farm against a reference
//      file, through testsupport/golden.h.
//
// The pieces: reporting/textreport.h (cells, numbers, the text writer, the layout),
// reporting/reportrun.h (how a run ends, its errors and texts, the saved selection),
// reporting/reportperiods.h (report periods), reporting/repdata.h (the stored options and
// OptionSlot), reporting/forms/reportform.h and reporting/forms/optiontable.h (the option
// form and its table of controls).

#include "reporting/reportperiods.h"
#include "reporting/reportrun.h"
#include "reporting/textreport.h"
