// Articles per second of the two save rules, for the 32-bit Windows build, where Google
// Benchmark is not built. Not a test: run it by hand, on an idle machine, under Wine or on
// Windows:
//
//   scripts/build.sh win32 rules_bench_win32
//   source scripts/wine.sh && qorv_wine_env $PWD/build/win32 && qorv_wine_prefix
//   wine build/win32/bench/rules_bench_win32.exe [rounds]
//
// Every round runs each rule once over the same 10,000 articles, in a rotating order; the
// figures are the medians over the rounds, with each one's ratio to the goal of 200,000
// articles per second on one core. The kernels are those of rules_bench.
#include <cstdio>
#include <string>
#include <vector>

#include "plugin_common/plugincommon.h"
#include "regex/compiledregex.h"
#include "rulecorpus.h"
#include "timing.h"

using namespace plugin_common;
using namespace regsort;
using namespace headsort;

namespace {

constexpr double kGoal = 200000;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = timing::Rounds(argc, argv);
  const std::vector<BenchArticle> corpus = MakeArticleCorpus(10000);
  const THeadsortExpressions jit(true), interpreter(false);
  TRegsortRule first, all;
  SetUpBenchRule(first, 0);
  SetUpBenchRule(all, 1);

  std::vector<timing::Kernel> kernels;
  kernels.emplace_back("CopySubject", [&] {
    char buffer[260];
    std::size_t n = 0;
    for (const BenchArticle& a : corpus) n += CopyToHostBuffer(a.Subject, buffer, sizeof buffer);
    return n;
  });
  const bool jitted = jit.Get(THeadsortExpressions::kDivCount)->Jitted();
  kernels.emplace_back(std::string("SubjectRule/") + (jitted ? "jit" : "jit (unavailable)"),
                       [&] { return RunSubjectRule(corpus, jit); });
  kernels.emplace_back("SubjectRule/interpreter",
                       [&] { return RunSubjectRule(corpus, interpreter); });
  kernels.emplace_back("RegsortRule/first_result", [&] { return RunRegsortRule(corpus, first); });
  kernels.emplace_back("RegsortRule/all_results", [&] { return RunRegsortRule(corpus, all); });

  timing::RunRounds(kernels, rounds);

  std::printf("%d rounds over %u articles, medians\n\n%-28s %14s %8s  %s\n", rounds,
              unsigned(corpus.size()), "", "articles/s", "goal", "result");
  for (const timing::Kernel& k : kernels) {
    const double rate = timing::MedianRate(k, double(corpus.size()));
    std::printf("%-28s %14.0f %8.2f  %llu\n", k.name.c_str(), rate, rate / kGoal,
                static_cast<unsigned long long>(k.result));
  }
  return 0;
}
