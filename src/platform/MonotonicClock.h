// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace platform {

// Microseconds of the system's monotonic clock (CLOCK_MONOTONIC).
std::int64_t monotonicMicroseconds();

}  // namespace platform
