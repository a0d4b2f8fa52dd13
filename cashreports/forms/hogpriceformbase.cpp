/*
 * Wraps the farm option row so that an extra step runs after its own read and after its own load.
 */
#include "cashreports/forms/hogpriceformbase.h"

namespace cashreports {

void TPigReportForm::FollowFarmStep(std::vector<reporting::OptionRow> &rows,
                                    const std::function<void()> &afterRead,
                                    const std::function<void()> &afterLoad)
{
    // The farm row is the second row; at() throws if the list is shorter.
    reporting::OptionRow &farm = rows.at(1);
    auto read = farm.read;
    farm.read = [read, afterRead](const reporting::SlotOf &slot) {
        // The original read runs first, and its result is returned unchanged after afterRead.
        const bool taken = read(slot);
        afterRead();
        return taken;
    };
    auto load = farm.load;
    farm.load = [load, afterLoad](const reporting::SlotOf &slot) {
        load(slot);
        afterLoad();
    };
}

} // namespace cashreports
