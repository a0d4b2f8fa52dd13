/*
 * Declares the option forms for report 36 (TPigsDeat) and report 41 (TSowAbort) and their run
 * functions. Each form keeps its prepared params in m_params, and Params() gives read-only access
 * to them. The parsed group bounds are kept in private members between the option callbacks and
 * PrepareParams. The control pointers are public, are set in the constructors and stay null until
 * then.
 */
#pragma once

#include "sowreports/forms/sowoptionform.h"
#include "sowreports/pigsdeatparams.h"
#include "sowreports/sowabortparams.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// Reports 36 (piglet death causes, TPigsDeat) and 41 (abortion analysis, TSowAbort), for
// one breeding unit.
namespace sowreports {

class TPigsDeat : public TSowOptionForm {
    Q_OBJECT
public:
    // When no context is given, the global context is used.
    explicit TPigsDeat(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    // Holds what the last PrepareParams built, or default values before the first call.
    const PigsDeatParams &Params() const { return m_params; }

    // The constructor assigns these controls. They stay null until it runs.
    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edAgeGroup = nullptr;
    QButtonGroup *rgLocLevel = nullptr;
    core::TjxEdit *edParityGroup = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    void LoadOptions() override;
    bool OnExitControl(int tag) override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    // PrepareParams resets this to default values before it fills it.
    PigsDeatParams m_params;
    // Filled when the age group text is parsed, and read by PrepareParams to build the age groups.
    reporting::ScanRep::GroupBounds m_ageLower{};
    reporting::ScanRep::GroupBounds m_ageUpper{};
    int m_ageCount = 0;
    // The parity groups as the user entered them. PrepareParams adjusts only copies of them.
    reporting::ScanRep::GroupBounds m_parityLower{};
    reporting::ScanRep::GroupBounds m_parityUpper{};
    int m_parityCount = 0;
};

class TSowAbort : public TSowOptionForm {
    Q_OBJECT
public:
    explicit TSowAbort(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    const SowAbortParams &Params() const { return m_params; }

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edParityGroup = nullptr;
    QButtonGroup *rgWantDetail = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    void LoadOptions() override;
    bool OnExitControl(int tag) override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    // PrepareParams assigns its fields one at a time and does not reset the whole struct.
    SowAbortParams m_params;
    // Filled by the parity group edit, and read by PrepareParams for both totalWanted and the
    // groups.
    reporting::ScanRep::GroupBounds m_lower{};
    reporting::ScanRep::GroupBounds m_upper{};
    int m_count = 0;
};

// Each function opens its form through RunSowReport with level 3.
void RunPigsDeatReport();
void RunSowAbortReport();

} // namespace sowreports
