/*
 * Gives a sow report form a sow data module. It is built on the first SowData() call from the
 * form's context, the shared sow context and the program's herd parameters, and held in a
 * unique_ptr so it goes with the form.
 */
#include "sowreports/forms/sowreportform.h"

#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"

namespace sowreports {

TSowReportForm::TSowReportForm(const FormInfo &info, QWidget *parent, core::GlobalContext &ctx)
    : TReportForm(info, parent, ctx)
{
}

TSowReportForm::~TSowReportForm() = default;

farmdata::TSowData &TSowReportForm::SowData()
{
    if (!m_sowData)
        m_sowData = std::make_unique<farmdata::TSowData>(ctx(), farmdata::sowContext(),
                                                         farmdata::programHerdParams());
    return *m_sowData;
}

} // namespace sowreports
