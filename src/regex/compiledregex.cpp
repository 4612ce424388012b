#include "regex/compiledregex.h"

#include <pcre2.h>

#include <array>
#include <cctype>
#include <new>
#include <utility>

namespace regex {

namespace {

// A whole search's first pass tries this many start positions (subjects are rarely
// longer, so most searches take one pass); each further pass tries this many times as
// many as the last, so all the passes before the last try about a fifteenth as many
// positions as it.
constexpr std::size_t kFirstWindow = 4096;
constexpr std::size_t kWindowGrowth = 16;
// The interpreter keeps its backtracking frames on the heap; a whole search may take this
// much (KiB), where the library would take gigabytes.
constexpr uint32_t kWholeSearchHeapKiB = 16 * 1024;
// Where a whole search outgrows the JIT's default stack (32 KiB), it goes on with one of
// up to this size before the slower interpreter takes over.
constexpr std::size_t kLargeJitStack = 1024 * 1024;

}  // namespace

MatchData::MatchData(uint32_t pairs)
    : data_(pcre2_match_data_create(pairs == 0 ? 1 : pairs, nullptr)), pairs_(pairs) {
  if (data_ == nullptr) throw std::bad_alloc();
}

MatchData::~MatchData() {
  pcre2_jit_stack_free(jit_stack_);
  pcre2_match_context_free(context_);
  pcre2_match_data_free(data_);
}

pcre2_match_context* MatchData::Context() {
  if (context_ == nullptr) {
    context_ = pcre2_match_context_create(nullptr);
    if (context_ == nullptr) throw std::bad_alloc();
  }
  return context_;
}

bool MatchData::GrowJitStack() {
  if (jit_stack_ != nullptr) return false;
  jit_stack_ = pcre2_jit_stack_create(32 * 1024, kLargeJitStack, nullptr);
  if (jit_stack_ == nullptr) return false;
  pcre2_jit_stack_assign(Context(), nullptr, jit_stack_);
  return true;
}

std::size_t MatchData::Start(uint32_t n) const {
  return n < pairs_ ? pcre2_get_ovector_pointer(data_)[2 * n] : kUnset;
}

std::size_t MatchData::End(uint32_t n) const {
  return n < pairs_ ? pcre2_get_ovector_pointer(data_)[2 * n + 1] : kUnset;
}

struct CompiledRegex::Impl {
  pcre2_code* code = nullptr;
  bool jitted = false;
  MatchLimits limits;
  // True when the pattern can only match at the start offset.
  bool anchored = false;
  // The bytes a match can start with, when the library knows them: it tries no other
  // start position, so only these share a whole search's budget.
  bool any_start = true;
  std::array<bool, 256> can_start{};
  // Per start position limits; null where the library's default limit applies.
  pcre2_match_context* jit_context = nullptr;
  pcre2_match_context* interpreter_context = nullptr;
  ~Impl() {
    pcre2_match_context_free(jit_context);
    pcre2_match_context_free(interpreter_context);
    pcre2_code_free(code);
  }

  int Run(std::string_view text, std::size_t start, uint32_t options, MatchData& match,
          pcre2_match_context* context) const {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, options,
                       match.data_, context);
  }
  void LearnStarts();
  // How many start positions in [from, to] the library may try.
  std::size_t Candidates(std::string_view text, std::size_t from, std::size_t to) const;
  int ExecutePerPosition(std::string_view text, std::size_t start, MatchData& match) const;
  int ExecuteWholeSearch(std::string_view text, std::size_t start, MatchData& match) const;
};

namespace {

pcre2_match_context* LimitContext(uint32_t limit) {
  if (limit == 0) return nullptr;
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  if (context == nullptr) throw std::bad_alloc();
  pcre2_set_match_limit(context, limit);
  return context;
}

pcre2_code* CompileCaseless(std::string_view pattern, uint32_t options = 0) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Null tables: the library's default character tables, as built in, not the locale's.
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                       PCRE2_CASELESS | options, &error, &offset, nullptr);
}

std::size_t NextWindow(std::size_t window) {
  constexpr std::size_t most = ~std::size_t(0);
  return window > most / kWindowGrowth ? most : window * kWindowGrowth;
}

// One start position's share of its pass's part of the budget: at least one step, so
// that every position is tried. Most searches find nothing, so the last pass, over every
// position, takes three quarters; the passes before it share the rest.
uint32_t Share(uint32_t budget, std::size_t passes, bool last, std::size_t positions) {
  if (budget == 0) {
    uint32_t limit = 0;
    pcre2_config(PCRE2_CONFIG_MATCHLIMIT, &limit);
    return limit;
  }
  std::size_t part = budget;
  if (passes > 1) part = last ? part / 4 * 3 : part / 4 / (passes - 1);
  const std::size_t share = part / positions;
  return share == 0 ? 1 : static_cast<uint32_t>(share);
}

}  // namespace

CompiledRegex::CompiledRegex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CompiledRegex::~CompiledRegex() = default;

std::unique_ptr<CompiledRegex> CompiledRegex::Compile(std::string_view pattern,
                                                      const MatchLimits& limits, bool allow_jit) {
  auto impl = std::make_unique<Impl>();
  // The offset limit only ends a search early, at a start position of our choosing; it
  // changes nothing else.
  impl->code = CompileCaseless(pattern, limits.WholeSearch ? PCRE2_USE_OFFSET_LIMIT : 0);
  if (impl->code == nullptr) return nullptr;
  impl->jitted = allow_jit && pcre2_jit_compile(impl->code, PCRE2_JIT_COMPLETE) == 0;
  impl->limits = limits;
  uint32_t options = 0;
  pcre2_pattern_info(impl->code, PCRE2_INFO_ALLOPTIONS, &options);
  impl->anchored = (options & PCRE2_ANCHORED) != 0;
  if (limits.WholeSearch && !(options & PCRE2_NO_START_OPTIMIZE)) impl->LearnStarts();
  if (!limits.WholeSearch) {
    impl->interpreter_context = LimitContext(limits.Interpreter);
    if (impl->jitted) impl->jit_context = LimitContext(limits.Jit);
  }
  return std::unique_ptr<CompiledRegex>(new CompiledRegex(std::move(impl)));
}

bool CompiledRegex::Compiles(std::string_view pattern) {
  pcre2_code* code = CompileCaseless(pattern);
  pcre2_code_free(code);
  return code != nullptr;
}

uint32_t CompiledRegex::CaptureCount() const {
  uint32_t count = 0;
  pcre2_pattern_info(impl_->code, PCRE2_INFO_CAPTURECOUNT, &count);
  return count;
}

bool CompiledRegex::Jitted() const {
  return impl_->jitted;
}

bool CompiledRegex::GaveUp(int result) {
  switch (result) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
      return true;
    default:
      return false;
  }
}

void CompiledRegex::Impl::LearnStarts() {
  uint32_t type = 0;
  pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type);
  if (type == 1) {
    uint32_t unit = 0;
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
    if (unit > 0xFF) return;
    // Caseless: the default tables fold ASCII letters only.
    can_start[unit] = true;
    if (unit < 0x80) {
      can_start[static_cast<unsigned char>(std::tolower(static_cast<int>(unit)))] = true;
      can_start[static_cast<unsigned char>(std::toupper(static_cast<int>(unit)))] = true;
    }
    any_start = false;
    return;
  }
  const uint8_t* bitmap = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &bitmap);
  if (type != 0 || bitmap == nullptr) return;
  for (std::size_t c = 0; c < can_start.size(); ++c)
    can_start[c] = (bitmap[c / 8] >> (c % 8) & 1) != 0;
  any_start = false;
}

std::size_t CompiledRegex::Impl::Candidates(std::string_view text, std::size_t from,
                                            std::size_t to) const {
  if (any_start) return to - from + 1;
  std::size_t count = 0;
  for (std::size_t i = from; i <= to && i < text.size(); ++i)
    count += can_start[static_cast<unsigned char>(text[i])];
  return count;
}

int CompiledRegex::Impl::ExecutePerPosition(std::string_view text, std::size_t start,
                                            MatchData& match) const {
  int rc = Run(text, start, 0, match, jitted ? jit_context : interpreter_context);
  // The JIT runs on a small machine stack of its own; where a deep match outgrows it,
  // the interpreter (which keeps its frames on the heap) finishes the job, so that the
  // result does not depend on the JIT.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
    rc = Run(text, start, PCRE2_NO_JIT, match, interpreter_context);
  return rc;
}

int CompiledRegex::Impl::ExecuteWholeSearch(std::string_view text, std::size_t start,
                                            MatchData& match) const {
  // Start positions from `start` to `last`; an anchored pattern is tried at `start` alone.
  const std::size_t last = anchored ? start : text.size();
  std::size_t passes = 1;
  for (std::size_t w = kFirstWindow; w <= last - start; w = NextWindow(w)) ++passes;

  pcre2_match_context* context = match.Context();
  pcre2_set_heap_limit(context, kWholeSearchHeapKiB);
  bool jit = jitted;
  // One pass with each of `tried` start positions allowed its share of the pass's budget.
  auto run = [&](bool whole, std::size_t tried) {
    int rc = PCRE2_ERROR_JIT_STACKLIMIT;
    if (jit) {
      pcre2_set_match_limit(context, Share(limits.Jit, passes, whole, tried));
      rc = Run(text, start, 0, match, context);
      if (rc == PCRE2_ERROR_JIT_STACKLIMIT && match.GrowJitStack())
        rc = Run(text, start, 0, match, context);
    }
    // As above, the interpreter takes over where the JIT's stack runs out, and keeps the
    // passes that follow.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
      jit = false;
      pcre2_set_match_limit(context, Share(limits.Interpreter, passes, whole, tried));
      rc = Run(text, start, PCRE2_NO_JIT, match, context);
    }
    return rc;
  };

  std::size_t counted_to = start, candidates = 0;  // candidates in [start, counted_to)
  for (std::size_t window = kFirstWindow;; window = NextWindow(window)) {
    const bool whole = window > last - start;
    const std::size_t end = whole ? last : start + window - 1;  // the last position tried
    pcre2_set_offset_limit(context, whole ? PCRE2_UNSET : end);
    const std::size_t positions = end - start + 1;
    int rc = run(whole, positions);
    // Shares for every position are what usual searches need; one that gave up on them
    // goes again with shares for the positions the library actually tries, which costs a
    // count of them, and at most the pass's budget once more.
    if (rc == PCRE2_ERROR_MATCHLIMIT) {
      candidates += Candidates(text, counted_to, end);
      counted_to = end + 1;
      const std::size_t tried = candidates == 0 ? 1 : candidates;
      if (tried < positions) rc = run(whole, tried);
    }
    if (rc != PCRE2_ERROR_NOMATCH || whole) return rc;
  }
}

int CompiledRegex::Execute(std::string_view text, std::size_t start, MatchData& match) const {
  if (start > text.size()) return PCRE2_ERROR_BADOFFSET;
  int rc = impl_->limits.WholeSearch ? impl_->ExecuteWholeSearch(text, start, match)
                                     : impl_->ExecutePerPosition(text, start, match);
  // PCRE2 sizes the count against the pairs the match data holds, not against the pairs
  // the caller asked for; report it as the caller's vector would.
  if (rc > static_cast<int>(match.pairs_)) rc = 0;
  return rc;
}

}  // namespace regex
