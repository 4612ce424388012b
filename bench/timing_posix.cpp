/*
 * Reads the calling thread's CPU clock and converts seconds and nanoseconds to seconds.
 */
#include <time.h>

#include "timing.h"

namespace timing {

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace timing
