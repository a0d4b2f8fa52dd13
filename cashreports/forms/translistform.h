#pragma once

#include "cashreports/forms/patternform.h"
#include "cashreports/translist.h"

class QComboBox;

// The option form of report 255: the kind of transaction and the date range.
namespace cashreports {

class TjxTransList : public TCashReportForm {
    Q_OBJECT
public:
    explicit TjxTransList(QWidget *parent = nullptr,
                          core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edFirstDay = nullptr;
    core::TjxEdit *edLastDay = nullptr;
    QComboBox *cbItems = nullptr;
    const TransListParams &Params() const { return m_params; }

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    TransListParams m_params;
    PaperPages m_pages;
};

void RunTransListReport(int mode, core::GlobalContext &ctx = core::globalContext());

} // namespace cashreports
