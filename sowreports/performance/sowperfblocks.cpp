/*
 * Fills, clears and sums the three accumulator blocks. The first member of each cell is a
 * constant: ClearAccumulators sets it to 1, and Add leaves it as it is.
 */
#include "sowreports/performance/sowperfblocks.h"

namespace sowreports {

namespace {

template <int Members>
void addBlock(AccumulatorBlock<Members> &sum, const AccumulatorBlock<Members> &part)
{
    // With 10 members, the constants at indexes 0, 10, 20 and so on are skipped.
    for (size_t i = 0; i < sum.values.size(); ++i) {
        // The constant at the head of each cell stays as it is.
        if (i % Members != 0)
            sum.values[i] += part.values[i];
    }
}

template <int Members> void setConstants(AccumulatorBlock<Members> &block, double value)
{
    for (size_t i = 0; i < block.values.size(); i += Members)
        block.values[i] = value;
}

} // namespace

double SowPerfBlocks::value(int row, int col, sumindex member) const
{
    // The member's indicator block picks the array, and its index within that block picks the slot
    // in the cell.
    switch (BlockOf(member)) {
    case IndicatorBlock::Breeding:
        return Breeding.cell(row, col)[BlockIndexOf(member)];
    case IndicatorBlock::Inventory:
        return Inventory.cell(row, col)[BlockIndexOf(member)];
    case IndicatorBlock::Input:
        break;
    }
    return Input.cell(row, col)[BlockIndexOf(member)];
}

void SowPerfBlocks::Zero()
{
    Breeding.values.fill(0);
    Inventory.values.fill(0);
    Input.values.fill(0);
}

void SowPerfBlocks::ClearAccumulators()
{
    Zero();
    setConstants(Breeding, 1);
    setConstants(Inventory, 1);
    setConstants(Input, 1);
}

// A part made with Zero has 0 constants, and they are not added either way.
void SowPerfBlocks::Add(const SowPerfBlocks &part)
{
    addBlock(Breeding, part.Breeding);
    addBlock(Inventory, part.Inventory);
    addBlock(Input, part.Input);
}

} // namespace sowreports
