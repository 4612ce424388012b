// A hand-edited pcretable may hold any pattern and output pattern, and the texts they
// meet come from the network: Apply must answer, within its bound of work, and what it
// inserts must come from the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "regsort/pcreman.h"

using namespace regsort;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // pattern NUL format NUL text
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t a = all.find('\0');
  if (a == std::string_view::npos) return 0;
  const std::size_t b = all.find('\0', a + 1);
  if (b == std::string_view::npos) return 0;
  const std::string_view pattern = all.substr(0, a);
  const std::string_view format = all.substr(a + 1, b - a - 1);
  const std::string_view text = all.substr(b + 1);

  const TPCRE entry{std::string(pattern), std::string(format)};
  const std::string result = entry.Apply(text);
  // At most the output pattern's own bytes plus one whole text per reference.
  if (result.size() > format.size() + format.size() / 2 * text.size()) std::abort();
  // The entry keeps what it learnt (compiled, failed to compile, gave up): the same text
  // gives the same answer again.
  if (entry.Apply(text) != result) std::abort();

  // The expansion alone, with offsets made from the text's bytes, in range or not.
  std::vector<CapturedText> groups;
  for (std::size_t i = 0; i + 1 < text.size() && groups.size() < 10; i += 2)
    groups.push_back(
        {static_cast<unsigned char>(text[i]) % 64u, static_cast<unsigned char>(text[i + 1]) % 64u});
  const std::string expanded = ExpandFormat(format, text, groups);
  if (expanded.size() > format.size() + format.size() / 2 * text.size()) std::abort();
  return 0;
}
