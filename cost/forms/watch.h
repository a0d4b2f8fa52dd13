#pragma once

#include "cost/watchreport.h"
#include "reporting/forms/reportform.h"

#include <memory>

class QButtonGroup;
class QLineEdit;
class QTableWidget;

// The option dialog of report 201: site, farm, up to 12 units, a watch set of up to 12
// products saved under its name, what is compared and the periods.
namespace cost {

class NameGrid;
class ScopeFields;

class TWatch : public reporting::TReportForm {
    Q_OBJECT
public:
    TWatch(TWatchData &data, QWidget *parent = nullptr,
           core::GlobalContext &ctx = core::globalContext());
    ~TWatch() override;

    QLineEdit *SiteNameEd = nullptr;
    QLineEdit *FarmNameEd = nullptr;
    QTableWidget *UnitGrid = nullptr;
    QLineEdit *SetNameEd = nullptr;
    QTableWidget *IngredGrid = nullptr;
    QButtonGroup *RespTypeGr = nullptr;
    QLineEdit *LastdayEd = nullptr;
    QLineEdit *PeriodlenEd = nullptr;
    QLineEdit *nperiodsEd = nullptr;
    QLineEdit *DeviceNameEd = nullptr;

    // The parameters of the last run prepared.
    const WatchParams &Params() const { return m_params; }

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadFarm(QString &item);
    bool readFarm(QString &item);
    void openWatchSets();
    void loadSet(QString &item);
    bool readSet(QString &item);
    bool farmChosen();
    void showList(const IngredList &list);

    TWatchData &m_data;
    std::unique_ptr<ScopeFields> m_scope;
    NameGrid *m_units = nullptr;
    NameGrid *m_products = nullptr;
    int m_periodCount = 6;
    QString m_watchFolder; // the farm folder the watch sets are open on
    WatchParams m_params;
    WatchResult m_result;
};

// The runner of report 201: the watch-set module and the dialog for the run, the selection
// put back however it ends.
void RunWatchReport(core::GlobalContext &ctx = core::globalContext());

} // namespace cost
