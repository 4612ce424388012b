// Subjects come from strangers on the network: any bytes must give a verdict, and the
// part count found must lie inside the subject.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "junkgate/spamcheck.h"

using namespace junkgate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view subject(reinterpret_cast<const char*>(data), size);
  for (int flags = 0; flags < 4; ++flags)
    IsTypicalSpam(subject, {(flags & 1) != 0, (flags & 2) != 0});
  const PartCount count = FindLastPartCount(subject);
  if (count.Found && !(count.Begin < count.End && count.End <= size)) std::abort();
  return 0;
}
