// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether this build runs under AddressSanitizer. Its allocator keeps freed
// memory in a quarantine of a few hundred megabytes, so a program's resident
// memory then grows with what it frees and says nothing of leaks, and its
// checks make the program two to three times slower: bounds on peak memory
// and on the program's speed hold for the ordinary build only.
namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace testsupport
