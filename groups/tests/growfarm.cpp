/*
 * Builds a small test farm, writing rows into the site folder and farm folder tables. The
 * constructor adds one nursery unit and one finisher unit, three pig products, a medicine and six
 * feed products, keeping their numbers in members. The helper methods then append rows to the
 * groups table and to the transaction tables that the history views read. Every row goes through
 * stocktest::appendRow, and the value that call returns is used as the unit number or product code
 * in later calls.
 */
#include "groups/tests/growfarm.h"

#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

namespace growtest {

namespace fld = farmtables::fld;
namespace File = farmtables::File;
namespace UnitF = farmdata::UnitNameFields;

GrowFarm::GrowFarm()
{
    addUnit(Nursery2, 56);
    addUnit(Finisher2, 57);
    pig = product(QStringLiteral("หมูขุน"), 621, 0, farmtables::ScaleCode::PigByWeight);
    premarket = product(QStringLiteral("หมูคัด"), 624, 0, farmtables::ScaleCode::PigByWeight);
    dead = product(QStringLiteral("หมูตาย"), 625, 0, farmtables::ScaleCode::PigByWeight);
    medicine = product(QStringLiteral("ยา"), 601, 0, 6);
    // Index 0 is unused, so feed kinds 1 to 6 take sub-classes 3, 4, 5, 6, 7 and 10. Kind 6 also
    // gets product class 615 instead of 610.
    const int subClasses[] = {0, 3, 4, 5, 6, 7, 10};
    for (int kind = 1; kind <= 6; ++kind)
        feed[kind] = product(QStringLiteral("อาหาร %1").arg(kind), kind == 6 ? 615 : 610,
                             subClasses[kind], 1);
}

int GrowFarm::addUnit(const QString &name, int unitType)
{
    // The new unit belongs to the context's herd with status 1. Its name is mapped to its number
    // in m_added.
    const int number = stocktest::appendRow(siteFolder(), File::UnitName,
                                            {{UnitF::HerdNumber, ctx.HerdRef},
                                             {UnitF::UnitName, name},
                                             {UnitF::UnitType, unitType},
                                             {UnitF::Status, 1}});
    m_added.insert(name, number);
    return number;
}

int GrowFarm::product(const QString &name, int prodClass, int subClass, int scale)
{
    // The value that appendRow returns becomes the product code, and movement rows later refer to
    // it.
    return stocktest::appendRow(farmFolder(), File::Product,
                                {{fld::ProdClass, prodClass},
                                 {fld::SubClass, subClass},
                                 {fld::ProdName, name},
                                 {fld::StdUnit, scale},
                                 {fld::Deleted, 1}});
}

// The amount per unit passes through unchanged, whatever the product code.
double GrowFarm::stored(int code, double kgs) const
{
    // Standard amounts of weight scales are kept in kilograms.
    Q_UNUSED(code);
    return kgs;
}

int GrowFarm::addGroup(int unit, double begin, double end, double ageIn, int groupNo)
{
    std::vector<std::pair<QString, QVariant>> values{{fld::UnitNumber, unit},
                                                     {fld::BeginDate, begin},
                                                     {fld::GroupNo, groupNo}};
    // An end date or age in that is not positive is left out of the row. An open group therefore
    // has a null AgeIn, which SelectedGroupOf turns into -1.
    if (end > 0)
        values.push_back({fld::EndDate, end});
    if (ageIn > 0)
        values.push_back({fld::AgeIn, ageIn});
    return stocktest::appendRow(farmFolder(), File::GrowView, values);
}

// Purchases and sales name the unit in EndInUnit, while withdrawals and returns name it in
// TargetUnit.
void GrowFarm::movement(const QString &file, const QString &unitField, int unit, double date,
                        int code, double amount, double kgs, double value)
{
    stocktest::appendRow(farmFolder(), file,
                         {{unitField, unit},
                          {fld::Date, date},
                          {fld::ProdCode, code},
                          {fld::Amount, amount},
                          {fld::PerAmount, stored(code, kgs)},
                          {fld::TotalValue, value}});
}

void GrowFarm::purchase(int unit, double date, int code, double amount, double kgs, double value)
{
    movement(File::Purchase, fld::EndInUnit, unit, date, code, amount, kgs, value);
}

void GrowFarm::sale(int unit, double date, int code, double amount, double kgs, double value)
{
    movement(File::Sold, fld::EndInUnit, unit, date, code, amount, kgs, value);
}

void GrowFarm::withdraw(int unit, double date, int code, double kgs, double value)
{
    // Withdrawals and returns record only kilograms and value; their amount is always 0.
    movement(File::TranSac, fld::TargetUnit, unit, date, code, 0, kgs, value);
}

void GrowFarm::giveBack(int unit, double date, int code, double kgs, double value)
{
    movement(File::Return, fld::TargetUnit, unit, date, code, 0, kgs, value);
}

void GrowFarm::send(int from, int to, double date, int code, double amount, double kgs,
                    double value)
{
    // A transfer writes its value into the Value field rather than TotalValue.
    stocktest::appendRow(farmFolder(), File::SendProd,
                         {{fld::SendUnit, from},
                          {fld::GetUnit, to},
                          {fld::Date, date},
                          {fld::ProdCode, code},
                          {fld::Amount, amount},
                          {fld::PerAmount, stored(code, kgs)},
                          {fld::Value, value}});
}

void GrowFarm::move(int from, int to, double date, int nursery, int finisher, double weight)
{
    // Pigs moved between units are counted apart as nursery and finisher pigs, with one total
    // weight for the move.
    stocktest::appendRow(farmFolder(), File::MovePig,
                         {{fld::FromUnit, from},
                          {fld::ToUnit, to},
                          {fld::Date, date},
                          {fld::Nursery, nursery},
                          {fld::Finisher, finisher},
                          {fld::TotalWeight, weight}});
}

void GrowFarm::death(int unit, double date, int nurseryOut, int finisherOut, double weight)
{
    // Deaths record the nursery and finisher pigs out of the unit apart, with their total weight.
    stocktest::appendRow(farmFolder(), File::RunPigInv,
                         {{fld::UnitNumber, unit},
                          {fld::Date, date},
                          {fld::NurseryOut, nurseryOut},
                          {fld::FinisherOut, finisherOut},
                          {fld::TotalWeight, weight}});
}

void GrowFarm::weigh(int unit, double date, int number, double aveAge, double aveWt)
{
    stocktest::appendRow(farmFolder(), File::TestWt,
                         {{fld::UnitNumber, unit},
                          {fld::Date, date},
                          {fld::Number, number},
                          {fld::AveAge, aveAge},
                          {fld::AveWt, aveWt}});
}

} // namespace growtest
