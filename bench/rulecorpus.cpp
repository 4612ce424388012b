#include "rulecorpus.h"

#include <cstdio>
#include <random>

#include "platform/text.h"
#include "plugin_common/plugincommon.h"

using namespace plugin_common;
using namespace regsort;
using namespace headsort;

namespace {

constexpr int32_t kBufferCapacity = 260;

std::string Cp(const char8_t* utf8) {
  return platform::Utf8ToCp932(utf8);
}

template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

std::vector<BenchArticle> MakeArticleCorpus(std::size_t count) {
  const std::vector<std::string> titles = {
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
  const std::vector<std::string> groups = {
      "alt.binaries.pictures.travel", "alt.binaries.multimedia", "alt.binaries.anime",
      "alt.binaries.boneless",        "fj.binaries.misc",        "japan.binaries.misc",
  };
  const std::vector<std::string> posters = {"poster@example.com (Poster)", "fan@example.org",
                                            Cp(u8"匿名 <anon@example.jp>")};
  const char* extensions[] = {"jpg", "rar", "mkv", "mp3", "vol03+04.par2", "iso"};
  std::mt19937 rng(2026);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

  std::vector<BenchArticle> corpus;
  corpus.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& title = titles[pick(titles.size())];
    const int part = static_cast<int>(pick(40)) + 1, parts = part + static_cast<int>(pick(20));
    const int seg = static_cast<int>(pick(9)) + 1, segs = seg + static_cast<int>(pick(300));
    const std::string file = Format("file%02d.%s", part, extensions[pick(std::size(extensions))]);
    std::string subject;
    switch (pick(7)) {
      case 0:
        subject = Format("%s [%02d/%02d] - \"%s\" yEnc (%d/%d) %d bytes", title.c_str(), part,
                         parts, file.c_str(), seg, segs, 100000 + static_cast<int>(pick(9000000)));
        break;
      case 1:
        subject = Format("(%02d of %02d) %s - %s (%d/%d)", part, parts, title.c_str(), file.c_str(),
                         seg, segs);
        break;
      case 2:
        subject = Format("[%d] %s - \"%s\" %d.%02d MB yEnc", 1990 + static_cast<int>(pick(35)),
                         title.c_str(), file.c_str(), static_cast<int>(pick(700)),
                         static_cast<int>(pick(100)));
        break;
      case 3:
        subject = Format("%s [%d/%d] - \"%s\" yEnc (%d/%d)", title.c_str(), part, parts,
                         file.c_str(), seg, segs);
        break;
      case 4:
        subject = Format("Re: %s %d KB", title.c_str(), static_cast<int>(pick(900)) + 1);
        break;
      case 5:
        subject = Format("%s - File %d of %d - \"%s\" (%d/%d)", title.c_str(), part, parts,
                         file.c_str(), seg, segs);
        break;
      default:
        subject = Format("'%s' %s %03d", title.c_str(), file.c_str(), part);
        break;
    }
    corpus.push_back(
        {groups[pick(groups.size())], posters[pick(posters.size())], std::move(subject), file});
  }
  return corpus;
}

void FillBenchTable(TPCREManager& table) {
  const struct {
    const char8_t* pattern;
    const char8_t* format;
    int32_t target;
  } entries[] = {
      {u8R"(^alt\.binaries\.pictures\.(\w+))", u8R"(pics\\$1)", TMatchTarget::kGroupName},
      {u8R"(^fj\.binaries\.(\w+))", u8R"(fj\\$1)", TMatchTarget::kGroupName},
      {u8R"(^\[(\d{4})\])", u8R"(year\\$1)", TMatchTarget::kSubject},
      {u8R"(\.(iso|img)$)", u8R"(images\\$1)", TMatchTarget::kFileName},
      {u8R"(^(\S+)@example\.org)", u8R"(from\\$1)", TMatchTarget::kFrom},
      {u8R"((?:S|Season)(\d+)E(\d+))", u8R"(tv\\S$1)", TMatchTarget::kSubject},
      {u8R"(^(alt\.binaries\.anime)$)", u8R"(anime)", TMatchTarget::kGroupAlias},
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
  for (const auto& e : entries) table.Add(Cp(e.pattern), Cp(e.format), e.target);
}

void SetUpBenchRule(TRegsortRule& rule, int32_t policy) {
  auto table = std::make_unique<TPCREManager>();
  FillBenchTable(*table);
  RegsortSettings settings;
  settings.Policy = policy;
  // No settings folder: nothing is saved, the table is compiled and in use.
  rule.ConfirmSettings(std::move(table), settings);
}

std::size_t RunSubjectRule(const std::vector<BenchArticle>& corpus,
                           const THeadsortExpressions& expressions) {
  static const HeadsortSettings settings;  // the start values
  char buffer[kBufferCapacity];
  std::size_t written = 0;
  for (const BenchArticle& a : corpus) {
    buffer[0] = '\0';
    if (SubjectRule(a.Subject, a.FileName, settings, &expressions, buffer, kBufferCapacity))
      written += static_cast<unsigned char>(buffer[0]);
  }
  return written;
}

std::size_t RunRegsortRule(const std::vector<BenchArticle>& corpus, const TRegsortRule& rule) {
  char buffer[kBufferCapacity];
  std::size_t written = 0;
  TMatchTarget target;
  for (const BenchArticle& a : corpus) {
    target.GroupName = a.Group;
    target.GroupAlias = a.Group;
    target.Subject = a.Subject;
    target.From = a.Poster;
    target.FileName = a.FileName;
    if (CopyToHostBuffer(rule.RuleText(target), buffer, kBufferCapacity))
      written += static_cast<unsigned char>(buffer[0]);
  }
  return written;
}
