// The timing loop of the win32 harnesses (Google Benchmark does the native runs).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace timing {

// A piece of work timed as a whole; what it returns is printed, so that no pass can be
// optimised away.
struct Kernel {
  Kernel(std::string n, std::function<uint64_t()> r) : name(std::move(n)), run(std::move(r)) {}

  std::string name;
  std::function<uint64_t()> run;
  std::vector<double> seconds;  // one per round
  uint64_t result = 0;
};

// The number of rounds from the first argument, `fallback` without one.
inline int Rounds(int argc, char** argv, int fallback = 7) {
  return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// Runs every kernel once per round, rotating the order each round so that no kernel always
// runs first (or right after the same neighbour).
inline void RunRounds(std::vector<Kernel>& kernels, int rounds) {
  using Clock = std::chrono::steady_clock;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < kernels.size(); ++i) {
      Kernel& k = kernels[(i + static_cast<std::size_t>(round)) % kernels.size()];
      const Clock::time_point start = Clock::now();
      k.result = k.run();
      k.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
}

// The median of `work / seconds` over the rounds of a kernel.
inline double MedianRate(const Kernel& k, double work) {
  std::vector<double> v;
  for (double s : k.seconds) v.push_back(work / s);
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace timing
