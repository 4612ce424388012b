#include <windows.h>

#include <cstdint>

#include "timing.h"

namespace timing {

// Windows counts thread time in ticks of the scheduler's clock (and Wine in the 10 ms
// ticks of /proc); CpuClockStep says how coarse, and measurements grow to match.
double ThreadCpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](FILETIME t) { return uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
}

}  // namespace timing
