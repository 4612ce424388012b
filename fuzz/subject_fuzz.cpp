// Subjects and file names come from strangers on the network: any bytes must give a
// cleaned subject, the JIT and the interpreter must agree on it, and neither rule may
// write past the capacity or end its text on half a character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "headsort/subject.h"
#include "platform/text.h"

using namespace headsort;

namespace {

constexpr char kGuard = '\xFD';

// Runs a rule into a buffer of `capacity` bytes followed by guard bytes and returns what it
// wrote (up to the first zero).
template <class Rule>
std::string RunRule(Rule rule, std::string_view subject, std::string_view file,
                    const HeadsortSettings& s, const THeadsortExpressions& e, int32_t capacity) {
  std::string buffer(static_cast<std::size_t>(capacity) + 16, kGuard);
  std::memset(buffer.data(), 0, static_cast<std::size_t>(capacity));
  rule(subject, file, s, &e, buffer.data(), capacity);
  for (std::size_t i = static_cast<std::size_t>(capacity); i < buffer.size(); ++i)
    if (buffer[i] != kGuard) std::abort();
  return std::string(buffer.c_str(), strnlen(buffer.c_str(), static_cast<std::size_t>(capacity)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const THeadsortExpressions jit(true);
  static const THeadsortExpressions interpreter(false);
  const uint8_t switches = data[0];
  const int32_t capacity = data[1] % 64;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // The file name is the part after the first NUL, the subject the part before it.
  const std::size_t nul = rest.find('\0');
  const std::string_view subject = rest.substr(0, nul);
  const std::string_view file = nul == std::string_view::npos ? "" : rest.substr(nul + 1);

  const HeadsortSettings s = {(switches & 1) != 0,  (switches & 2) != 0,  (switches & 4) != 0,
                              (switches & 8) != 0,  (switches & 16) != 0, (switches & 32) != 0,
                              (switches & 64) != 0, (switches & 128) != 0};
  const std::string cleaned = CleanSubject(subject, file, s, &jit);
  if (cleaned.empty() || cleaned != CleanSubject(subject, file, s, &interpreter)) std::abort();
  if (static_cast<unsigned char>(cleaned.front()) <= 0x20 ||
      static_cast<unsigned char>(cleaned.back()) <= 0x20)
    std::abort();

  const std::string written = RunRule(SubjectRule, subject, file, s, jit, capacity);
  if (cleaned.compare(0, written.size(), written) != 0) std::abort();
  if (written.size() < cleaned.size() && !written.empty()) {
    const std::size_t last = written.size() - 1;
    if (!platform::IsTrailByteAt(cleaned, last) && platform::CharLengthAt(cleaned, last) == 2)
      std::abort();
  }
  const std::string initial = RunRule(InitialLetterRule, subject, file, s, jit, capacity);
  if (initial.size() > 2 || cleaned.compare(0, initial.size(), initial) != 0) std::abort();
  return 0;
}
