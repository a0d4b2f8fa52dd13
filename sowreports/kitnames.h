#pragma once

#include "reporting/reportperiods.h"
#include "reporting/reportrun.h"
#include "reporting/textreport.h"

// The report kit's names (reporting/reportkit.h) as the sow reports use them.
namespace sowreports {

using reporting::AddGroupLabels;
using reporting::BuildReportPeriods;
using reporting::CenterCell;
using reporting::ColumnCell;
using reporting::DecimalText;
using reporting::EndGroupHead;
using reporting::FailureMessage;
using reporting::GroupLabel;
using reporting::IntText;
using reporting::LeftCell;
using reporting::NoPreviousRunText;
using reporting::Percent;
using reporting::PerformanceRunErrorText;
using reporting::ProgressPanelCloser;
using reporting::ReportDateLine;
using reporting::ReportPeriods;
using reporting::ReportPrintedLine;
using reporting::ReportRun;
using reporting::ReportScopeLine;
using reporting::ReportVersionLine;
using reporting::RightCell;
using reporting::RunErrorText;
using reporting::SavedScope;
using reporting::SetTextReportLayout;
using reporting::ShortDate;
using reporting::TextCell;
using reporting::TextReport;
using reporting::ValueGroups;
using reporting::WalkThreads;
using reporting::WriteCollected;
using reporting::WriteTextReport;

} // namespace sowreports
