#pragma once

#include "cashreports/forms/cashreportform.h"
#include "cashreports/cashreportkit.h"
#include "core/messages.h"

#include <functional>

class QLineEdit;
namespace core {
class TjxEdit;
}

namespace cashreports {

// A period block takes three tags and three slots from its last day on (the last day, the
// period length, the number of periods); the tag or slot right after it.
constexpr int AfterPeriods(int lastDay)
{
    return lastDay + 3;
}

// The option form of the cash menu's reports over periods (pig, feed, input and stock
// reports), on the cash report form (TCashReportForm):
// their periods from the three period options, a collection under the progress window
// that Esc stops, and a step after the farm step.
class TPeriodReportForm : public TCashReportForm {
    Q_OBJECT
public:
    using TCashReportForm::TCashReportForm;

protected:
    // The last day, period length and number of periods edits, tags from `firstTag` on;
    // named "edLastDay", "edPeriodLen", "edPeriods" or, on the older screens, "LastdayEd",
    // "PeriodlenEd", "nperiodsEd" (captioned "จำนวนช่วงเวลา").
    enum class PeriodNames { Ed, Older };
    struct PeriodEdits {
        core::TjxEdit *lastDay = nullptr;
        core::TjxEdit *length = nullptr;
        core::TjxEdit *count = nullptr;
    };
    PeriodEdits AddPeriodEdits(int firstTag, PeriodNames names = PeriodNames::Ed);
    // Their option rows, tags from `firstTag` and slots from `firstSlot` on: the last day as
    // `start` tells with months by default, the count 1 to `maxCount` (6 when empty).
    static void AddPeriodRows(std::vector<reporting::OptionRow> &rows, const PeriodEdits &edits,
                              int firstTag, int firstSlot, reporting::PeriodStart start,
                              int maxCount = 12);
    // The last day, the period and the number of periods (default 6) into the parameters,
    // from the slots `lastDaySlot` and the two after it; a last day that periods of months
    // moved goes back into its edit.
    template <typename Params>
    void TakePeriods(Params &params, int lastDaySlot, QLineEdit *lastDayEdit)
    {
        const int periodSlot = lastDaySlot + 1;
        const int periodsSlot = lastDaySlot + 2;
        const reporting::ReportPeriods periods =
            PeriodsOption(lastDaySlot, periodSlot, IntOption(periodsSlot, 6), lastDayEdit);
        params.lastDay = periods.LastDay();
        PeriodOption(periodSlot, params.periodLength, params.periodUnit);
        params.periods = periods.n;
    }
    // Collects under the progress window titled `title`, then writes unless Esc stopped it.
    template <typename Result>
    Written Collected(const QString &title, Result &result,
                      const std::function<Result(const reporting::KeepGoing &)> &collect,
                      const std::function<void()> &write)
    {
        core::ProgressWindow &working = Working();
        working.StartPanel(ctx().SiteName, ctx().FarmName, QString(), QString(), title, 1);
        const reporting::ProgressPanelCloser closer(&working);
        result = collect([&] {
            working.UpdatePanel(ctx().SiteName, ctx().FarmName, QString(), QString(), 1);
            return !working.Cancelled();
        });
        if (result.cancelled)
            return Written::Cancelled;
        write();
        return Written::Done;
    }
    // The farm row (the second of ScopeRows) runs `afterRead` after every farm step and
    // `afterLoad` after the farm is taken from the stored options.
    static void FollowFarmStep(std::vector<reporting::OptionRow> &rows,
                               const std::function<void()> &afterRead,
                               const std::function<void()> &afterLoad);
};

} // namespace cashreports
