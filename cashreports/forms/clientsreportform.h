/*
 * Declares the trading-partner report form, whose public edits and read-only Params() expose what
 * a run is built from, and RunClientReport, the entry that opens it for a given mode.
 */
#pragma once

#include "cashreports/clientsreportwriter.h"
#include "cashreports/forms/cashreportform.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// Report 216, the trading partners over up to 12 periods ending on a last day.
namespace cashreports {

constexpr int ClientReportId = 216;

class TfmClients : public TCashReportForm {
    Q_OBJECT
public:
    explicit TfmClients(QWidget *parent = nullptr,
                        core::GlobalContext &ctx = core::globalContext());

    const ClientParams &Params() const { return m_params; }

    core::TjxEdit *LastDayEd = nullptr;
    core::TjxEdit *PeriodlenEd = nullptr;
    core::TjxEdit *nperiodsEd = nullptr;
    QButtonGroup *NoZeroGr = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
    void ShownAgain() override;

private:
    ClientParams m_params;
    CashPeriods m_periods;
    // The last day as the date check produces it, carried from the last-day read to PrepareParams;
    // 0 until a load or read sets it.
    double m_lastDay = 0;
};

void RunClientReport(int mode, core::GlobalContext &ctx);

} // namespace cashreports
