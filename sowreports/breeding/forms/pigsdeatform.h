/*
 * Declares the forms of reports 36 and 41. Each holds its controls as public pointers that the
 * constructor creates, and keeps its params behind a read-only accessor. Each also holds the
 * group-list values that its option rows are given and its PrepareParams reads back.
 */
#pragma once

#include "sowreports/breeding/forms/sowoptionform.h"
#include "sowreports/breeding/pigsdeatparams.h"
#include "sowreports/breeding/sowabortparams.h"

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
    explicit TPigsDeat(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    const PigsDeatParams &Params() const { return m_params; }

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edAgeGroup = nullptr;
    QButtonGroup *rgLocLevel = nullptr;
    core::TjxEdit *edParityGroup = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    PigsDeatParams m_params;
    // The age groups of option 3; PrepareParams builds the age ValueGroups from their bounds and
    // count.
    GroupListValue m_ages;
    // Left as entered; PrepareParams adjusts copies of these bounds before building the parity
    // groups.
    GroupListValue m_parities;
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
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    SowAbortParams m_params;
    GroupListValue m_parities;
};

void RunPigsDeatReport();
void RunSowAbortReport();

} // namespace sowreports
