#pragma once
// The computer keyboard of the whole application, as keyboard controls read it.
#include "platform/KeyStateSource.h"

namespace platform {

// The program's key-state sources.
KeyStateSourceFactory& applicationKeyboard();

}  // namespace platform
