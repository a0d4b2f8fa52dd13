/*
 * Declares TPigletNo, the piglet-count form. It holds the date and device edits and the
 * PigletNoParams that PrepareParams fills, and shows them read-only through accessors. Two entry
 * points are declared: one takes a context and the other uses the global context.
 */
#pragma once

#include "sowreports/forms/sowreportform.h"
#include "sowreports/dailylists/pigletnocollector.h"

namespace core {
class TjxEdit;
}

// Report 10's option form: the counting date and the output device.
namespace sowreports {

class TPigletNo : public TSowReportForm {
    Q_OBJECT
public:
    explicit TPigletNo(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edLastDay() const { return m_lastDay; }
    core::TjxEdit *edDeviceName() const { return m_device; }
    const PigletNoParams &Params() const { return m_params; }

protected:
    void LoadOptions() override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    core::TjxEdit *m_lastDay = nullptr;
    core::TjxEdit *m_device = nullptr;
    PigletNoParams m_params;
};

void RunPigletNoReport();
void RunPigletNoReport(core::GlobalContext &ctx);

} // namespace sowreports
