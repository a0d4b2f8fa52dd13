#pragma once

#include "sowreports/eventlist.h"

#include <QStringList>

// The options of the culled breeding stock list (report 37): the period and the condition.
namespace sowreports {

// The condition kinds, in the order of the form's list.
namespace RemvListKind {
constexpr int Point = 0;  // the point of the production cycle (1 to 4)
constexpr int Type = 1;   // the culling kind, a code of group 34
constexpr int Reason = 2; // the culling cause, a code of group 33
constexpr int Parity = 3;
constexpr int None = 4;
} // namespace RemvListKind

using RemvListParams = EventListParams;

// The points of the production cycle at which an animal can be culled, numbered from 1.
QStringList RemvPointNames();

} // namespace sowreports
