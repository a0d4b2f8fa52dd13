#pragma once

#include "sowreports/eventlist.h"

// The options of the herd entries list (report 42): the period and the condition.
namespace sowreports {

// The condition kinds, in the order of the form's list; both compare text as typed.
namespace EntListKind {
constexpr int Breed = 0;
constexpr int Source = 1;
constexpr int None = 2;
} // namespace EntListKind

using EntListParams = EventListParams;

} // namespace sowreports
