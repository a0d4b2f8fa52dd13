/*
 * Writes a farm statement as text: rebuilds the state's layout for the cost or expense statement,
 * prints the period header, hands the line table, columns 1 to ColumnCount, the header and a
 * number formatter to WriteGroups, and closes the file.
 */
#include "cost/farmcostwriter.h"

#include "cost/costwriter.h"
#include "reporting/textreport.h"

namespace cost {

void WriteFarmCostReport(const QString &textPath, FarmCostResult &result)
{
    FcostState &def = *result.state;
    if (def.ExpenseMode)
        FcostDef::BuildFarmExpenseLayout(def.Layout);
    else
        FcostDef::BuildFarmCostLayout(def.Layout);
    reporting::TextReport file(textPath);
    CostTextWriter out(file);
    const int columns = def.ColumnCount;
    const auto header = [&] { out.periodHeader(def.Farm.Periods, columns); };
    header();
    UcostProc::WriteGroups(
        out, def.Layout, [&](int line, int c) { return def.Lines[size_t(line)][size_t(c)]; }, 1,
        columns, header,
        [](int line, double v) {
            return line == FarmLine::IncomeOverExpenses ? SignedCostNumber(v) : CostNumber(v);
        });
    file.Close();
}

} // namespace cost
