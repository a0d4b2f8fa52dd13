#pragma once

#include "sowreports/forms/sowreportform.h"
#include "sowreports/kitnames.h"

namespace core {
class TDBListCombo;
}
namespace db {
class Table;
}

// The option forms of the unit reports of this folder (cards, lists, event lists): the
// report's options numbered from 0, controls built with OptionKit and listed in the form's
// option table, and a run that reads every listed control first, so a run never takes a
// text that was not checked.
namespace sowreports {

// What the user is told when the animal asked for is not in the unit.
inline const QString EarNumberNotFoundText = QStringLiteral("ไม่พบเบอร์สุกรที่ต้องการออกรายงาน");

class TUnitReportForm : public TSowReportForm {
    Q_OBJECT
public:
    // The report's options are numbered from 0.
    TUnitReportForm(const FormInfo &info, core::GlobalContext &ctx);

protected:
    // The controls into the report's parameters, after every control was read.
    virtual bool ReadOptions() { return true; }

    bool PrepareRun() override;
    OptionKit &Kit() { return *m_kit; }
    // A collector's outcome as the form pattern takes it; an ear number not found is told.
    Written Outcome(ReportRun run);
    // The unit's headers of one kind as the list source of an ear-number pick list, which
    // also takes an ear number typed in any letter case.
    void OpenEarNumberList(db::Table &table, core::TDBListCombo *combo, bool boars);

private:
    OptionKit *m_kit = nullptr;
};

} // namespace sowreports
