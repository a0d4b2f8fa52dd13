#pragma once

#include "sowreports/forms/unitreportform.h"
#include "sowreports/dailylists/listsowsparams.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// The option form of the ear-number list (report 14): the kind of animal, the status
// filter and whether each animal's header data is wanted.
namespace sowreports {

class TListSows : public TUnitReportForm {
    Q_OBJECT
public:
    explicit TListSows(core::GlobalContext &ctx = core::globalContext());

    QButtonGroup *rgRptType = nullptr;
    QButtonGroup *rgStatus = nullptr;
    QButtonGroup *rgHeader = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    bool ReadOptions() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    ListSowsParams m_params;
};

void RunListSowsReport();

} // namespace sowreports
