/*
 * Declares the option forms of reports 22 and 32. Each form keeps its edits public and fills them
 * in the constructor, and it holds its own parameter struct, which PrepareParams fills and the
 * reporting overrides read.
 */
#pragma once

#include "sowreports/breeding/boarperfparams.h"
#include "sowreports/breeding/boaruseparams.h"
#include "sowreports/breeding/forms/sowoptionform.h"

namespace core {
class TjxEdit;
}

// Reports 22 (boar usage, TBoarUse) and 32 (boar performance, TBoarPerf), for one breeding
// unit.
namespace sowreports {

class TBoarUse : public TSowOptionForm {
    Q_OBJECT
public:
    explicit TBoarUse(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    // Read-only access to what the last PrepareParams stored; until then the struct is
    // default-constructed.
    const BoarUseParams &Params() const { return m_params; }

    // Null until the constructor creates the edits.
    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    BoarUseParams m_params;
};

class TBoarPerf : public TSowOptionForm {
    Q_OBJECT
public:
    explicit TBoarPerf(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    const BoarPerfParams &Params() const { return m_params; }

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    BoarPerfParams m_params;
};

void RunBoarUseReport();
void RunBoarPerfReport();

} // namespace sowreports
