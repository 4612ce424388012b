// Day numbers: whole days since 30 December 1899, in local time.
#pragma once

#include <cstdint>

namespace platform {

// Today's day number in local time.
int32_t Today();
// Day number of a calendar date (proleptic Gregorian).
int32_t DayNumberOf(int year, int month, int day);

}  // namespace platform
