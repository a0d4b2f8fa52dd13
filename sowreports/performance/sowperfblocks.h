#pragma once

#include "sowreports/performance/sumindex.h"

#include <array>

// The accumulators of the herd performance reports: three blocks of 13 rows by 13 columns
// of cells, one per indicator block, a cell holding that block's members. Rows and columns
// count from 1.
namespace sowreports {

constexpr int CellRows = 13;
constexpr int CellCols = 13;

template <int Members> struct AccumulatorBlock {
    std::array<double, CellRows * CellCols * Members> values{};

    double *cell(int row, int col)
    {
        return values.data() + ((row - 1) * CellCols + (col - 1)) * Members;
    }
    const double *cell(int row, int col) const
    {
        return values.data() + ((row - 1) * CellCols + (col - 1)) * Members;
    }
};

using BreedingBlock = AccumulatorBlock<BreedingCount>;
using InventoryBlock = AccumulatorBlock<InventoryCount>;
using InputBlock = AccumulatorBlock<InputCount>;
static_assert(sizeof(BreedingBlock) == 89232);
static_assert(sizeof(InventoryBlock) == 25688);
static_assert(sizeof(InputBlock) == 32448);

// One cell of the three blocks, addressed by indicator.
class SowPerfCell {
public:
    SowPerfCell(double *breeding, double *inventory, double *input)
        : m_breeding(breeding), m_inventory(inventory), m_input(input)
    {
    }
    double &operator[](sumindex member)
    {
        return member < InventoryFirst ? m_breeding[member - BreedingFirst]
               : member < InputFirst   ? m_inventory[member - InventoryFirst]
                                       : m_input[member - InputFirst];
    }

private:
    double *m_breeding;
    double *m_inventory;
    double *m_input;
};

// The three blocks of one run (about 147 kB: allocate on the heap).
struct SowPerfBlocks {
    BreedingBlock Breeding;
    InventoryBlock Inventory;
    InputBlock Input;

    SowPerfCell cell(int row, int col)
    {
        return SowPerfCell(Breeding.cell(row, col), Inventory.cell(row, col), Input.cell(row, col));
    }
    double value(int row, int col, sumindex member) const;

    // Zeroes every member, then sets the constant of each block to 1 in every cell.
    void ClearAccumulators();
    // Every member 0, the constants included (a part to be added to a cleared set).
    void Zero();
    // Adds every member of `part` except the constants.
    void Add(const SowPerfBlocks &part);
};

} // namespace sowreports
