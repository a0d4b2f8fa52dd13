#pragma once

#include "sowreports/forms/reportformnames.h"

#include <memory>

namespace farmdata {
class TSowData;
}

namespace sowreports {

// The option form of a report that walks the sows of the unit: the report kit's form with
// the sow data module of the program's state.
class TSowReportForm : public TReportForm {
    Q_OBJECT
public:
    explicit TSowReportForm(const FormInfo &info, QWidget *parent = nullptr,
                            core::GlobalContext &ctx = core::globalContext());
    ~TSowReportForm() override;

protected:
    // Made when first asked for, freed with the form.
    farmdata::TSowData &SowData();

private:
    std::unique_ptr<farmdata::TSowData> m_sowData;
};

} // namespace sowreports
