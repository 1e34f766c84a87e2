// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every core kept busy: one spinning child process per online processor,
// started and stopped by the benchmark (and killed with it if it dies).
#include <vector>

namespace bench {

class CpuSpinners {
 public:
  explicit CpuSpinners(int count);  // count <= 0: one per online processor
  ~CpuSpinners();
  CpuSpinners(const CpuSpinners&) = delete;
  CpuSpinners& operator=(const CpuSpinners&) = delete;
  int count() const { return int(pids_.size()); }

 private:
  std::vector<int> pids_;
};

}  // namespace bench
