/*
 * Parses script numbers and CRCs and checks one command's arguments against the keys and
 * positional counts it accepts. Every failure throws ScriptError showing the offending text
 * through Cp932ForDisplay. Args separates keyed and positional arguments once at construction; its
 * getters then look keys up by linear search, and the Require forms throw when a key is absent.
 */
#include "scriptargs.h"

#include <limits>

#include "hosttext.h"

namespace qorvhost {
namespace {

int Digit(char c, int base) {
  int d = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                 : 99;
  // Non-hex characters get 99 so they fail the base test; 'a' in base 10 gives 10, not below 10,
  // so -1.
  return d < base ? d : -1;
}

uint64_t ParseUnsigned(std::string_view digits, int base, uint64_t limit, std::string_view whole) {
  if (digits.empty()) throw ScriptError("\"" + Cp932ForDisplay(whole) + "\" is not a number");
  uint64_t value = 0;
  for (char c : digits) {
    int d = Digit(c, base);
    if (d < 0) throw ScriptError("\"" + Cp932ForDisplay(whole) + "\" is not a number");
    // Checked before multiplying: value*base + d stays at or below limit exactly when value <=
    // (limit - d) / base.
    if (value > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
      throw ScriptError("number " + Cp932ForDisplay(whole) + " is out of range");
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return value;
}

bool HasHexPrefix(std::string_view s) {
  return s.size() >= 2 && s[0] == '0' && (s[1] | 32) == 'x';
}

}  // namespace

int64_t ParseNumber(std::string_view text) {
  std::string_view s = text;
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  int base = 10;
  if (HasHexPrefix(s)) {
    s.remove_prefix(2);
    base = 16;
  }
  constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
  // A negative number may reach one past INT64_MAX, so -9223372036854775808 parses; negation is
  // done unsigned, e.g. -0x10 gives -16. A lone - or 0x leaves no digits and is not a number.
  uint64_t value = ParseUnsigned(s, base, negative ? kMax + 1 : kMax, text);
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

uint32_t ParseCrc(std::string_view text) {
  std::string_view s = text;
  if (HasHexPrefix(s)) s.remove_prefix(2);
  // Counted after any 0x is removed, so leading zeros count too: 000000001 is refused.
  if (s.size() > 8)
    throw ScriptError("CRC \"" + Cp932ForDisplay(text) + "\" has more than 8 digits");
  return static_cast<uint32_t>(ParseUnsigned(s, 16, 0xFFFFFFFFu, text));
}

Args::Args(std::vector<ScriptArg> list, const std::vector<std::string_view>& keys,
           size_t min_positional, size_t max_positional) {
  for (auto& arg : list) {
    if (arg.key.empty()) {
      positional_.push_back(std::move(arg.value));
      continue;
    }
    bool known = false;
    for (auto k : keys) known = known || k == arg.key;
    if (!known) throw ScriptError("unknown argument " + arg.key + "=");
    // Compared with the keys kept so far, so the second occurrence is the one reported.
    if (Find(arg.key)) throw ScriptError("argument " + arg.key + "= given twice");
    keyed_.push_back(std::move(arg));
  }
  if (positional_.size() < min_positional)
    throw ScriptError(min_positional == 1 ? "an argument is missing" : "arguments are missing");
  if (positional_.size() > max_positional)
    throw ScriptError("unexpected argument \"" + Cp932ForDisplay(positional_[max_positional]) +
                      "\"");
}

const std::string* Args::Find(std::string_view key) const {
  for (const auto& arg : keyed_)
    if (arg.key == key) return &arg.value;
  return nullptr;
}

bool Args::Has(std::string_view key) const {
  return Find(key) != nullptr;
}

std::string Args::Text(std::string_view key, std::string_view fallback) const {
  const std::string* v = Find(key);
  return v ? *v : std::string(fallback);
}

std::string Args::RequireText(std::string_view key) const {
  const std::string* v = Find(key);
  if (!v) throw ScriptError(std::string(key) + "= is missing");
  return *v;
}

int64_t Args::Int64(std::string_view key, int64_t fallback) const {
  const std::string* v = Find(key);
  return v ? ParseNumber(*v) : fallback;
}

int32_t Args::Int32(std::string_view key, int32_t fallback) const {
  const std::string* v = Find(key);
  if (!v) return fallback;
  int64_t n = ParseNumber(*v);
  // Accepts -2147483648 up to 4294967295; values above INT32_MAX keep their bits, so 0xFFFFFFFF
  // becomes -1.
  if (n < std::numeric_limits<int32_t>::min() || n > 0xFFFFFFFFLL)
    throw ScriptError("number " + Cp932ForDisplay(*v) + " does not fit in 32 bits");
  return static_cast<int32_t>(static_cast<uint32_t>(n));
}

int32_t Args::RequireInt32(std::string_view key) const {
  // Has comes first because Int32 would otherwise return its fallback for a missing key.
  if (!Has(key)) throw ScriptError(std::string(key) + "= is missing");
  return Int32(key, 0);
}

uint32_t Args::RequireCrc(std::string_view key) const {
  return ParseCrc(RequireText(key));
}

}  // namespace qorvhost
