#pragma once
// The game clock's units: a game day lasts two real hours.

#include "Core/Basics/Types.h"

namespace TimeOfDayClient {

constexpr uint32_t TIME_OF_DAY_DAY_MS = 7200000;
constexpr uint32_t TIME_OF_DAY_HOUR_MS = 300000;
constexpr uint32_t TIME_OF_DAY_MINUTE_MS = 5000;
// Integer division: the last 83 ms of a game minute read second 60.
constexpr uint32_t TIME_OF_DAY_SECOND_MS = 83;

}  // namespace TimeOfDayClient
