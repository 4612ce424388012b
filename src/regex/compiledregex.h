// A regular expression compiled once and executed many times, as the save rules use them:
// PCRE2 with 8-bit code units in byte mode (no UTF), the default character tables and
// PCRE2_CASELESS as the only option. Code page 932 texts pass through as bytes.
//
// The expression is JIT-compiled where the library can; otherwise the interpreter runs it
// with the same results. Executing is safe from several threads at once, each with its
// own MatchData.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// PCRE2's own types, so that users of this header need not include pcre2.h.
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

namespace regex {

// How much work one execution may do before it gives up, in PCRE2's steps (its match
// limit). Zero keeps the library's default.
struct MatchLimits {
  // Both engines count their steps afresh at every start position a search tries, so by
  // themselves these bound one attempt, not a search over a long text. The two engines
  // count different steps, so each has its own figure.
  uint32_t Interpreter = 0;
  uint32_t Jit = 0;
  // Makes the limits the work of a whole execution, over all the start positions it tries
  // together (see CompiledRegex::Execute); memory is then bounded as well.
  bool WholeSearch = false;
};

// The offset pairs of one execution: pair 0 is the whole match, pair N subpattern N. One
// match data may serve many executions (of any expressions) in turn; a match data with
// more pairs than an expression needs gives the same results.
class MatchData {
 public:
  explicit MatchData(uint32_t pairs);
  ~MatchData();
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;

  uint32_t Pairs() const { return pairs_; }
  // Byte offsets of pair n; both are kUnset for a subpattern that took no part.
  std::size_t Start(uint32_t n) const;
  std::size_t End(uint32_t n) const;
  static constexpr std::size_t kUnset = ~std::size_t(0);

 private:
  friend class CompiledRegex;
  pcre2_real_match_context_8* Context();
  // Gives Context() a JIT stack larger than the library's own; false when it has one.
  bool GrowJitStack();

  pcre2_real_match_data_8* data_;
  // The limits of the execution under way, for expressions limited as a whole search,
  // and the JIT stack it runs on once the default one was too small; made on first need.
  pcre2_real_match_context_8* context_ = nullptr;
  pcre2_real_jit_stack_8* jit_stack_ = nullptr;
  uint32_t pairs_;
};

class CompiledRegex {
 public:
  // Null when the pattern does not compile. allow_jit = false keeps to the interpreter
  // (tests compare the two).
  static std::unique_ptr<CompiledRegex> Compile(std::string_view pattern,
                                                const MatchLimits& limits = {},
                                                bool allow_jit = true);
  // Whether the pattern compiles, without keeping the compiled code.
  static bool Compiles(std::string_view pattern);

  ~CompiledRegex();
  CompiledRegex(const CompiledRegex&) = delete;
  CompiledRegex& operator=(const CompiledRegex&) = delete;

  // The number of capturing subpatterns.
  uint32_t CaptureCount() const;
  // True when executions run JIT-compiled code.
  bool Jitted() const;

  // Executes on the whole text, searching from byte offset `start`, with no options. The
  // result is PCRE's: the number of the highest pair set plus 1 on a match (0 when the
  // match data has too few pairs to hold it), negative for no match or an error.
  //
  // With limits for a whole search, the budget is shared out among the start positions:
  // a first pass tries the first few thousand of them, each with a generous share, and
  // further passes, each over many times as many positions as the last, start again from
  // `start` with smaller shares, until a pass finds a match or has tried every position.
  // A pass that runs out on shares for every position goes once more with shares for the
  // positions whose byte can begin a match, the only ones the library tries; so a search
  // takes at most about twice the budget. As each pass is the library's own search cut
  // short, a match found is the one the unlimited search finds; a text that needs more
  // work than its share somewhere gives an error (GaveUp) instead.
  int Execute(std::string_view text, std::size_t start, MatchData& match) const;

  // True for the errors of an execution that reached a limit of work or memory.
  static bool GaveUp(int result);

 private:
  struct Impl;
  explicit CompiledRegex(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace regex
