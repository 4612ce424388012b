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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plugin_frame/plugincommon.h"
#include "regex/compiledregex.h"
#include "rulecorpus.h"

namespace {

constexpr double kGoal = 200000;

struct Kernel {
  using Run = std::function<std::size_t()>;
  Kernel(std::string n, Run r) : name(std::move(n)), run(std::move(r)) {}

  std::string name;
  Run run;
  std::vector<double> rates;  // articles per second, one per round
  std::size_t result = 0;     // printed, so that no pass can be optimised away
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::vector<BenchArticle> corpus = MakeArticleCorpus(10000);
  const THeadsortExpressions jit(true), interpreter(false);
  TRegsortRule first, all;
  FillBenchTable(first.Table());
  FillBenchTable(all.Table());
  all.Settings.Policy = 1;
  first.CompileInAdvance();
  all.CompileInAdvance();

  std::vector<Kernel> kernels;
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

  using Clock = std::chrono::steady_clock;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < kernels.size(); ++i) {
      Kernel& k = kernels[(i + static_cast<std::size_t>(round)) % kernels.size()];
      const Clock::time_point start = Clock::now();
      k.result = k.run();
      const std::chrono::duration<double> seconds = Clock::now() - start;
      k.rates.push_back(static_cast<double>(corpus.size()) / seconds.count());
    }
  }

  std::printf("%d rounds over %u articles, medians\n\n%-28s %14s %8s  %s\n", rounds,
              unsigned(corpus.size()), "", "articles/s", "goal", "result");
  for (const Kernel& k : kernels) {
    const double rate = Median(k.rates);
    std::printf("%-28s %14.0f %8.2f  %zu\n", k.name.c_str(), rate, rate / kGoal, k.result);
  }
  return 0;
}
