// The progress line of long work on stderr, when stderr is a terminal: done and total,
// MB/s and the time left. Nothing when stderr is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kessel::cli {

class ProgressLine {
 public:
  explicit ProgressLine(std::string what);
  ~ProgressLine();
  // At most a few times a second; bytes may be 0 when the work is not counted in bytes.
  void Show(uint64_t done, uint64_t total, uint64_t bytes_done = 0, uint64_t bytes_total = 0);
  void Clear();

 private:
  std::string What;
  bool Enabled;
  bool Shown = false;
  std::chrono::steady_clock::time_point Start, Last;
};

}  // namespace kessel::cli
