// SplitCSV on any line: it ends, and every field is a piece of the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "crclist/basecrc.h"
#include "crclist/sfv.h"

using namespace crclist;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  TCRCBase base;
  std::vector<std::string> fields;
  base.SplitCSV(line, fields);
  std::size_t total = 0;
  for (const auto& f : fields) {
    if (line.find(f) == std::string::npos) std::abort();
    total += f.size();
  }
  if (total > size || fields.size() > size) std::abort();
  for (const auto& token : SplitCommaText(line))
    if (token.size() > size) std::abort();
  return 0;
}
