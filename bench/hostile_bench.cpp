// Hostile articles against the two rules' bounds (native build):
//
//   scripts/build.sh native hostile_bench
//   build/native/bench/hostile_bench [--benchmark_repetitions=N ...]
//
// Table/...: one regsort rule call (TPCREManager::Match) on a 64 KiB subject with a table
// whose one entry backtracks over every start position of it; the entry must give up.
// Clean/...: headsort's clean-up, every switch on, of a subject of about 1 MiB made of part
// counts (removing one once meant searching again from the start) or of one long run of
// digits, with the JIT and with the interpreter.
//
// Each iteration also copies the subject and scans it with memchr, the least any rule does
// with it, and the counters relate the two: x_copy is the call's time over that baseline's
// (measured in the same iterations), goal the goal of 0.1 s per call over the call's time
// (at least 1 when the goal is held). Run it on an otherwise idle machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "headsort/subject.h"
#include "regex/compiledregex.h"
#include "regsort/pcreman.h"

using namespace regsort;
using namespace headsort;

namespace {

constexpr double kGoalSeconds = 0.1;
constexpr std::size_t kTableSubject = 64 * 1024;
constexpr std::size_t kCleanSubject = 1024 * 1024;

// Blank-separated words of one to eight letters, then a bracket that holds no count.
std::string Words(std::size_t size) {
  std::string text;
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  while (text.size() < size) {
    for (uint32_t n = 1 + next() % 8; n > 0; --n) text += static_cast<char>('a' + next() % 26);
    text += ' ';
  }
  text.resize(size - 6);
  return text + " [x/y]";
}

std::string Repeat(const std::string& piece, std::size_t size) {
  std::string text;
  while (text.size() < size) text += piece;
  return text;
}

// Times `call` and the baseline over `subject` in every iteration; the benchmark's own
// time is the call's.
template <class Call>
void Measure(benchmark::State& state, const std::string& subject, Call&& call) {
  using Clock = std::chrono::steady_clock;
  double call_seconds = 0, baseline_seconds = 0;
  for (auto _ : state) {
    const Clock::time_point a = Clock::now();
    benchmark::DoNotOptimize(call());
    const Clock::time_point b = Clock::now();
    std::string copy(subject);
    benchmark::DoNotOptimize(std::memchr(copy.data(), '\x01', copy.size()));
    benchmark::DoNotOptimize(copy.data());
    const Clock::time_point c = Clock::now();
    const double seconds = std::chrono::duration<double>(b - a).count();
    call_seconds += seconds;
    baseline_seconds += std::chrono::duration<double>(c - b).count();
    state.SetIterationTime(seconds);
  }
  const double per_call = call_seconds / static_cast<double>(state.iterations());
  state.counters["x_copy"] = call_seconds / baseline_seconds;
  state.counters["goal"] = kGoalSeconds / per_call;
  state.counters["KiB"] = static_cast<double>(subject.size()) / 1024;
}

void BM_Table(benchmark::State& state, const char* pattern, char fill) {
  TPCREManager table;
  table.Add(pattern, "$1", TMatchTarget::kSubject);
  TMatchTarget target;
  target.Subject = fill == 0 ? Words(kTableSubject) : std::string(kTableSubject, fill);
  bool gave_up = false;
  const TGaveUpReport report = [&gave_up](const TPCRE&) { gave_up = true; };
  Measure(state, target.Subject, [&] { return table.Match(target, 0, report).size(); });
  if (!gave_up) state.SkipWithError("the entry did not give up");
}

void BM_Clean(benchmark::State& state, const std::string& subject, bool jit) {
  const THeadsortExpressions expressions(jit);
  state.SetLabel(jit && expressions.Get(THeadsortExpressions::kKbSize)->Jitted() ? "jit"
                                                                                 : "interpreter");
  const HeadsortSettings all = {true, true, true, true, true, true, true, true};
  Measure(state, subject,
          [&] { return CleanSubject(subject, "file.rar", all, &expressions).size(); });
}

const std::string& Counts() {
  static const std::string text = Repeat("[1/2]", kCleanSubject);
  return text;
}

const std::string& TextThenCounts() {
  static const std::string text = std::string(kCleanSubject / 2, 'x') + Repeat("(1/2)", 100000 * 5);
  return text;
}

const std::string& NestedCounts() {
  static const std::string text =
      Repeat("[1/", kCleanSubject / 2) + "[1/2]" + Repeat("2]", kCleanSubject / 3);
  return text;
}

const std::string& Digits() {
  static const std::string text = std::string(kCleanSubject, '1') + "o f";
  return text;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Table, words_64k, R"((\w+(?: \w+)*) \[\d+/\d+\])", '\0')->UseManualTime();
BENCHMARK_CAPTURE(BM_Table, a_64k, "((?:a|b)*)(?:c|d)", 'a')->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, counts_jit, Counts(), true)->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, counts_interpreter, Counts(), false)->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, text_then_counts_jit, TextThenCounts(), true)->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, text_then_counts_interpreter, TextThenCounts(), false)->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, nested_counts_jit, NestedCounts(), true)->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, nested_counts_interpreter, NestedCounts(), false)->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, digits_jit, Digits(), true)->UseManualTime();
BENCHMARK_CAPTURE(BM_Clean, digits_interpreter, Digits(), false)->UseManualTime();
BENCHMARK_MAIN();
