#pragma once

#include "sowreports/eventlist.h"

// The options of the farrowed sows list (report 40): the period and the condition.
namespace sowreports {

// The condition kinds, in the order of the form's list.
namespace FarListKind {
constexpr int BornAlive = 0;
constexpr int Stillborn = 1;
constexpr int Mummified = 2;
constexpr int LitterWeight = 3;
constexpr int BirthWeight = 4; // average birth weight
constexpr int Parity = 5;
constexpr int None = 6;
} // namespace FarListKind

using FarListParams = EventListParams;

} // namespace sowreports
