// File names from strangers: the series name is always a piece of the name's start and
// never ends inside a double-byte character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "plugin_common/plugincommon.h"

using namespace plugin_common;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int max_suffix = data[0] % 8;
  const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string series = ExtractSeriesName(name, "_()~[]+-", max_suffix);
  if (series.empty()) return 0;
  // The series is the name's start, after leading blanks ...
  std::size_t start = 0;
  while (start < name.size() && static_cast<unsigned char>(name[start]) <= 0x20) ++start;
  if (name.compare(start, series.size(), series) != 0) std::abort();
  // ... and is never cut after the lead byte of a character the name holds whole.
  const std::size_t last = start + series.size() - 1;
  if (!platform::IsTrailByteAt(name, last) && platform::CharLengthAt(name, last) == 2) std::abort();
  return 0;
}
