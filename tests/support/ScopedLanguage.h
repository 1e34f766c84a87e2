// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language of one test: installed for the test's lifetime. Test programs
// start without any (their texts are the English source texts), and go back
// to English when the test ends.
#include "platform/Language.h"

class ScopedLanguage {
 public:
  explicit ScopedLanguage(platform::Language language);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};
