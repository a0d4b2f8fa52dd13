#pragma once

#include "reporting/forms/optionkit.h"
#include "reporting/forms/optiontable.h"
#include "reporting/forms/reportform.h"
#include "sowreports/kitnames.h"

// The report kit's form names as the sow report forms use them.
namespace sowreports {

using reporting::GroupListValue;
using reporting::OptionKit;
using reporting::PeriodStart;
using reporting::RunReportForm;
using reporting::TReportForm;
namespace opt = reporting::options;

} // namespace sowreports
