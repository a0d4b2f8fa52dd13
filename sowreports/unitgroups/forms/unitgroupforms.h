#pragma once

#include "sowreports/forms/reportformnames.h"
#include "sowreports/unitgroups/unitgroupparams.h"
#include "sowreports/unitgroups/unitgroupwriter.h"

#include <QStringList>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLineEdit;

// The option forms of the unit-group reports: 51 compares the units of a group over one
// period, 52 shows the group over consecutive periods and ranks its units. Both pick a
// group of the chosen farm and can open the group editor ("ทำชื่อกลุ่มยูนิต").
namespace sowreports {

class TGroupData;

class TUnitGroupForm : public TReportForm {
    Q_OBJECT
public:
    QComboBox *cbGroupName() const { return m_group; }
    QLineEdit *edLastDay() const { return m_lastDay; }
    QLineEdit *edPeriodLen() const { return m_period; }
    QLineEdit *edDeviceName() const { return m_device; }
    QPushButton *SetGroupButton() const { return m_setGroup; }
    const UnitGroupParams &Params() const { return m_params; }

    void SetGroupButtonClick();
    // The group checks and the periods of the run; false (the user was told) leaves it.
    bool CheckOptions();

protected:
    struct OptionSlots {
        int group, lastDay, period, device;
    };
    TUnitGroupForm(const FormInfo &info, const OptionSlots &optionSlots, int periodKind,
                   core::GlobalContext &ctx);
    ~TUnitGroupForm() override;

    void LoadOptions() override;
    bool PrepareRun() override;
    // Where a report adds its controls (between the period and the device); it lists their
    // rows with the form's own.
    QVBoxLayout *MoreOptions() const { return m_more; }
    void ListGroupOptions(std::vector<reporting::OptionRow> more = {});
    // Collects the group's units over the run's periods; false when cancelled or stopped.
    bool Collect(bool failureEndsRun, UnitGroupCollection &collection);

    UnitGroupParams m_params;
    QStringList m_units;
    std::unique_ptr<TGroupData> m_data;

private:
    void fillGroups();
    bool eventFilter(QObject *watched, QEvent *event) override;

    OptionSlots m_slots;
    int m_periodKind;
    QComboBox *m_group = nullptr;
    QLineEdit *m_lastDay = nullptr;
    QLineEdit *m_period = nullptr;
    QLineEdit *m_device = nullptr;
    QPushButton *m_setGroup = nullptr;
    QVBoxLayout *m_more = nullptr;
};

// Report 51.
class TUComp : public TUnitGroupForm {
    Q_OBJECT
public:
    explicit TUComp(core::GlobalContext &ctx = core::globalContext());

protected:
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    UCompResult m_result;
};

// Report 52.
class TMUnit : public TUnitGroupForm {
    Q_OBJECT
public:
    explicit TMUnit(core::GlobalContext &ctx = core::globalContext());
    QLineEdit *edPeriods() const { return m_periods; }
    QButtonGroup *rgRanking() const { return m_ranking; }

protected:
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    QLineEdit *m_periods = nullptr;
    QButtonGroup *m_ranking = nullptr;
    MUnitResult m_result;
};

// The runners of the sow report window (farm level).
void RunUCompReport();
void RunMUnitReport();

} // namespace sowreports
