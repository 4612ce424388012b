#include "regex/compiledregex.h"

#include <pcre2.h>

#include <new>
#include <utility>

namespace regex {

MatchData::MatchData(uint32_t pairs)
    : data_(pcre2_match_data_create(pairs == 0 ? 1 : pairs, nullptr)), pairs_(pairs) {
  if (data_ == nullptr) throw std::bad_alloc();
}

MatchData::~MatchData() {
  pcre2_match_data_free(data_);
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
  // Null where the library's default limit applies.
  pcre2_match_context* jit_context = nullptr;
  pcre2_match_context* interpreter_context = nullptr;
  ~Impl() {
    pcre2_match_context_free(jit_context);
    pcre2_match_context_free(interpreter_context);
    pcre2_code_free(code);
  }
};

namespace {

pcre2_match_context* LimitContext(uint32_t limit) {
  if (limit == 0) return nullptr;
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  if (context == nullptr) throw std::bad_alloc();
  pcre2_set_match_limit(context, limit);
  return context;
}

pcre2_code* CompileCaseless(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Null tables: the library's default character tables, as built in, not the locale's.
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_CASELESS,
                       &error, &offset, nullptr);
}

}  // namespace

CompiledRegex::CompiledRegex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CompiledRegex::~CompiledRegex() = default;

std::unique_ptr<CompiledRegex> CompiledRegex::Compile(std::string_view pattern,
                                                      const MatchLimits& limits, bool allow_jit) {
  auto impl = std::make_unique<Impl>();
  impl->code = CompileCaseless(pattern);
  if (impl->code == nullptr) return nullptr;
  impl->jitted = allow_jit && pcre2_jit_compile(impl->code, PCRE2_JIT_COMPLETE) == 0;
  impl->interpreter_context = LimitContext(limits.Interpreter);
  if (impl->jitted) impl->jit_context = LimitContext(limits.Jit);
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

int CompiledRegex::Execute(std::string_view text, std::size_t start, MatchData& match) const {
  if (start > text.size()) return PCRE2_ERROR_BADOFFSET;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  int rc = pcre2_match(impl_->code, subject, text.size(), start, 0, match.data_,
                       impl_->jitted ? impl_->jit_context : impl_->interpreter_context);
  // The JIT runs on a small machine stack of its own; where a deep match outgrows it,
  // the interpreter (which keeps its frames on the heap) finishes the job, so that the
  // result does not depend on the JIT.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
    rc = pcre2_match(impl_->code, subject, text.size(), start, PCRE2_NO_JIT, match.data_,
                     impl_->interpreter_context);
  // PCRE2 sizes the count against the pairs the match data holds, not against the pairs
  // the caller asked for; report it as the caller's vector would.
  if (rc > static_cast<int>(match.pairs_)) rc = 0;
  return rc;
}

}  // namespace regex
