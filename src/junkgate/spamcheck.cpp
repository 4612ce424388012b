/*
 * Decides whether a subject looks like typical spam. FindLastPartCount first marks the bytes that
 * are second halves of double-byte characters, then walks back to the last bracket pair holding a
 * "/". IsTypicalSpam flags a part above its total, cuts a valid group out and counts the trailing
 * ASCII digits that are left.
 */
#include "junkgate/spamcheck.h"

#include <charconv>
#include <vector>

#include "platform/text.h"

namespace junkgate {

namespace {

// A blank-trimmed decimal integer, or -1 when the text is not one.
int ReadCount(std::string_view text) {
  // from_chars accepts neither blanks nor a '+', so both are stripped first: " +12 " gives 12,
  // "1x" or an out-of-range number gives -1, and "-3" stays -3.
  const std::string t = platform::Trim(text);
  if (t.empty()) return -1;
  const char* first = t.data();
  if (*first == '+') ++first;
  int value = -1;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return -1;
  return value;
}

}  // namespace

PartCount FindLastPartCount(std::string_view s) {
  PartCount count;
  // Marks bytes that are the second half of a double-byte character.
  std::vector<bool> trail(s.size(), false);
  for (std::size_t i = 0; i < s.size(); i += platform::CharLengthAt(s, i))
    if (platform::CharLengthAt(s, i) == 2) trail[i + 1] = true;
  auto is = [&](std::size_t i, char c) { return s[i] == c && !trail[i]; };

  std::size_t from = s.size();  // search backwards from from - 1
  while (from > 0) {
    std::size_t close = from;
    while (close > 0 && !is(close - 1, ']') && !is(close - 1, ')')) --close;
    if (close <= 1) return count;  // none, or a closing bracket at the first byte
    --close;
    const char open = s[close] == ']' ? '[' : '(';

    std::size_t slash = close;
    bool found = false;
    while (slash > 0) {
      --slash;
      if (is(slash, '/')) {
        found = true;
        break;
      }
      if (is(slash, ']') || is(slash, ')') || is(slash, open)) break;
    }
    if (!found) {
      from = close;
      continue;
    }

    std::size_t begin = slash;
    while (begin > 0 && !is(begin - 1, open)) --begin;
    if (begin == 0) return count;  // no opening bracket before the "/"
    --begin;

    // The first "/" group met is returned even when its numbers do not parse, and earlier groups
    // are not tried; "foo [3/2]" gives Begin 4 and End 9.
    count.Found = true;
    count.Part = ReadCount(s.substr(begin + 1, slash - begin - 1));
    count.Total = ReadCount(s.substr(slash + 1, close - slash - 1));
    count.Valid = count.Total >= 1 && count.Part >= 0;
    count.Begin = begin;
    count.End = close + 1;
    return count;
  }
  return count;
}

bool IsTypicalSpam(std::string_view subject, const JunkgateSettings& settings) {
  std::string s(subject);
  const PartCount count = FindLastPartCount(s);
  if (count.Valid) {
    if (settings.DivideCountCheck && count.Part > count.Total) return true;
    s.erase(count.Begin, count.End - count.Begin);
  }
  if (!settings.DigitCheck) return false;
  std::size_t digits = 0;
  while (digits < s.size() && s[s.size() - 1 - digits] >= '0' && s[s.size() - 1 - digits] <= '9')
    ++digits;
  return digits >= 4;
}

}  // namespace junkgate
