#pragma once

#include "sowreports/breeding/breedgroupparams.h"
#include "sowreports/breeding/forms/sowoptionform.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// Reports 23 and 24: the breeding groups by user periods (TBGSetup) and by the week system
// (TBGWeekly), both over the scope the sow report window chose, as column reports.
namespace sowreports {

// What the two breeding-group forms share: the layout option, the output device, the
// engine's run and the layout file.
class TBreedGroupForm : public TSowOptionForm {
    Q_OBJECT
public:
    const BreedGroupParams &Params() const { return m_params; }

protected:
    TBreedGroupForm(int reportId, const QString &title, QWidget *parent, core::GlobalContext &ctx);

    // The layout radio group and the device edit, after the report's own controls.
    void AddLayoutAndDevice(int layoutTag, int deviceTag);
    // The rows of the layout group and the device edit, with their options.
    std::vector<reporting::OptionRow> LayoutAndDeviceRows(int layoutSlot, int deviceSlot);
    // The groups made, the layout and the working date into the parameters.
    void SetGroups(const BreedGroupParams &groups);

    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

    QButtonGroup *rgFormType = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

private:
    BreedGroupParams m_params;
    int m_layoutTag = 0;
    int m_deviceTag = 0;
};

class TBGSetup : public TBreedGroupForm {
    Q_OBJECT
public:
    explicit TBGSetup(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edPeriods = nullptr;

protected:
    bool PrepareParams() override;
};

class TBGWeekly : public TBreedGroupForm {
    Q_OBJECT
public:
    explicit TBGWeekly(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edDayNoInFirstWk = nullptr;
    core::TjxEdit *edDayNoInLastWk = nullptr;
    core::TjxEdit *edStartWk = nullptr;
    core::TjxEdit *edStopWk = nullptr;

protected:
    bool PrepareParams() override;
};

void RunBGSetupReport();
void RunBGWeeklyReport();

} // namespace sowreports
