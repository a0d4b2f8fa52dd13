#pragma once

#include "sowreports/forms/sowreportform.h"
#include "sowreports/dailylists/sowselcollector.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// Report 9's option form, the sow selection aid: which sows, the sort order and the output
// device. The unit's herd parameters are in force while it is open.
namespace sowreports {

class TSowPerf : public TSowReportForm {
    Q_OBJECT
public:
    explicit TSowPerf(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    QButtonGroup *rgSowStatus() const { return m_status; }
    QButtonGroup *rgSort() const { return m_sort; }
    core::TjxEdit *edDeviceName() const { return m_device; }
    const SowSelParams &Params() const { return m_params; }

protected:
    void LoadOptions() override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    QButtonGroup *m_status = nullptr;
    QButtonGroup *m_sort = nullptr;
    core::TjxEdit *m_device = nullptr;
    SowSelParams m_params;
};

void RunSowPerfReport();
void RunSowPerfReport(core::GlobalContext &ctx);

} // namespace sowreports
