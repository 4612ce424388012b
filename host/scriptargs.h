// The arguments of one script command, checked against what the command takes: unknown
// or repeated keys and bad numbers are script errors, never silently ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scriptline.h"

namespace qorvhost {

// Decimal with an optional '-', or hexadecimal after "0x". Throws ScriptError.
int64_t ParseNumber(std::string_view text);
// Eight hexadecimal digits at most, "0x" optional (a CRC-32 as written in SFV files).
uint32_t ParseCrc(std::string_view text);

class Args {
 public:
  Args(std::vector<ScriptArg> list, const std::vector<std::string_view>& keys,
       size_t min_positional, size_t max_positional);

  bool Has(std::string_view key) const;
  std::string Text(std::string_view key, std::string_view fallback = {}) const;
  std::string RequireText(std::string_view key) const;
  int64_t Int64(std::string_view key, int64_t fallback) const;
  // A 32-bit argument: signed, or unsigned up to 0xFFFFFFFF, passed on as its bits.
  int32_t Int32(std::string_view key, int32_t fallback) const;
  int32_t RequireInt32(std::string_view key) const;
  uint32_t RequireCrc(std::string_view key) const;
  const std::vector<std::string>& Positional() const { return positional_; }

 private:
  const std::string* Find(std::string_view key) const;

  std::vector<ScriptArg> keyed_;
  std::vector<std::string> positional_;
};

}  // namespace qorvhost
