// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes of heap this process has in use right now: from the sanitizer's
// allocator when built with AddressSanitizer (which takes malloc over),
// else from the C library's allocator. For checks that memory does not grow.
// The C library counts the blocks its per-thread cache keeps for reuse as in
// use; run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0 for exact figures.
#include <cstddef>

namespace testsupport {

std::size_t heapInUse();

}  // namespace testsupport
