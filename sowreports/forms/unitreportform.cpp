/*
 * Gives the unit report forms their shared steps. The options are numbered from zero, and an
 * option kit sends each control's exit back to OnExitControl by tag. A run reads every listed
 * control before the form's own ReadOptions. A collector's result becomes the form pattern's
 * outcome. An ear-number pick list is loaded from the unit's sow header table.
 */
#include "sowreports/forms/unitreportform.h"

#include "core/forms/dblistcb.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/sowrecords.h"
#include "farmdata/unittables.h"
#include "sowreports/eventlist.h"

namespace sowreports {

TUnitReportForm::TUnitReportForm(const FormInfo &info, core::GlobalContext &ctx)
    : TSowReportForm(OptionsFromZero(info), nullptr, ctx)
{
    // The kit is built on the options area, and every control it makes reports its exit through
    // this lambda with the control's tag.
    m_kit = new OptionKit(this, OptionsArea(), [this](int tag) { OnExitControl(tag); });
}

bool TUnitReportForm::PrepareRun()
{
    // The && stops at the first control that fails to read, so ReadOptions never runs on unchecked
    // text.
    return ReadAllOptions() && ReadOptions();
}

TReportForm::Written TUnitReportForm::Outcome(ReportRun run)
{
    if (run == ReportRun::NotFound)
        core::ErrorBox(EarNumberNotFoundText);
    // Only Written counts as done; NotFound, after its message, and every other result cancel.
    return run == ReportRun::Written ? Written::Done : Written::Cancelled;
}

void TUnitReportForm::OpenEarNumberList(db::Table &table, core::TDBListCombo *combo, bool boars)
{
    // The table is pointed at the sow header file of the current farm folder and unit, ordered by
    // record type and then ear number.
    farmdata::SetUnitTable(table, ctx().zqFarmFilePath, ctx().UnitName, farmdata::SowHeaderSuffix);
    table.setIndexFieldNames(farmdata::SowHeaderFields::Rectype + QLatin1Char(';') +
                             farmdata::SowHeaderFields::SowID);
    table.setReadOnly(true);
    ZqUtil::OpenTableSafe(table);
    // The record-type range is set only when the open succeeded, since OpenTableSafe can leave the
    // table closed.
    if (table.isOpen())
        RangeToRecordType(table, boars);
    // The combo is editable and never adds typed text as an item, so a typed ear number must match
    // the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setListField(farmdata::SowHeaderFields::SowID);
    combo->setListSource(&table);
    combo->RefreshItems();
}

} // namespace sowreports
