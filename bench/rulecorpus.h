// What the save-rule benchmarks run on: corpora of realistic Usenet articles (part
// counts, sizes, quotes, yEnc, Japanese titles in code page 932), regsort tables of the
// kind users write, the group aliases a host knows, and a host's call of each rule as the
// DLLs take it. Deterministic, so every run measures the same work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "headsort/rule.h"
#include "regsort/rule.h"

struct BenchArticle {
  std::string Group;
  std::string Poster;
  std::string Subject;
  std::string FileName;
};

// Subjects of 21 to 91 bytes: a title with part counts, a quoted file name and the like.
std::vector<BenchArticle> MakeArticleCorpus(std::size_t count);
// Subjects of 256 bytes to 4 KiB: tags, a title, a long description of the release
// (formats, episode and track lists, sizes, checksums, Japanese text), then the part
// counts and file name of a posting.
std::vector<BenchArticle> MakeLongArticleCorpus(std::size_t count);

// The shortest, median and longest subject of a corpus, in bytes.
struct SubjectLengths {
  std::size_t Shortest = 0, Median = 0, Longest = 0;
};
SubjectLengths MeasureSubjects(const std::vector<BenchArticle>& corpus);

// The regsort tables: 20 entries over all five targets, which the articles match early,
// late or never; and 20 entries of the same kind that no article of either corpus matches,
// so that every entry is tried on every article.
enum class BenchTable { kUsual, kNoMatch };
void FillBenchTable(regsort::TPCREManager& table, BenchTable which);

// A rule with that table, compiled, and the given policy.
void SetUpBenchRule(regsort::TRegsortRule& rule, BenchTable which, int32_t policy);

// headsort's eight switches all on (the start values leave three off).
headsort::HeadsortSettings AllSwitchesOn();

// The aliases the stand-in host gives for groups (code page 932): (group, alias).
const std::vector<std::pair<std::string, std::string>>& BenchGroupAliases();

// The host's side of the alias query: copies the alias of `group` into out when one is
// known and fits in capacity bytes; false otherwise. What a host's Query 0x8101 does.
bool LookUpGroupAlias(const char* group, char* out, int32_t capacity);

// The size of the buffer a host hands a save rule.
inline constexpr int32_t kRuleBufferCapacity = 260;

// One pass of a host calling a rule for every article of a corpus, each call taking the
// steps the DLL's rule function takes: the host zeroes its 260-byte buffer; the rule reads
// the article's zero-terminated texts, computes its text and copies it into the buffer.
// regsort also zeroes the buffer itself, builds its match target and asks the host for
// the group's alias through a buffer of its own (LookUpGroupAlias standing in for the
// host). Each returns the bytes of the first answer byte summed, so that no pass can be
// optimised away.
std::size_t RunSubjectRule(const std::vector<BenchArticle>& corpus,
                           const headsort::THeadsortRule& rule);
std::size_t RunRegsortRule(const std::vector<BenchArticle>& corpus,
                           const regsort::TRegsortRule& rule);
// The least a rule does: the subject copied into the host's buffer.
std::size_t RunCopySubject(const std::vector<BenchArticle>& corpus);

// How many articles of a corpus get an answer other than the no-match text, a check that
// the no-match table lives up to its name.
std::size_t MatchedArticles(const std::vector<BenchArticle>& corpus,
                            const regsort::TRegsortRule& rule);
