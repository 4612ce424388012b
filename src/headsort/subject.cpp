#include "headsort/subject.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/text.h"
#include "plugin_common/plugincommon.h"
#include "regex/compiledregex.h"

namespace headsort {

using regex::CompiledRegex;
using regex::MatchData;

const std::array<const char*, THeadsortExpressions::kRoleCount> THeadsortExpressions::kPatterns = {
    R"re(([\[\(][0-9\s]+[/,][0-9\s]+[\)\]]))re",           // division count
    R"re(([\[\(0-9\s]*of[0-9\s\)\]]*))re",                 // set number
    R"re(([\[\(][0-9]*[\)\]]))re",                         // bracketed number
    R"re(([0-9]+\.?[0-9]*[\s\t]*[kK][Bb]?))re",            // KB size
    R"re(([0-9]+\.?[0-9]*[\s\t]*[KkMm]?[Bb]yte[Ss]?))re",  // byte size
};

namespace {

// The size expressions backtrack over every way of splitting a run of digits, from every
// digit of the run: a hostile subject of a few thousand digits would keep the interpreter
// busy for seconds (the work grows with the cube of the run) and the JIT for most of one.
// Real subjects need a handful of steps per start position; these limits let an execution
// give up (no match) once a run that fails to match passes about 1,000 digits. The JIT
// counts about three steps per digit where the interpreter counts one, so both give up at
// about the same length.
constexpr regex::MatchLimits kLimits = {.Interpreter = 1000, .Jit = 2992};

}  // namespace

THeadsortExpressions::THeadsortExpressions(bool allow_jit) {
  for (std::size_t i = 0; i < kRoleCount; ++i)
    compiled_[i] = CompiledRegex::Compile(kPatterns[i], kLimits, allow_jit);
}

THeadsortExpressions::~THeadsortExpressions() = default;

namespace {

// Tells for positions met in increasing order whether they start a character, walking
// the text once instead of from its start each time.
class CharStarts {
 public:
  explicit CharStarts(std::string_view text, std::size_t from = 0) : text_(text), at_(from) {}
  bool IsStart(std::size_t i) {
    while (at_ < i && at_ + platform::CharLengthAt(text_, at_) <= i)
      at_ += platform::CharLengthAt(text_, at_);
    return at_ == i;
  }

 private:
  std::string_view text_;
  std::size_t at_;  // a character starts here, at or before the positions asked for
};

struct Span {
  std::size_t Begin;
  std::size_t End;
};

// The first match at or after `from` (a character start) that starts a character. In
// byte mode an expression may match from the second byte of a double-byte character
// ("ー" is 0x81 0x5B, whose second byte reads as "["); removing such a match would leave
// half a character behind, so the search goes on after it.
std::optional<Span> FindMatch(const CompiledRegex* re, std::string_view text, MatchData& match,
                              std::size_t from = 0) {
  if (re == nullptr) return std::nullopt;
  CharStarts starts(text, from);
  while (from <= text.size()) {
    if (re->Execute(text, from, match) <= 1) return std::nullopt;
    const std::size_t begin = match.Start(1), end = match.End(1);
    if (begin == MatchData::kUnset || end < begin || end > text.size()) return std::nullopt;
    if (starts.IsStart(begin)) return Span{begin, end};
    from = begin + 1;  // the character after the one that holds `begin`
  }
  return std::nullopt;
}

void Erase(std::string& text, Span span) {
  text.erase(span.Begin, span.End - span.Begin);
}

// The division count and the bracketed number, read byte by byte for the steps that
// remove every match: an opening "[" or "(" that starts a character, a body, a closing ")"
// or "]". Each repeated class of these expressions excludes what follows it, so the
// library never backtracks into one (it makes them possessive): a match is the one run of
// such bytes its opening bracket begins, it cannot start inside another, and it never
// fails for want of steps. The readers below are these languages and nothing more; the
// tests hold them to the expressions.
//
// Removing a match can join its neighbours into a new one ("[1/[2/3]2]"). Searching again
// from the start after every removal made the step quadratic in the subject; instead the
// subject is read once into the cleaned text, keeping the reading state after each byte.
// A closing bracket that completes a count cuts the cleaned text back to the count's
// opening bracket, and reading goes on from the state before it: the next count to
// complete is the one a search from the start would find next.
enum CountState : uint8_t { kIdle, kOpened, kFirst, kSeparator, kSecond, kComplete };

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// \s with the library's default tables: blank, \t, \n, \v, \f, \r.
bool IsPcreSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsCloser(char c) {
  return c == ')' || c == ']';
}

// [\[\(][0-9\s]+[/,][0-9\s]+[\)\]] after its opening bracket.
CountState ReadDivCount(CountState state, char c) {
  const bool body = IsDigit(c) || IsPcreSpace(c);
  switch (state) {
    case kOpened:
      return body ? kFirst : kIdle;
    case kFirst:
      return body ? kFirst : c == '/' || c == ',' ? kSeparator : kIdle;
    case kSeparator:
      return body ? kSecond : kIdle;
    case kSecond:
      return body ? kSecond : IsCloser(c) ? kComplete : kIdle;
    default:
      return kIdle;
  }
}

// [\[\(][0-9]*[\)\]] after its opening bracket.
CountState ReadBracketedNumber(CountState state, char c) {
  if (state != kOpened) return kIdle;
  return IsDigit(c) ? kOpened : IsCloser(c) ? kComplete : kIdle;
}

void RemoveEvery(CountState (*read)(CountState, char), std::string& text) {
  constexpr uint8_t kStartsChar = 0x80;
  std::string out;
  out.reserve(text.size());
  // Per byte of out: the state after it, and whether it starts a character.
  std::vector<uint8_t> after;
  after.reserve(text.size());
  // Where the opening brackets that start a character stand in out: a state other than
  // kIdle is reading from the last of them.
  std::vector<std::size_t> openings;
  for (const char c : text) {
    const std::size_t i = out.size();
    // A trail byte after a lead byte that starts a character completes that character.
    const bool starts = i == 0 || !((after[i - 1] & kStartsChar) != 0 &&
                                    platform::IsLeadByte(static_cast<unsigned char>(out[i - 1])) &&
                                    platform::IsTrailByte(static_cast<unsigned char>(c)));
    CountState state = i == 0 ? kIdle : static_cast<CountState>(after[i - 1] & ~kStartsChar);
    if (c == '[' || c == '(') {
      state = starts ? kOpened : kIdle;
      if (starts) openings.push_back(i);
    } else if (state != kIdle) {
      state = read(state, c);
    }
    if (state == kComplete) {
      const std::size_t begin = openings.back();
      openings.pop_back();
      out.resize(begin);
      after.resize(begin);
      continue;
    }
    out += c;
    after.push_back(static_cast<uint8_t>(state | (starts ? kStartsChar : 0)));
  }
  text = std::move(out);
}

// The set number, [\[\(0-9\s]*of[0-9\s\)\]]*, read the same way: its first repeat
// excludes "o", so a match is a run of those bytes (perhaps none), "of" in either case and
// the longest run of the second kind. The library's interpreter tried every position of a
// run again, which cost time with the square of a long run of digits.
bool IsSetNumberHead(char c) {
  return c == '[' || c == '(' || IsDigit(c) || IsPcreSpace(c);
}

bool IsSetNumberTail(char c) {
  return IsDigit(c) || IsPcreSpace(c) || IsCloser(c);
}

// Removes the first set number that starts a character.
void RemoveSetNumber(std::string& text) {
  auto of = [&text](std::size_t i) {
    return i + 1 < text.size() && (text[i] | 0x20) == 'o' && (text[i + 1] | 0x20) == 'f';
  };
  CharStarts starts(text);
  for (std::size_t run = 0; run <= text.size();) {
    std::size_t end = run;
    while (end < text.size() && IsSetNumberHead(text[end])) ++end;
    if (of(end)) {
      // Every position from run to end begins a match. Only the run's first byte can be
      // the second byte of a character ("[" can); the byte after it then starts one.
      const std::size_t begin = starts.IsStart(run) ? run : run + 1;
      if (begin <= end) {
        std::size_t tail = end + 2;
        while (tail < text.size() && IsSetNumberTail(text[tail])) ++tail;
        Erase(text, {begin, tail});
        return;
      }
    }
    run = end + 1;
  }
}

// Removes the first occurrence of word that starts a character, comparing without regard
// to letter case. Knuth-Morris-Pratt, so that a long hostile subject costs linear time.
void RemoveFirstNoCase(std::string& text, std::string_view word) {
  if (word.empty() || word.size() > text.size()) return;
  const std::string hay = platform::AnsiLowerCase(text);
  const std::string needle = platform::AnsiLowerCase(word);
  const std::size_t m = needle.size();
  std::vector<std::size_t> border(m + 1, 0);  // border[k]: longest proper border of needle[0, k)
  for (std::size_t k = 1, b = 0; k < m; ++k) {
    while (b > 0 && needle[k] != needle[b]) b = border[b];
    if (needle[k] == needle[b]) ++b;
    border[k + 1] = b;
  }
  CharStarts starts(text);
  for (std::size_t i = 0, k = 0; i < hay.size(); ++i) {
    while (k > 0 && hay[i] != needle[k]) k = border[k];
    if (hay[i] == needle[k]) ++k;
    if (k == m) {
      const std::size_t begin = i + 1 - m;
      if (starts.IsStart(begin)) {
        text.erase(begin, m);
        return;
      }
      k = border[k];
    }
  }
}

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

// A size such as "15 KB" counts only where it stands apart: after the start, a blank, a tab,
// "(" or "[" (a whole character, not the second byte of one), and before the end, a blank,
// a tab, ")" or "]". At most one such size is removed.
void RemoveKbSize(const CompiledRegex* re, std::string& text, MatchData& match) {
  CharStarts starts(text);
  std::size_t rest = 0;  // where the part not yet passed over starts
  while (auto span = FindMatch(re, text, match, rest)) {
    const bool apart_before = span->Begin == rest || IsBlankOrTab(text[span->Begin - 1]) ||
                              text[span->Begin - 1] == '(' ||
                              (text[span->Begin - 1] == '[' && starts.IsStart(span->Begin - 1));
    const bool apart_after = span->End == text.size() || IsBlankOrTab(text[span->End]) ||
                             text[span->End] == ')' || text[span->End] == ']';
    if (apart_before && apart_after) {
      Erase(text, *span);
      return;
    }
    if (span->End == span->Begin) return;  // an empty match would never move on
    rest = span->End;
  }
}

void RemoveFileSize(const THeadsortExpressions& e, std::string& text, MatchData& match) {
  if (auto span = FindMatch(e.Get(THeadsortExpressions::kByteSize), text, match)) {
    Erase(text, *span);
    return;
  }
  RemoveKbSize(e.Get(THeadsortExpressions::kKbSize), text, match);
}

void RemoveQuotes(std::string& text) {
  std::erase_if(text, [](char c) { return c == '"' || c == '\''; });
}

void RemoveNumberAtLast(std::string& text) {
  std::size_t n = text.size();
  while (n > 0 && (IsBlankOrTab(text[n - 1]) || (text[n - 1] >= '0' && text[n - 1] <= '9'))) --n;
  text.resize(n);
}

// Every run of two or more blanks and tabs becomes one blank; a single one stays as it is.
void CollapseBlanks(std::string& text) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 0;
    while (i + run < text.size() && IsBlankOrTab(text[i + run])) ++run;
    if (run >= 2) {
      text[out++] = ' ';
      i += run;
    } else {
      text[out++] = text[i++];
    }
  }
  text.resize(out);
}

void Clean(std::string& text, std::string_view file_name, const HeadsortSettings& s,
           const THeadsortExpressions* e) {
  using R = THeadsortExpressions;
  MatchData match(2);
  auto get = [e](R::Role role) { return e ? e->Get(role) : nullptr; };
  if (s.RemoveFileName) RemoveFirstNoCase(text, file_name);
  if (s.RemoveyEnc) RemoveFirstNoCase(text, "yEnc");
  if (s.RemoveDivCount && get(R::kDivCount)) RemoveEvery(ReadDivCount, text);
  if (s.RemoveFileSize && e) RemoveFileSize(*e, text, match);
  if (s.RemoveQuoter) RemoveQuotes(text);
  if (s.RemoveOf && get(R::kSetNumber)) RemoveSetNumber(text);
  if (s.RemoveParenthesis && get(R::kBracketedNumber)) RemoveEvery(ReadBracketedNumber, text);
  if (s.RemoveNumberAtLast) RemoveNumberAtLast(text);
  CollapseBlanks(text);
}

}  // namespace

std::string CleanSubject(std::string_view subject, std::string_view file_name,
                         const HeadsortSettings& settings,
                         const THeadsortExpressions* expressions) {
  std::string text(subject);
  if (!text.empty()) {
    // A failure part-way keeps the text as cleaned so far.
    try {
      Clean(text, file_name, settings, expressions);
    } catch (const std::exception&) {
    }
  }
  text = platform::Trim(text);
  return text.empty() ? "No Subject" : text;
}

int32_t SubjectRule(std::string_view subject, std::string_view file_name,
                    const HeadsortSettings& settings, const THeadsortExpressions* expressions,
                    char* out, int32_t capacity) {
  if (out == nullptr) return 0;
  const std::string text = CleanSubject(subject, file_name, settings, expressions);
  return plugin_common::CopyToHostBuffer(text, out, capacity) ? 1 : 0;
}

int32_t InitialLetterRule(std::string_view subject, std::string_view file_name,
                          const HeadsortSettings& settings, const THeadsortExpressions* expressions,
                          char* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  // The subject rule cut to 2 bytes keeps a leading double-byte character whole; a
  // single-byte initial then drops the byte after it. A lead byte that makes no character
  // with the byte after it is half a character: there is no initial to give.
  char letter[3] = {0, 0, 0};
  if (SubjectRule(subject, file_name, settings, expressions, letter, 2) <= 0) return 0;
  const std::size_t length = platform::CharLengthAt(std::string_view(letter, 2), 0);
  if (length == 1 && platform::IsLeadByte(static_cast<unsigned char>(letter[0]))) return 0;
  if (length == 1) letter[1] = 0;
  const std::size_t room = std::min<std::size_t>(sizeof letter, static_cast<std::size_t>(capacity));
  if (room < length) return 0;
  std::memcpy(out, letter, room);
  return 1;
}

}  // namespace headsort
