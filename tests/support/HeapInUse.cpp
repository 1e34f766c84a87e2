// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HeapInUse.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define TASTIVA_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TASTIVA_HEAP_FROM_ASAN 1
#endif
#endif

#ifdef TASTIVA_HEAP_FROM_ASAN
// From the sanitizer runtime (declared here: gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testsupport {

std::size_t heapInUse() {
#ifdef TASTIVA_HEAP_FROM_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use, and blocks mapped on their own
#endif
}

}  // namespace testsupport
