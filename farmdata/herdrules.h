#pragma once

#include <cmath>

// The herd's rules of thumb that the reports read, written once.
namespace farmdata::herdrules {

// Days from the service that begot a litter to its farrowing. (The work-action lists take
// the herd's own gestation length from the herd parameters instead.)
constexpr double GestationDays = 114;

// Services within this many days after a heat's service are matings of that heat; a
// service more than this many days after it starts a new heat. Also the room a farrowing
// has around the day GestationDays after a service.
constexpr double SameHeatDays = 10;

// A service on `serviceDate` starts a new heat after the heat served on `heatDate`.
constexpr bool StartsNewHeat(double heatDate, double serviceDate)
{
    return serviceDate - heatDate > SameHeatDays;
}

// The breeding reports' test (farrowing rate, breeding and boar performance, gestation
// lengths, the sow card): the farrowing lies less than SameHeatDays from the day
// GestationDays after the service, that is 105 to 123 days after it.
inline bool FarrowedFromService(double farrowDate, double serviceDate)
{
    return std::abs(farrowDate - GestationDays - serviceDate) < SameHeatDays;
}

// The selection aids' test of a litter's sires: the heat's service lies within
// SameHeatDays of GestationDays before the farrowing, both ends included (104 to 124 days).
// The selection aids name the sires of a litter born 10 days off, which the breeding
// reports leave out of their farrowing rates.
inline bool BegotLitter(double serviceDate, double farrowDate)
{
    return std::abs(serviceDate + GestationDays - farrowDate) <= SameHeatDays;
}

} // namespace farmdata::herdrules
