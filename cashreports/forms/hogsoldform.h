#pragma once

#include "cashreports/forms/periodreportform.h"
#include "cashreports/hogsoldcollector.h"
#include "cashreports/reportdata.h"

class QButtonGroup;
class QComboBox;
class QRadioButton;

namespace cashreports {

class PigTypeBoxes;
class UnitChoiceBox;
class UnitGrid;

constexpr int HogSoldReportId = 254;

// Report 254, the pig sales of the whole farm or of up to twelve units, to all buyers or
// to one. The ticked types and the buyer choice are not kept; the buyer name last left in
// its box is, while the program runs.
class TjxHogSold : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit TjxHogSold(QWidget *parent = nullptr,
                        core::GlobalContext &ctx = core::globalContext());
    ~TjxHogSold() override;

    const HogSoldParams &Params() const { return m_params; }
    cashreports::TReportData &Data() { return m_data; }

    UnitChoiceBox *unitBox = nullptr;
    QRadioButton *rbAllUnit = nullptr;
    QRadioButton *rbSomeUnit = nullptr;
    UnitGrid *unitGrid = nullptr;
    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    PigTypeBoxes *pnPigType = nullptr;
    QRadioButton *rbAllClients = nullptr;
    QRadioButton *rbSomeClients = nullptr;
    QComboBox *cbClients = nullptr;

    void RadioButtonclick();
    void rbAllClientsClick();
    void cbClientsExit();
    // The buyer list of the chosen farm, again (every farm step ends with it).
    void OpenClients();

protected:
    bool OnExitControl(int tag) override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    cashreports::TReportData m_data;
    HogSoldParams m_params;
    HogSoldResult m_result;
};

void RunHogSoldReport(int mode, core::GlobalContext &ctx);

// The unit grid's lookup over the report tables' unit list of the chosen farm: the unit's
// name as listed, the pick list choosing when it is not (at once with `pick`).
QString LookUpFarmUnit(const QString &typed, bool pick);

} // namespace cashreports
