#pragma once

#include "cashreports/forms/cashreportform.h"
#include "cashreports/todayactionwriter.h"

#include <array>

class QCheckBox;

namespace core {
class TjxEdit;
}

// Report 215, the daily alerts: the day, a number of days either side and the sections.
namespace cashreports {

constexpr int TodayReportId = 215;

class TTodayAction : public TCashReportForm {
    Q_OBJECT
public:
    explicit TTodayAction(QWidget *parent = nullptr,
                          core::GlobalContext &ctx = core::globalContext());

    const TodayParams &Params() const { return m_params; }

    // The section boxes 1 to 8 (index 0 unused).
    std::array<QCheckBox *, TodaySections + 1> Sections{};
    core::TjxEdit *TodayEd = nullptr;
    core::TjxEdit *DayEd = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
    void ShownAgain() override;

private:
    TodayParams m_params;
    double m_day = 0;
};

void RunTodayReport(int mode, core::GlobalContext &ctx);

} // namespace cashreports
