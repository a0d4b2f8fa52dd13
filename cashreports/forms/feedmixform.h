#pragma once

#include "cashreports/feedmixcollector.h"
#include "cashreports/forms/periodreportform.h"

class QButtonGroup;

namespace cashreports {

constexpr int FeedMixReportId = 253;

// Report 253, the feeds made and the raw materials used per period.
class TFeedMix : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit TFeedMix(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    const FeedMixParams &Params() const { return m_params; }

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    QButtonGroup *rgRepType = nullptr;
    QButtonGroup *rgRepDetail = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    FeedMixParams m_params;
    FeedMixResult m_result;
};

void RunFeedMixReport(int mode, core::GlobalContext &ctx);

// The page set-up of the feed mixing report: the program-wide lines per page and the
// orientation by the printer's paper (SetPagesByPaper).
void FeedMixPage(FeedMixParams &params);

} // namespace cashreports
