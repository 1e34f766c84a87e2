// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test with file permissions enforced even when the tests
// run as root: on a thread of its own whose effective capabilities lack
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH (capabilities are per thread on
// Linux, so the rest of the test program keeps its own).
#include <functional>

namespace testsupport {

// Returns false when the capabilities could not be dropped; then body has not run.
bool runWithoutPermissionOverride(const std::function<void()>& body);

}  // namespace testsupport
