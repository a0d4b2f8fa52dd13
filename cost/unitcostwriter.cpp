/*
 * Turns a finished unit statement into report text. It picks the statement kind from the state and
 * rebuilds the state's layout for that kind. It then hands that layout, with the matching block's
 * lines and periods, to the UcostProc writers. The text file is opened on entry and closed after
 * the switch; a statement kind missing from the switch writes nothing between the two.
 */
#include "cost/unitcostwriter.h"

#include "cost/costwriter.h"
#include "cost/unitcostproc.h"
#include "farmdata/farmdata.h"
#include "reporting/textreport.h"
#include "stock/costdata.h"

namespace cost {

void WriteUnitCostReport(const QString &textPath, UnitCostResult &result)
{
    UcostState &def = *result.state;
    reporting::TextReport file(textPath);
    CostTextWriter out(file);
    switch (def.Statement) {
    case UnitStatement::UnitCost:
        UcostDef::BuildCostLayout(def.Layout);
        UcostProc::WriteCostReport(out, def.Layout, def.MainBlock.Lines,
                                   def.MainBlock.Record.Periods, def.ColumnCount);
        break;
    case UnitStatement::UnitExpense:
        // Expense layouts take the main block's unit type; the last argument is 1 for unit
        // statements and 0 for the section expense below.
        UcostDef::BuildExpenseLayout(def.Layout, def.MainBlock.Record.UnitType, 1);
        UcostProc::WriteCostReport(out, def.Layout, def.MainBlock.Lines,
                                   def.MainBlock.Record.Periods, def.ColumnCount);
        break;
    case UnitStatement::UnitCostCompare:
        UcostDef::BuildCostLayout(def.Layout);
        UcostProc::WriteCompareReport(out, def.Layout, def);
        break;
    case UnitStatement::UnitExpenseCompare:
        UcostDef::BuildExpenseLayout(def.Layout, def.MainBlock.Record.UnitType, 1);
        UcostProc::WriteCompareReport(out, def.Layout, def);
        break;
    case UnitStatement::StageCost:
        UcostProc::WriteSections(out, def);
        break;
    case UnitStatement::StageExpense: {
        // The section expense always writes the SemenBlock's lines and periods. Its layout uses
        // the boar type for the semen section and the sow type for every other section.
        const StageBlock &work = def.SemenBlock;
        UcostDef::BuildExpenseLayout(def.Layout,
                                     def.StageType == stock::TCostData::SemenSection
                                         ? int(farmdata::UnitType::Boar)
                                         : int(farmdata::UnitType::Sow),
                                     0);
        UcostProc::WriteCostReport(out, def.Layout, work.Lines, work.Record.Periods,
                                   def.ColumnCount);
        break;
    }
    }
    file.Close();
}

} // namespace cost
