// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks the system scheduler to let the calling thread in promptly when it
// wakes (a short time slice), where the scheduler takes such a hint.
namespace platform {

// True when the hint was taken. Needs no privilege; changes nothing else.
bool preferPromptWakeUps();

}  // namespace platform
