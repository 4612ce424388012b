// Articles per second of the two save rules on a corpus of realistic articles (native
// build):
//
//   scripts/build.sh native rules_bench
//   build/native/bench/rules_bench [--benchmark_repetitions=N ...]
//
// SubjectRule is headsort's "サブジェクト" rule with its start values, compiled for the
// JIT and for the interpreter; RegsortRule the regsort rule over a 20-entry table under
// policy 0 (first result) and 1 (all results joined). CopySubject, copying the raw subject
// into the host's buffer, is the least any rule does. "goal" is the rate divided by the
// goal of 200,000 articles per second on one core. Run it on an otherwise idle machine.
#include <benchmark/benchmark.h>

#include "plugin_common/plugincommon.h"
#include "regex/compiledregex.h"
#include "rulecorpus.h"

using namespace plugin_common;
using namespace regsort;
using namespace headsort;

namespace {

constexpr double kGoal = 200000;

const std::vector<BenchArticle>& Corpus() {
  static const std::vector<BenchArticle> corpus = MakeArticleCorpus(10000);
  return corpus;
}

template <class Pass>
void Articles(benchmark::State& state, Pass&& pass) {
  for (auto _ : state) benchmark::DoNotOptimize(pass());
  const double articles = static_cast<double>(state.iterations() * Corpus().size());
  state.counters["articles"] = benchmark::Counter(articles, benchmark::Counter::kIsRate);
  state.counters["goal"] = benchmark::Counter(articles / kGoal, benchmark::Counter::kIsRate);
}

void BM_CopySubject(benchmark::State& state) {
  char buffer[260];
  Articles(state, [&] {
    std::size_t n = 0;
    for (const BenchArticle& a : Corpus()) n += CopyToHostBuffer(a.Subject, buffer, sizeof buffer);
    return n;
  });
}

void BM_SubjectRule(benchmark::State& state, bool jit) {
  const THeadsortExpressions expressions(jit);
  state.SetLabel(expressions.Get(THeadsortExpressions::kDivCount)->Jitted() ? "jit"
                                                                            : "interpreter");
  Articles(state, [&] { return RunSubjectRule(Corpus(), expressions); });
}

void BM_RegsortRule(benchmark::State& state, int policy) {
  TRegsortRule rule;
  SetUpBenchRule(rule, policy);
  Articles(state, [&] { return RunRegsortRule(Corpus(), rule); });
}

}  // namespace

BENCHMARK(BM_CopySubject);
BENCHMARK_CAPTURE(BM_SubjectRule, jit, true);
BENCHMARK_CAPTURE(BM_SubjectRule, interpreter, false);
BENCHMARK_CAPTURE(BM_RegsortRule, first_result, 0);
BENCHMARK_CAPTURE(BM_RegsortRule, all_results, 1);
BENCHMARK_MAIN();
