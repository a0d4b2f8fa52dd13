#pragma once

#include "cost/farmcostdef.h"
#include "cost/unitcostdef.h"
#include "cost/farmcostcollector.h"
#include "cost/unitcostcollector.h"
#include "reporting/forms/reportform.h"

#include <QList>

class QButtonGroup;
class QLineEdit;
class QTableWidget;

namespace reporting {
class OptionKit;
}

// The option dialogs of the cost and expense reports 202 to 206, 208, 210 and 211: site,
// farm (and unit) with F5 pick lists, the periods, the device and the report's choices;
// the comparisons 203 and 205 take up to 50 unit names of one kind in a grid instead. One
// class serves all eight: what differs is a table of the report's controls and options.
namespace cost {

class NameGrid;
class ScopeFields;

// The report ids of the cost dialogs.
namespace CostReportId {
constexpr int UnitCost = 202;
constexpr int UnitCostCompare = 203;
constexpr int UnitExpense = 204;
constexpr int UnitExpenseCompare = 205;
constexpr int FarmCost = 206;
constexpr int FarmExpense = 208;
constexpr int StageCost = 210;
constexpr int StageExpense = 211;
} // namespace CostReportId

// What a radio group sets.
enum class CostChoice {
    PriceType,
    FixedBreeder,
    Depreciation,
    ExpenseForm,
    Stage,
    PrintAll,
    UnitKind
};

class TCostReportForm : public reporting::TReportForm {
    Q_OBJECT
public:
    // A dialog of one of the ids above; any other id is a programming error.
    TCostReportForm(int reportId, QWidget *parent = nullptr,
                    core::GlobalContext &ctx = core::globalContext());
    ~TCostReportForm() override;

    QLineEdit *SiteNameEd = nullptr;
    QLineEdit *FarmNameEd = nullptr;
    QLineEdit *UnitNameEd = nullptr; // 202, 204
    QLineEdit *LastDayEd = nullptr;
    QLineEdit *periodlenEd = nullptr;
    QLineEdit *nperiodsEd = nullptr; // not in 203, 205
    QLineEdit *DeviceNameEd = nullptr;
    QLineEdit *PercInvtEd = nullptr; // 202 (hidden), 206
    QTableWidget *StrGrid = nullptr; // 203, 205
    QButtonGroup *Group(CostChoice choice) const;

    // The parameters of the last run prepared.
    const UnitCostParams &UnitParams() const { return m_uparams; }
    const FarmCostParams &FarmParams() const { return m_fparams; }
    // The names the grid gives, in row order (upper case, empty rows skipped).
    QStringList GridNames() const;
    // The unit list's filter text of a unit kind (1 sow to 5 replacement; empty otherwise).
    static QString UnitKindFilter(int kind);

protected:
    void LoadOptions() override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
    void ShownAgain() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // What one dialog has (defined with the dialogs).
    struct FormPlan;

private:
    const FormPlan &plan() const { return *m_plan; }
    bool isUnitReport() const;
    bool isFarmReport() const;

    void loadFarm(QString &item);
    void loadUnit(QString &item);
    bool readUnit(QString &item);
    void loadLastDay(QString &item);
    bool readLastDay(QString &item);
    void loadPeriodCount(QString &item);
    bool readPeriodCount(QString &item);
    void pickInto(QLineEdit *edit);
    void filterUnitKind();
    int choiceIndex(CostChoice choice, int fallback) const;

    const FormPlan *m_plan;
    reporting::OptionKit *m_kit = nullptr;
    std::unique_ptr<ScopeFields> m_scope;
    NameGrid *m_names = nullptr;
    QList<std::pair<CostChoice, QButtonGroup *>> m_groups;
    UnitCostParams m_uparams;
    UnitCostResult m_uresult;
    FarmCostParams m_fparams;
    FarmCostResult m_fresult;
    int m_periodCount = 6;
};

// Opens the dialog of a cost report id (201 included) as its runner: the selection is kept and put
// back however it ends. False for an id that has no cost dialog (the caller tries its own).
bool RunCostReport(int reportId, core::GlobalContext &ctx = core::globalContext());
// The ids RunCostReport opens.
QList<int> CostReportIds();

} // namespace cost
