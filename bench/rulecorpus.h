// What the save-rule benchmarks run on: a corpus of realistic Usenet articles (part
// counts, sizes, quotes, yEnc, Japanese titles in code page 932) and a 20-entry regsort
// table of the kind users write. Deterministic, so every run measures the same work.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "headsort/subject.h"
#include "regsort/rule.h"


struct BenchArticle {
  std::string Group;
  std::string Poster;
  std::string Subject;
  std::string FileName;
};

std::vector<BenchArticle> MakeArticleCorpus(std::size_t count);

// 20 entries over all five targets; some articles match early, some late, some never.
void FillBenchTable(regsort::TPCREManager& table);

// A rule with that table, compiled, and the given policy.
void SetUpBenchRule(regsort::TRegsortRule& rule, int32_t policy);

// One pass of a rule over the corpus, as the host calls it: the answer goes into a
// 260-byte buffer. Returns the bytes written, so that no pass can be optimised away.
std::size_t RunSubjectRule(const std::vector<BenchArticle>& corpus,
                           const headsort::THeadsortExpressions& expressions);
// The regsort rule without the host's alias query (the alias is the group name).
std::size_t RunRegsortRule(const std::vector<BenchArticle>& corpus,
                           const regsort::TRegsortRule& rule);
