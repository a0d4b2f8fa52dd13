#pragma once

#include "sowreports/forms/unitreportform.h"
#include "sowreports/dailylists/sowstatparams.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// The option form of the herd status list (report 12): sows, boars or both, and the sort key.
namespace sowreports {

class TSowStat : public TUnitReportForm {
    Q_OBJECT
public:
    explicit TSowStat(core::GlobalContext &ctx = core::globalContext());

    QButtonGroup *rgRptType = nullptr;
    QButtonGroup *rgSort = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    bool ReadOptions() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    SowStatParams m_params;
};

void RunSowStatReport();

} // namespace sowreports
