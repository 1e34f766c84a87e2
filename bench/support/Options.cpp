// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// Starts from the defaults and walks the arguments once, so a repeated option's last value wins.
// An option that lacks its value fails the i + 1 test and ends in the usage exit, status 64.
Options parseOptions(int argc, char** argv, const char* purpose, const char* defaultProgram) {
  Options o;
  o.program = defaultProgram;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick")) {
      o.quick = true;
    } else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
      o.program = argv[++i];
    } else if (!std::strcmp(argv[i], "--vmpk") && i + 1 < argc) {
      o.vmpk = argv[++i];
    } else {
      std::fprintf(stderr, "%s\nusage: %s [--quick] [--program PATH] [--vmpk PATH]\n", purpose, argv[0]);
      std::exit(64);
    }
  }
  return o;
}

}  // namespace bench
