/*
 * Builds deterministic article corpora from seeded generators, regsort tables and headsort
 * settings, and replays a host's per-article rule call so that it can be timed. MakeArticleCorpus
 * and MakeLongArticleCorpus each draw titles, groups, posters and subject shapes from one Picker,
 * so the order of draws fixes the corpus. FillBenchTable converts its UTF-8 entries to code page
 * 932 before SetUpBenchRule hands the table to a rule. The Run functions zero a host buffer per
 * article, call the rule and sum the first answer byte. LookUpGroupAlias answers the alias lookups
 * that RunRegsortRule and MatchedArticles make.
 */
#include "rulecorpus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include "platform/text.h"
#include "plugin_common/plugincommon.h"

using namespace plugin_common;
using namespace regsort;
using namespace headsort;

namespace {

std::string Cp(const char8_t* utf8) {
  return platform::Utf8ToCp932(utf8);
}

template <class... Args>
std::string Format(const char* format, Args... args) {
  // Output longer than 511 bytes is cut off by snprintf, which still ends the text with a zero.
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// Built once, on the first call, when the Japanese titles are converted to code page 932.
const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = {
      "Holiday pics",
      "Some.Show.S01E02.720p.HDTV.x264",
      "Linux ISO collection",
      "Family Album 2004",
      "Concert Live Tokyo",
      "Nature Documentary 2019-05-12",
      Cp(u8"夏休みの写真"),
      Cp(u8"アニメ総集編 第12話"),
      Cp(u8"スーパーテスト (ー)"),
      Cp(u8"ソフトウェア集"),
      Cp(u8"データーベース 「表示」"),
  };
  return titles;
}

const char* const kExtensions[] = {"jpg", "rar", "mkv", "mp3", "vol03+04.par2", "iso"};

class Picker {
 public:
  explicit Picker(uint32_t seed) : rng_(seed) {}
  // n must be nonzero; the result is the next 32-bit draw modulo n, so each call advances the
  // generator once and the order of calls fixes every later value.
  std::size_t operator()(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
  int Int(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  template <class T>
  const T& From(const std::vector<T>& v) {
    // One draw picks the index, whatever the vector holds.
    return v[(*this)(v.size())];
  }

 private:
  std::mt19937 rng_;
};

BenchArticle MakeArticle(Picker& pick, const std::string& title, const std::string& description) {
  static const std::vector<std::string> groups = {
      "alt.binaries.pictures.travel", "alt.binaries.multimedia", "alt.binaries.anime",
      "alt.binaries.boneless",        "fj.binaries.misc",        "japan.binaries.misc",
  };
  static const std::vector<std::string> posters = {"poster@example.com (Poster)", "fan@example.org",
                                                   Cp(u8"匿名 <anon@example.jp>")};
  // part is 1 to 40 and parts is part to part + 19; seg is 1 to 9 and segs is seg to seg + 299, so
  // a count like [03/05] never has its first number above its second.
  const int part = pick.Int(40) + 1, parts = part + pick.Int(20);
  const int seg = pick.Int(9) + 1, segs = seg + pick.Int(300);
  // The extension list holds a par2 volume name, so some file names come out like
  // file03.vol03+04.par2, which the usual table's par2 entry matches.
  const std::string file = Format("file%02d.%s", part, kExtensions[pick(std::size(kExtensions))]);
  const char* t = title.c_str();
  const char* d = description.c_str();
  std::string subject;
  // Seven subject shapes, each one time in seven: yEnc postings with byte counts, "(NN of NN)"
  // counts, a leading [year], replies and so on; the description always comes right after the
  // title, after its closing quote in the last shape.
  switch (pick(7)) {
    case 0:
      subject = Format("%s%s [%02d/%02d] - \"%s\" yEnc (%d/%d) %d bytes", t, d, part, parts,
                       file.c_str(), seg, segs, 100000 + pick.Int(9000000));
      break;
    case 1:
      subject =
          Format("(%02d of %02d) %s%s - %s (%d/%d)", part, parts, t, d, file.c_str(), seg, segs);
      break;
    case 2:
      subject = Format("[%d] %s%s - \"%s\" %d.%02d MB yEnc", 1990 + pick.Int(35), t, d,
                       file.c_str(), pick.Int(700), pick.Int(100));
      break;
    case 3:
      subject =
          Format("%s%s [%d/%d] - \"%s\" yEnc (%d/%d)", t, d, part, parts, file.c_str(), seg, segs);
      break;
    case 4:
      subject = Format("Re: %s%s %d KB", t, d, pick.Int(900) + 1);
      break;
    case 5:
      subject = Format("%s%s - File %d of %d - \"%s\" (%d/%d)", t, d, part, parts, file.c_str(),
                       seg, segs);
      break;
    default:
      subject = Format("'%s'%s %s %03d", t, d, file.c_str(), part);
      break;
  }
  // Braced initialisation evaluates left to right, so the group is always drawn before the poster.
  return {pick.From(groups), pick.From(posters), std::move(subject), file};
}

// One phrase of a release description; some carry what the clean-up removes (sizes,
// bracketed numbers, counts), most are plain words.
std::string DescriptionPhrase(Picker& pick) {
  static const std::vector<std::string> words = {
      "1080p",
      "WEB-DL",
      "AAC2.0",
      "H.264",
      "HEVC 10bit",
      "multi-subs",
      "NFO and SFV included",
      "repost by request",
      "PAR2 recovery 10%",
      "complete season",
      "remastered",
      "lossless",
      "320kbps",
      "Tracklist:",
      "Opening Theme",
      "Ending Theme",
      "Bonus Track",
      "Live at Budokan",
      "Director's Cut",
      "extended edition",
      Cp(u8"高画質版"),
      Cp(u8"字幕付き"),
      Cp(u8"完全版"),
      Cp(u8"初回限定盤"),
      Cp(u8"ボーナストラック"),
      Cp(u8"「ソフト表示」対応"),
      Cp(u8"【新作】"),
      Cp(u8"再放送"),
  };
  // Cases 0 to 6 each come up one time in ten and give the pieces the clean-up removes or
  // rewrites; the other three times in ten return a plain word or phrase.
  switch (pick(10)) {
    case 0:
      return Format("[%d]", 1990 + pick.Int(35));
    case 1:
      return Format("(%d)", pick.Int(10000));
    case 2:
      return Format("%d KB", pick.Int(9000) + 1);
    case 3:
      return Format("%d of %d", pick.Int(9) + 1, pick.Int(9) + 10);
    case 4:
      return Format("%02d %s", pick.Int(30) + 1, pick.From(words).c_str());
    case 5:
      return Cp(u8"第") + std::to_string(pick.Int(50) + 1) + Cp(u8"話「") + pick.From(words) +
             Cp(u8"」");
    case 6:
      // Int(0x7FFFFFFF) stays below 2^31, so the eight hex digits begin with 0 to 7.
      return Format("CRC32 %08X", static_cast<unsigned>(pick.Int(0x7FFFFFFF)));
    default:
      return pick.From(words);
  }
}

}  // namespace

std::vector<BenchArticle> MakeArticleCorpus(std::size_t count) {
  // A fixed seed, so every run builds the same corpus; MakeLongArticleCorpus has its own seed and
  // generator.
  Picker pick(2026);
  std::vector<BenchArticle> corpus;
  corpus.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The title is drawn before MakeArticle's own draws; the empty description leaves the subjects
    // in their short shapes.
    const std::string& title = pick.From(Titles());
    corpus.push_back(MakeArticle(pick, title, ""));
  }
  return corpus;
}

std::vector<BenchArticle> MakeLongArticleCorpus(std::size_t count) {
  Picker pick(4096);
  std::vector<BenchArticle> corpus;
  corpus.reserve(count);
  const char* const tags[] = {"[FULL]", "[#a.b.teevee@EFNet]", "[REPOST]", "[PRiVATE]",
                              "[Anime-Release]"};
  for (std::size_t i = 0; i < count; ++i) {
    // Lengths spread evenly on a log scale from 256 bytes to 4 KiB.
    const double scale = static_cast<double>(pick.Int(1001)) / 1000;
    // pick.Int(1001) gives 0 to 1000, so target runs from 256 (scale 0) to 4096 (scale 1); scale
    // 0.5 gives 256 × 4 = 1024 bytes.
    const std::size_t target = static_cast<std::size_t>(256 * std::pow(16.0, scale));
    std::string title;
    // Zero to three tags, each followed by a dash, come before the title.
    for (int n = pick.Int(4); n > 0; --n) title += Format("%s-", tags[pick(std::size(tags))]);
    title += pick.From(Titles());
    // MakeArticle's formats take up to 512 bytes; the description goes in as it is.
    std::string description = " - ";
    // Phrases are added until the description plus the title come within 20 bytes of target; the
    // last phrase may overshoot, and the format then adds part counts and the file name on top.
    while (description.size() + title.size() + 20 < target)
      description += DescriptionPhrase(pick) + (pick(4) == 0 ? " / " : " ");
    // The first '@' in the finished subject is replaced by the description, so the subject can
    // grow to about target bytes.
    BenchArticle a = MakeArticle(pick, title, "@");
    a.Subject.replace(a.Subject.find('@'), 1, description);
    corpus.push_back(std::move(a));
  }
  return corpus;
}

SubjectLengths MeasureSubjects(const std::vector<BenchArticle>& corpus) {
  std::vector<std::size_t> lengths;
  for (const BenchArticle& a : corpus) lengths.push_back(a.Subject.size());
  // An empty corpus gives three zeros instead of indexing an empty vector.
  if (lengths.empty()) return {};
  std::sort(lengths.begin(), lengths.end());
  // The median is the element at size/2: for lengths 10, 20, 30, 40 it is 30.
  return {lengths.front(), lengths[lengths.size() / 2], lengths.back()};
}

void FillBenchTable(TPCREManager& table, BenchTable which) {
  struct Entry {
    const char8_t* pattern;
    const char8_t* format;
    int32_t target;
  };
  static const Entry usual[] = {
      {u8R"(^alt\.binaries\.pictures\.(\w+))", u8R"(pics\\$1)", TMatchTarget::kGroupName},
      {u8R"(^fj\.binaries\.(\w+))", u8R"(fj\\$1)", TMatchTarget::kGroupName},
      {u8R"(^\[(\d{4})\])", u8R"(year\\$1)", TMatchTarget::kSubject},
      {u8R"(\.(iso|img)$)", u8R"(images\\$1)", TMatchTarget::kFileName},
      {u8R"(^(\S+)@example\.org)", u8R"(from\\$1)", TMatchTarget::kFrom},
      {u8R"((?:S|Season)(\d+)E(\d+))", u8R"(tv\\S$1)", TMatchTarget::kSubject},
      {u8R"(^(anime)$)", u8R"(anime)", TMatchTarget::kGroupAlias},
      {u8R"(^Re: (.*))", u8R"(reply)", TMatchTarget::kSubject},
      {u8R"(\.(mp3|flac|ogg)$)", u8R"(music\\$1)", TMatchTarget::kFileName},
      {u8R"((Concert|Live) (\w+))", u8R"(live\\$2)", TMatchTarget::kSubject},
      {u8R"(\.vol\d+\+\d+\.(par2)$)", u8R"(par\\$1)", TMatchTarget::kFileName},
      {u8R"(^japan\.binaries\.(\w+))", u8R"(jp\\$1)", TMatchTarget::kGroupName},
      {u8R"((アニメ[^ ]*))", u8R"(anime\\$1)", TMatchTarget::kSubject},
      {u8R"(^(\w+) - File (\d+) of (\d+))", u8R"($1)", TMatchTarget::kSubject},
      {u8R"(^(.+?)\.part\d+\.rar$)", u8R"(rar\\$1)", TMatchTarget::kFileName},
      {u8R"((Linux|BSD) (\w+))", u8R"(os\\$1)", TMatchTarget::kSubject},
      {u8R"(\.(jpe?g|png|gif)$)", u8R"(img\\$1)", TMatchTarget::kFileName},
      {u8R"((\d{4})-(\d{2})-(\d{2}))", u8R"($1\\$2)", TMatchTarget::kSubject},
      {u8R"(^alt\.binaries\.([a-z]+)$)", u8R"($1)", TMatchTarget::kGroupName},
      {u8R"(^(.+?) \[\d+/\d+\])", u8R"($1)", TMatchTarget::kSubject},
  };
  // The same kinds of entries for postings these articles are not: each must scan a
  // subject to its end (or fail on a group name) before giving up.
  static const Entry no_match[] = {
      {u8R"(^comp\.binaries\.(\w+))", u8R"(comp\\$1)", TMatchTarget::kGroupName},
      {u8R"(^de\.alt\.(\w+))", u8R"(de\\$1)", TMatchTarget::kGroupName},
      {u8R"(\.(exe|msi|dmg)$)", u8R"(setup\\$1)", TMatchTarget::kFileName},
      {u8R"(^(\S+)@example\.net)", u8R"(from\\$1)", TMatchTarget::kFrom},
      {u8R"((\w+)\.S(\d\d)E(\d\d)\.2160p)", u8R"(uhd\\$1)", TMatchTarget::kSubject},
      {u8R"(^(ebooks)$)", u8R"(books)", TMatchTarget::kGroupAlias},
      {u8R"(^Fwd: (.*))", u8R"(forward)", TMatchTarget::kSubject},
      {u8R"(\.(epub|mobi|pdf)$)", u8R"(books\\$1)", TMatchTarget::kFileName},
      {u8R"((Symphony|Sonata) No\. ?(\d+))", u8R"(classic\\$2)", TMatchTarget::kSubject},
      {u8R"(\[(DVD|BD)ISO\])", u8R"(disc\\$1)", TMatchTarget::kSubject},
      {u8R"((ドラマ[^ ]*))", u8R"(drama\\$1)", TMatchTarget::kSubject},
      {u8R"(^(\w+) - Chapter (\d+) of (\d+))", u8R"($1)", TMatchTarget::kSubject},
      {u8R"(^(.+?)\.7z\.\d{3}$)", u8R"(7z\\$1)", TMatchTarget::kFileName},
      {u8R"((Windows|macOS) (\d+))", u8R"(os\\$1)", TMatchTarget::kSubject},
      {u8R"(\.(tiff?|bmp|webp)$)", u8R"(img\\$1)", TMatchTarget::kFileName},
      {u8R"((\d{2})\.(\d{2})\.(\d{4}))", u8R"($3\\$2)", TMatchTarget::kSubject},
      {u8R"(^news\.([a-z]+)$)", u8R"($1)", TMatchTarget::kGroupName},
      {u8R"(^(.+?) \{\d+/\d+\})", u8R"($1)", TMatchTarget::kSubject},
      {u8R"(sample-(\w+)\.mkv)", u8R"(sample\\$1)", TMatchTarget::kSubject},
      {u8R"(^(\d+)@news\.)", u8R"(id\\$1)", TMatchTarget::kFrom},
  };
  // Both arrays must keep the same number of entries: only then do the two arms share one array
  // type, so that entries binds to an array the loop can walk.
  const auto& entries = which == BenchTable::kUsual ? usual : no_match;
  // Entries go in in listed order, converted to code page 932, so the table works on the same
  // encoding the articles carry.
  for (const Entry& e : entries) table.Add(Cp(e.pattern), Cp(e.format), e.target);
}

void SetUpBenchRule(TRegsortRule& rule, BenchTable which, int32_t policy) {
  // The table is built here, and its ownership moves into the rule through ConfirmSettings.
  auto table = std::make_unique<TPCREManager>();
  FillBenchTable(*table, which);
  RegsortSettings settings;
  settings.Policy = policy;
  // No settings folder: nothing is saved, the table is compiled and in use.
  rule.ConfirmSettings(std::move(table), settings);
}

HeadsortSettings AllSwitchesOn() {
  HeadsortSettings s;
  // Chained assignment sets all eight switches true; every other setting keeps its default.
  s.RemoveFileName = s.RemoveDivCount = s.RemoveFileSize = s.RemoveyEnc = s.RemoveQuoter =
      s.RemoveOf = s.RemoveNumberAtLast = s.RemoveParenthesis = true;
  return s;
}

const std::vector<std::pair<std::string, std::string>>& BenchGroupAliases() {
  static const std::vector<std::pair<std::string, std::string>> aliases = {
      {"alt.binaries.anime", "anime"},
      {"alt.binaries.multimedia", "multimedia"},
      {"japan.binaries.misc", Cp(u8"日本")},
  };
  return aliases;
}

bool LookUpGroupAlias(const char* group, char* out, int32_t capacity) {
  for (const auto& [name, alias] : BenchGroupAliases()) {
    // Only an exact group name matches, and the first matching pair decides; an unknown group
    // returns false and leaves out untouched.
    if (name != group) continue;
    // An alias longer than capacity is refused; one of exactly capacity bytes is copied with no
    // terminating zero, so callers pass a zeroed buffer with a spare byte.
    if (alias.size() > static_cast<std::size_t>(capacity)) return false;
    std::memcpy(out, alias.data(), alias.size());
    if (alias.size() < static_cast<std::size_t>(capacity)) out[alias.size()] = '\0';
    return true;
  }
  return false;
}

std::size_t RunSubjectRule(const std::vector<BenchArticle>& corpus, const THeadsortRule& rule) {
  char buffer[kRuleBufferCapacity];
  std::size_t written = 0;
  for (const BenchArticle& a : corpus) {
    // Zeroed for each article, so a short answer cannot pick up bytes left by the previous one.
    std::memset(buffer, 0, sizeof buffer);
    // The DLL gets zero-terminated texts and measures them.
    if (rule.Subject(std::string_view(a.Subject.c_str()), std::string_view(a.FileName.c_str()),
                     buffer, kRuleBufferCapacity))
      written += static_cast<unsigned char>(buffer[0]);
  }
  return written;
}

std::size_t RunRegsortRule(const std::vector<BenchArticle>& corpus, const TRegsortRule& rule) {
  constexpr int32_t kAliasCapacity = 260;
  char buffer[kRuleBufferCapacity];
  std::size_t written = 0;
  for (const BenchArticle& a : corpus) {
    std::memset(buffer, 0, sizeof buffer);  // the host's
    // From here on what regsort.dll's rule function does for one call.
    std::memset(buffer, 0, sizeof buffer);
    TMatchTarget target;
    target.GroupName = a.Group.c_str();
    target.GroupAlias = target.GroupName;
    target.Subject = a.Subject.c_str();
    target.From = a.Poster.c_str();
    target.FileName = a.FileName.c_str();
    // The host link asks through a zeroed buffer of its own and copies the answer out.
    std::vector<char> answer(kAliasCapacity + 1, '\0');
    if (LookUpGroupAlias(target.GroupName.c_str(), answer.data(), kAliasCapacity)) {
      std::string alias(answer.data());
      // An empty alias leaves GroupAlias as the group name set above.
      if (!alias.empty()) target.GroupAlias = std::move(alias);
    }
    // Only a successful copy adds its first answer byte to the sum.
    if (CopyToHostBuffer(rule.RuleText(target), buffer, kRuleBufferCapacity))
      written += static_cast<unsigned char>(buffer[0]);
  }
  return written;
}

std::size_t RunCopySubject(const std::vector<BenchArticle>& corpus) {
  char buffer[kRuleBufferCapacity];
  std::size_t n = 0;
  for (const BenchArticle& a : corpus)
    n += CopyToHostBuffer(a.Subject, buffer, kRuleBufferCapacity);
  return n;
}

std::size_t MatchedArticles(const std::vector<BenchArticle>& corpus, const TRegsortRule& rule) {
  // The no-match text is copied once from the rule's current settings, and every answer is
  // compared with it.
  const std::string none = rule.Current()->Settings.PCRENoMatch;
  std::size_t matched = 0;
  for (const BenchArticle& a : corpus) {
    // Zeroed with a spare byte, so any alias LookUpGroupAlias accepts ends in a zero.
    char alias[kRuleBufferCapacity + 1] = {};
    const bool known = LookUpGroupAlias(a.Group.c_str(), alias, kRuleBufferCapacity);
    // An unknown group stands as its own alias.
    const TMatchTarget target{a.Group, known ? alias : a.Group, a.Subject, a.Poster, a.FileName};
    matched += rule.RuleText(target) != none;
  }
  return matched;
}
