#pragma once

#include "db/table.h"
#include "sowreports/forms/unitreportform.h"
#include "sowreports/dailylists/sowcardparams.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QStackedWidget;

namespace core {
class TDBListCombo;
class TjxEdit;
} // namespace core

// The option form of the sow summary card (report 13): the card form, and one sow by ear
// number or the sows of a status whose last event is on or after a date.
namespace sowreports {

class TSowCard : public TUnitReportForm {
    Q_OBJECT
public:
    explicit TSowCard(core::GlobalContext &ctx = core::globalContext());

    QButtonGroup *rgRptType = nullptr;
    core::TjxEdit *edDeviceName = nullptr;
    QComboBox *cbMethod = nullptr;
    QLabel *lbValue = nullptr;
    QStackedWidget *valuePlace = nullptr;
    core::TDBListCombo *dbViewSowID = nullptr;
    QComboBox *cbStatus = nullptr;
    QLabel *lbDate = nullptr;
    core::TjxEdit *edDate = nullptr;

    void cbMethodClick();

protected:
    void LoadOptions() override;
    bool ReadOptions() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    void ShowValueControl();

    SowCardParams m_params;
    db::Table m_tbSow;
    QString m_ear;
    QString m_status;
    QString m_dateText;
};

void RunSowCardReport();

} // namespace sowreports
