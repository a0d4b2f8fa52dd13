#pragma once

#include "db/table.h"
#include "sowreports/forms/unitreportform.h"
#include "sowreports/dailylists/historyparams.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QStackedWidget;

namespace core {
class TDBListCombo;
class TjxEdit;
} // namespace core

// The option form of the sow and boar history card (report 11): sows or boars, chosen by
// one ear number, by the date of their last event or by status.
namespace sowreports {

class TfmHistory : public TUnitReportForm {
    Q_OBJECT
public:
    explicit TfmHistory(core::GlobalContext &ctx = core::globalContext());

    QButtonGroup *rgRptType = nullptr;
    QComboBox *cbMethod = nullptr;
    QLabel *lbValue = nullptr;
    QStackedWidget *valuePlace = nullptr;
    core::TjxEdit *edDate = nullptr;
    QComboBox *cbStatus = nullptr;
    core::TDBListCombo *dbViewSowID = nullptr;
    core::TDBListCombo *dbViewBoarID = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

    void rgRptTypeClick();
    void cbMethodClick();

protected:
    void LoadOptions() override;
    bool ReadOptions() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    void ShowValueControl();

    HistoryParams m_params;
    db::Table m_tbSow;
    db::Table m_tbBoar;
    QString m_sowEar;
    QString m_boarEar;
    QString m_dateText;
    QString m_status;
};

void RunHistoryReport();

} // namespace sowreports
