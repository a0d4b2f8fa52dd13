#pragma once

#include "sowreports/eventlist.h"

// The options of the weaned sows list (report 39): the period and the condition.
namespace sowreports {

// The condition kinds, in the order of the form's list.
namespace WeanListKind {
constexpr int EndCount = 0;    // piglets weaned or given up
constexpr int WeanWeight = 1;  // average weaning weight
constexpr int NursingDays = 2; // average age at weaning
constexpr int Parity = 3;
constexpr int None = 4;
} // namespace WeanListKind

using WeanListParams = EventListParams;

} // namespace sowreports
