// Articles per CPU-second of a host's call of the two save rules, native build: each
// call takes the steps regsort.dll's and headsort.dll's rule functions take (rulecorpus.h);
// rules_bench_win32 calls the DLLs themselves.
//
//   scripts/build.sh native rules_bench && build/native/bench/rules_bench [rounds] [flags]
//
// SubjectRule is headsort's "サブジェクト" rule with its start values and with all eight
// switches on (JIT; once also with PCRE's interpreter); RegsortRule the regsort rule over
// a 20-entry table under policy 0 (first result) and 1 (all results joined), and over a
// 20-entry table that no article matches. Each runs on short subjects (21-91 bytes) and
// long ones (256 bytes to 4 KiB). CopySubject, copying the raw subject into the host's
// buffer, is the least any rule does. "goal" is the rate divided by the goal of 200,000
// articles per second on one core. Flags: --seconds=S (least CPU time of one
// measurement), --filter=TEXT (kernels whose names contain TEXT).
#include <cstdio>
#include <string>
#include <vector>

#include "regex/compiledregex.h"
#include "rulecorpus.h"
#include "timing.h"

using namespace regsort;
using namespace headsort;

namespace {

constexpr double kGoal = 200000;
constexpr std::size_t kArticles = 10000;

}  // namespace

int main(int argc, char** argv) {
  const timing::Args args(argc, argv);
  const int rounds = args.Rounds(9);
  const double seconds = args.Seconds(0.2);
  const std::vector<BenchArticle> short_corpus = MakeArticleCorpus(kArticles);
  const std::vector<BenchArticle> long_corpus = MakeLongArticleCorpus(kArticles);
  const struct {
    const char* name;
    const std::vector<BenchArticle>& articles;
  } corpora[] = {{"short", short_corpus}, {"long", long_corpus}};

  THeadsortRule start, all_on, interpreter(false);
  all_on.ConfirmSettings(AllSwitchesOn());  // no settings folder: in use, not saved
  TRegsortRule first, all, none;
  SetUpBenchRule(first, BenchTable::kUsual, 0);
  SetUpBenchRule(all, BenchTable::kUsual, 1);
  SetUpBenchRule(none, BenchTable::kNoMatch, 0);

  std::vector<timing::Kernel> kernels;
  const auto add = [&](std::string name, const std::vector<BenchArticle>& corpus, auto pass) {
    if (args.Selected(name))
      kernels.emplace_back(std::move(name), double(corpus.size()),
                           [&corpus, pass] { return uint64_t{pass(corpus)}; });
  };
  for (const auto& [corpus_name, corpus] : corpora) {
    const std::string c = std::string("/") + corpus_name;
    add("CopySubject" + c, corpus, [](const auto& a) { return RunCopySubject(a); });
    add("SubjectRule/start" + c, corpus, [&](const auto& a) { return RunSubjectRule(a, start); });
    add("SubjectRule/all_on" + c, corpus, [&](const auto& a) { return RunSubjectRule(a, all_on); });
    add("RegsortRule/first_result" + c, corpus,
        [&](const auto& a) { return RunRegsortRule(a, first); });
    add("RegsortRule/all_results" + c, corpus,
        [&](const auto& a) { return RunRegsortRule(a, all); });
    add("RegsortRule/no_match" + c, corpus, [&](const auto& a) { return RunRegsortRule(a, none); });
  }
  add("SubjectRule/start/short/interpreter", short_corpus,
      [&](const auto& a) { return RunSubjectRule(a, interpreter); });

  const SubjectLengths s = MeasureSubjects(short_corpus), l = MeasureSubjects(long_corpus);
  const THeadsortExpressions probe(true);
  const regex::CompiledRegex* re = probe.Get(THeadsortExpressions::kKbSize);
  const bool jit = re != nullptr && re->Jitted();
  std::printf(
      "Save rules, %zu articles a pass; subjects short %zu-%zu bytes (median %zu), long "
      "%zu-%zu (median %zu); PCRE's JIT %s\n",
      kArticles, s.Shortest, s.Longest, s.Median, l.Shortest, l.Longest, l.Median,
      jit ? "in use" : "unavailable");
  for (const auto& [corpus_name, corpus] : corpora)
    if (const std::size_t matched = MatchedArticles(corpus, none))
      std::printf("note: the no-match table matched %zu of %zu %s articles\n", matched,
                  corpus.size(), corpus_name);
  timing::PrintMethod(rounds, seconds);
  timing::RunRounds(kernels, rounds, seconds);

  std::printf("\n%-36s %12s  %-21s %7s  %s\n", "", "articles/s", "[quartiles]", "goal", "result");
  for (const timing::Kernel& k : kernels) {
    const timing::Spread r = timing::RateOf(k);
    std::printf("%-36s %12.0f  [%9.0f %9.0f] %7.2f  %llu\n", k.name.c_str(), r.median, r.low,
                r.high, r.median / kGoal, static_cast<unsigned long long>(k.result));
  }
  return 0;
}
