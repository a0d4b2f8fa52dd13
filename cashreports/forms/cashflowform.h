/*
 * Declares report 219's cash flow form. It keeps an edit pointer and a parsed number for each
 * option tag in two 30-entry arrays, the forecast settings in m_params, and the last day and first
 * forecast day as day numbers.
 */
#pragma once

#include "cashreports/cashflowwriter.h"
#include "cashreports/forms/cashreportform.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;

namespace core {
class TjxEdit;
}

// Report 219, the cash flow over up to 12 history periods with its herd forecast.
namespace cashreports {

constexpr int CashFlowReportId = 219;

class TCashFlow : public TCashReportForm {
    Q_OBJECT
public:
    explicit TCashFlow(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    const CashFlowParams &Params() const { return m_params; }
    bool DiagnosticsWanted() const { return m_diagnostics; }
    // The edit of an option row (3 to 28).
    core::TjxEdit *EditOf(int tag) const { return m_edits[size_t(tag)]; }

    QGroupBox *BasicPanel = nullptr;
    QGroupBox *PredictPanel = nullptr;
    QCheckBox *PredictCk = nullptr;
    QButtonGroup *LastBaseGr = nullptr;

    void PredictCkClick();

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
    void ShownAgain() override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void loadAll(QString &lastDaySlot);
    bool readFloat(int tag, QString &slot);
    bool readForecastLength(QString &slot);
    bool readForecastCount(QString &slot);

    CashFlowParams m_params;
    // Indexed by option tag. An entry stays null when that tag has no edit.
    std::array<core::TjxEdit *, 30> m_edits{};
    // The last number parsed from each tag's text. readFloat uses it as the fallback for ranges
    // with a NaN fallback.
    std::array<double, 30> m_values{};
    double m_lastDay = 0;
    double m_firstDay = 0;
    // Set only by the Ctrl+Shift+S dialog, and cleared on every loadAll.
    bool m_diagnostics = false;
};

void RunCashFlowReport(int mode, core::GlobalContext &ctx);

} // namespace cashreports
