#pragma once

#include "core/zqdate.h"

namespace testfixture {

// A day number from a Gregorian date, for readable tables of cases.
inline double d(int year, int month, int day)
{
    return ZqDate::EncodeDate(year, month, day);
}

} // namespace testfixture
