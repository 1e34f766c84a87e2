#pragma once
// The program's window made inside the benchmark, composed as main() does
// (the program's timers, key table, mouse state and MIDI system), with the
// capture output in a private folder. Needs the QApplication to exist.
#include <memory>
#include <string>

#include "ChildProgram.h"

class Form2;

namespace bench {

class InProcessWindow {
 public:
  InProcessWindow();
  ~InProcessWindow();
  Form2& window() { return *window_; }
  const std::string& capturePath() const { return capturePath_; }

 private:
  TemporaryFolder home_;
  std::string capturePath_;
  std::unique_ptr<Form2> window_;
};

}  // namespace bench
