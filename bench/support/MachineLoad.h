// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What else the machine was doing: benchmark figures are only as quiet as it.
#include <string>

namespace bench {

// "load 0.42 0.30 0.25, 15 processors"
std::string machineLoad();

}  // namespace bench
