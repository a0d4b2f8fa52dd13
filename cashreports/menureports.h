#pragma once

#include "core/global.h"

#include <QString>

#include <functional>
#include <vector>

// The reports of the cash report menu: its three groups with their items, shortcuts and
// report ids, and the runners registered by report id. Each report's own source file
// registers its runner with a static CashReportRegistrar, so a new report needs no edit of
// the menu; an item without a runner says it is not available yet.
namespace cashreports {

// A report's runner, given the mode byte (the menu passes 1) and the program's state.
using CashReportRunner = std::function<void(int mode, core::GlobalContext &ctx)>;

// Registers (or replaces) the runner of report `id`.
void RegisterCashReport(int id, CashReportRunner runner);
// The runner of report `id`; empty when none is registered.
CashReportRunner CashReportRunnerOf(int id);

// Registers a runner when the library is loaded:
//   static const cashreports::CashReportRegistrar registrar(250, &RunSumStockReport);
class CashReportRegistrar {
public:
    CashReportRegistrar(int id, CashReportRunner runner)
    {
        RegisterCashReport(id, std::move(runner));
    }
};

// Puts another runner in place of report `id`'s for the object's lifetime (tests).
class ScopedCashReport {
public:
    ScopedCashReport(int id, CashReportRunner runner);
    ~ScopedCashReport();
    ScopedCashReport(const ScopedCashReport &) = delete;
    ScopedCashReport &operator=(const ScopedCashReport &) = delete;

private:
    int m_id;
    CashReportRunner m_previous;
};

// One item of the menu: its group (0 management, 1 monitoring, 2 analysis), its position
// in the group, its menu item name, caption, shortcut (a Qt key combination) and report id.
struct CashMenuItem {
    int group = 0;
    int index = 0;
    QString name;
    QString caption;
    int shortcut = 0;
    int reportId = 0;
};

constexpr int CashMenuGroups = 3;
// Every item, group by group in menu order.
const std::vector<CashMenuItem> &CashMenuItems();
// The report id of item `index` of `group`; 0 outside the group.
int CashReportIdOf(int group, int index);
// The item of report `id`; nullptr when the menu has none.
const CashMenuItem *CashMenuItemOf(int id);

} // namespace cashreports
