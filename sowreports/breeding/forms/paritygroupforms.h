#pragma once

#include "sowreports/breeding/forms/sowoptionform.h"
#include "sowreports/breeding/paritygroupparams.h"

namespace core {
class TjxEdit;
}

// The unit reports by parity group with one period: 31 breeding performance (TBreedP), 33
// service after weaning (TServEff), 34 culling analysis (TCullSow) and 35 removal causes
// (TRemvSows). Their forms hold the same options: the last day, the period length, the
// parity groups and the output device.
namespace sowreports {

class TParityGroupForm : public TSowOptionForm {
    Q_OBJECT
public:
    const ParityGroupParams &Params() const { return m_params; }

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edParityGroup = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    // How the last day is filled when the form opens.
    enum class LastDayDefault { ServiceEnd, MonthEnd };

    TParityGroupForm(int reportId, const QString &title, LastDayDefault lastDay, QWidget *parent,
                     core::GlobalContext &ctx);

    bool PrepareParams() override;

    ParityGroupParams m_params;

private:
    LastDayDefault m_lastDay;
    GroupListValue m_parities;
};

class TBreedP : public TParityGroupForm {
    Q_OBJECT
public:
    explicit TBreedP(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

protected:
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
};

class TServEff : public TParityGroupForm {
    Q_OBJECT
public:
    explicit TServEff(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

protected:
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
};

class TCullSow : public TParityGroupForm {
    Q_OBJECT
public:
    explicit TCullSow(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

protected:
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
};

class TRemvSows : public TParityGroupForm {
    Q_OBJECT
public:
    explicit TRemvSows(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

protected:
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
};

void RunBreedPReport();
void RunServEffReport();
void RunCullSowReport();
void RunRemvSowsReport();

} // namespace sowreports
