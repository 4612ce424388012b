// headsort's two save rules: the article subject cleaned of the usual clutter of binary
// postings (file name, part counts, sizes, quotes, "yEnc", set numbers, bracketed and
// trailing numbers, surplus blanks), and the first character of that cleaned subject.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "headsort/settings.h"

namespace regex {
class CompiledRegex;
}

namespace headsort {

// The five expressions of the clean-up, compiled once with the case-insensitive option
// only. Each has one capturing subpattern spanning it whole; removing a match removes
// that subpattern's bytes.
class THeadsortExpressions {
 public:
  enum Role { kDivCount, kSetNumber, kBracketedNumber, kKbSize, kByteSize, kRoleCount };
  static const std::array<const char*, kRoleCount> kPatterns;

  // allow_jit = false keeps to PCRE's interpreter (tests compare the two).
  explicit THeadsortExpressions(bool allow_jit = true);
  ~THeadsortExpressions();
  THeadsortExpressions(const THeadsortExpressions&) = delete;
  THeadsortExpressions& operator=(const THeadsortExpressions&) = delete;

  // Null for an expression that did not compile; its clean-up step is then skipped.
  const regex::CompiledRegex* Get(Role role) const { return compiled_[role].get(); }

 private:
  std::array<std::unique_ptr<regex::CompiledRegex>, kRoleCount> compiled_;
};

// The subject as the "サブジェクト" rule gives it: cleaned step by step as the switches
// say, blank runs collapsed, bytes up to 0x20 trimmed from both ends, and "No Subject"
// when nothing is left. With null expressions the steps that need them are skipped.
// Nothing removed ever starts inside a double-byte character.
std::string CleanSubject(std::string_view subject, std::string_view file_name,
                         const HeadsortSettings& settings, const THeadsortExpressions* expressions);

// The "サブジェクト" rule into a host buffer: the cleaned subject, cut to the capacity
// without splitting a double-byte character and without a terminating zero (the rest of
// the buffer is untouched). 1 when written; 0 for a null buffer or a capacity of 0 or less.
int32_t SubjectRule(std::string_view subject, std::string_view file_name,
                    const HeadsortSettings& settings, const THeadsortExpressions* expressions,
                    char* out, int32_t capacity);

// The "サブジェクトの頭文字" rule: the first character of the cleaned subject followed by
// zeros, 3 bytes in all. A smaller capacity gets what fits of those bytes as long as the
// character itself fits whole; otherwise, and for a null buffer or a capacity of 0 or
// less, 0 and nothing written.
int32_t InitialLetterRule(std::string_view subject, std::string_view file_name,
                          const HeadsortSettings& settings, const THeadsortExpressions* expressions,
                          char* out, int32_t capacity);

}  // namespace headsort
