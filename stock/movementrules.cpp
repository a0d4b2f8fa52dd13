/*
 * Decides whether a unit of a given type may take a product class in or give it out. MovementRule
 * tries feed houses first, then the by-product class at an office, then the classes 616 to 625
 * through the per-type table, and otherwise lets a class in but never out. The table is read only
 * through `ruled`.
 */
#include "stock/movementrules.h"

#include <array>
#include <cstddef>

namespace stock {

namespace {

constexpr int FeedHouse = 60;
constexpr int Office = 51;
constexpr int FirstRuled = 616;
constexpr int LastRuled = 625;
constexpr int ByProduct = 627;

// One row per unit type from 51 to 59; one letter per class from 616 to 625, X = allowed.
struct UnitRow {
    const char *send;
    const char *receive;
};
// Row index is unitType − 51 and character index is prodClass − 616. For example, type 53 sending
// class 619 reads row 1's send string "X..XX.....", whose character 3 is 'X', so the move is
// allowed.
constexpr std::array<UnitRow, 9> Rules{{
    {"..........", ".........."}, // 51 office
    {".XXXXX....", "XX.X......"}, // 52 sow
    {"X..XX.....", "...X......"}, // 53 boar
    {"XXXXXXX...", "XX.X......"}, // 54 parent stock
    {"XXXXXXX.XX", "XX.X.XX..."}, // 55 parent stock
    {".X.X..X.XX", ".....X...."}, // 56 nursery
    {".X.X...XXX", ".....XX..."}, // 57 finisher
    {".X......XX", ".X........"}, // 58 replacement gilt
    {"XXXXXXXXXX", "XXXXXXXXXX"}, // 59 sale house
}};

bool ruled(int unitType, int prodClass, bool send)
{
    // This keeps both indexes inside the table, so a ruled class at an unknown unit type gets
    // false and becomes UnitRefused.
    if (unitType < 51 || unitType > 59 || prodClass < FirstRuled || prodClass > LastRuled)
        return false;
    const UnitRow &row = Rules[std::size_t(unitType - 51)];
    return (send ? row.send : row.receive)[prodClass - FirstRuled] == 'X';
}

} // namespace

// The class is ignored here, so a feed house is refused every outward movement.
bool FeedHouseCanSend(int)
{
    return false;
}

bool FeedHouseCanReceive(int prodClass)
{
    return prodClass == 603 || prodClass == 607 || prodClass == 608 || prodClass == 609;
}

bool UnitCanSend(int unitType, int prodClass)
{
    return ruled(unitType, prodClass, true);
}

bool UnitCanReceive(int unitType, int prodClass)
{
    return ruled(unitType, prodClass, false);
}

MovementVerdict MovementRule(int unitType, int prodClass, int direction)
{
    // Any direction other than 1 counts as giving out.
    const bool in = direction == 1;
    if (unitType == FeedHouse)
        return (in ? FeedHouseCanReceive(prodClass) : FeedHouseCanSend(prodClass))
                   ? MovementVerdict::Allowed
                   : MovementVerdict::FeedHouseRefused;
    // Class 627 lies outside the ruled range, so this only changes the outward case, where an
    // office would otherwise get CannotSend.
    if (prodClass == ByProduct && unitType == Office)
        return MovementVerdict::Allowed;
    if (prodClass >= FirstRuled && prodClass <= LastRuled)
        return (in ? UnitCanReceive(unitType, prodClass) : UnitCanSend(unitType, prodClass))
                   ? MovementVerdict::Allowed
                   : MovementVerdict::UnitRefused;
    // This covers every class outside 616 to 625 except the two cases above.
    return in ? MovementVerdict::Allowed : MovementVerdict::CannotSend;
}

} // namespace stock
