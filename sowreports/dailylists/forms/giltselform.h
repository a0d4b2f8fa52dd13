#pragma once

#include "sowreports/forms/sowreportform.h"
#include "sowreports/dailylists/giltselcollector.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// Report 8's option form: the last day and length of the period in which the litters were
// born, the sort order and the output device.
namespace sowreports {

class TGiltSel : public TSowReportForm {
    Q_OBJECT
public:
    explicit TGiltSel(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edLastDay() const { return m_lastDay; }
    core::TjxEdit *edPeriodLen() const { return m_periodLen; }
    QButtonGroup *rgSort() const { return m_sort; }
    core::TjxEdit *edDeviceName() const { return m_device; }
    const GiltSelParams &Params() const { return m_params; }

protected:
    void LoadOptions() override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    core::TjxEdit *m_lastDay = nullptr;
    core::TjxEdit *m_periodLen = nullptr;
    QButtonGroup *m_sort = nullptr;
    core::TjxEdit *m_device = nullptr;
    GiltSelParams m_params;
};

void RunGiltSelReport();
void RunGiltSelReport(core::GlobalContext &ctx);

} // namespace sowreports
