/*
 * Looks up and orders a cost farm's rows. Units are found by binary search on UnitNumber, which
 * needs the order sortByDate leaves, and products are found through the hash.
 */
#include "cost/costfarm.h"

#include <algorithm>

namespace cost {

namespace {

template <typename Row> void byDate(std::vector<Row> &rows)
{
    // Stable, so rows on the same date keep their read order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.Date < b.Date; });
}

} // namespace

const CostUnit *CostFarm::unit(int unitNumber) const
{
    const auto it =
        std::lower_bound(units.begin(), units.end(), unitNumber,
                         [](const CostUnit &u, int number) { return u.UnitNumber < number; });
    // nullptr when absent; with duplicate numbers the first is returned.
    return it != units.end() && it->UnitNumber == unitNumber ? &*it : nullptr;
}

int CostFarm::UnitTypeOf(int unitNumber) const
{
    const CostUnit *u = unit(unitNumber);
    return u ? u->UnitType : -1;
}

const CostProduct *CostFarm::product(int prodCode) const
{
    const auto it = products.constFind(prodCode);
    return it != products.constEnd() ? &*it : nullptr;
}

void CostFarm::sortByDate()
{
    std::sort(units.begin(), units.end(),
              [](const CostUnit &a, const CostUnit &b) { return a.UnitNumber < b.UnitNumber; });
    for (auto *rows : {&purchases, &sales, &withdrawals, &returns})
        byDate(*rows);
    byDate(sends);
    byDate(payments);
    byDate(mixes);
}

} // namespace cost
