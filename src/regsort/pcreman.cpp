#include "regsort/pcreman.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "crclist/errors.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "regex/compiledregex.h"

namespace regsort {

using crclist::EFCreateError;
using crclist::EFOpenError;

namespace {

constexpr const char* kPatternKey = "Pattern";
constexpr const char* kFormatKey = "Format";
constexpr const char* kTargetKey = "Target";

// Enough pairs for $1-$9 and a few subpatterns more; an expression with more subpatterns
// gets match data of its own size.
constexpr uint32_t kTablePairs = 16;

// The work one entry may do on one text, in PCRE2's steps over all the start positions it
// tries (a search may use it about twice over, see regex::CompiledRegex::Execute). The
// costliest steps either engine takes make that a few tens of milliseconds of a host
// thread; usual entries on usual subjects take a few hundred steps.
constexpr regex::MatchLimits kEntryLimits = {
    .Interpreter = 250'000, .Jit = 10'000'000, .WholeSearch = true};

}  // namespace

const std::string& TMatchTarget::Text(int32_t target) const {
  static const std::string none;
  switch (target) {
    case kGroupName:
      return GroupName;
    case kGroupAlias:
      return GroupAlias;
    case kSubject:
      return Subject;
    case kFrom:
      return From;
    case kFileName:
      return FileName;
    default:
      return none;
  }
}

std::string TargetCaption(int32_t target) {
  static const std::string captions[] = {
      platform::Utf8ToCp932(u8"グループ名"), platform::Utf8ToCp932(u8"グループエイリアス"),
      platform::Utf8ToCp932(u8"サブジェクト"), platform::Utf8ToCp932(u8"投稿者名"),
      platform::Utf8ToCp932(u8"ファイル名")};
  return target >= 0 && target < 5 ? captions[target] : std::string();
}

std::string ExpandFormat(std::string_view format, std::string_view text,
                         std::span<const CapturedText> groups) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '$' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(format[i + 1] - '0');
      if (n < groups.size()) {
        const CapturedText g = groups[n];
        if (g.End > g.Start && g.End <= text.size())
          out.append(text.substr(g.Start, g.End - g.Start));
      }
      i += 2;
    } else if (c == '\\') {
      if (i + 1 < format.size()) out += format[i + 1];
      i += 2;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

TPCRE::TPCRE(std::string pattern, std::string format)
    : Pattern(std::move(pattern)), Format(std::move(format)) {}

TPCRE::~TPCRE() {
  delete Code.load(std::memory_order_acquire);
}

void TPCRE::Assign(std::string pattern, std::string format) {
  delete Code.exchange(nullptr, std::memory_order_acq_rel);
  CompileFailed.store(false, std::memory_order_release);
  HasGivenUp.store(false, std::memory_order_release);
  Pattern = std::move(pattern);
  Format = std::move(format);
}

const regex::CompiledRegex* TPCRE::Compile() const {
  if (regex::CompiledRegex* code = Code.load(std::memory_order_acquire)) return code;
  // A hand-edited table may hold a pattern that never compiles; trying it again for every
  // article would cost a compilation each time.
  if (CompileFailed.load(std::memory_order_acquire)) return nullptr;
  std::unique_ptr<regex::CompiledRegex> fresh =
      regex::CompiledRegex::Compile(Pattern, kEntryLimits);
  if (!fresh) {
    CompileFailed.store(true, std::memory_order_release);
    return nullptr;
  }
  regex::CompiledRegex* expected = nullptr;
  if (Code.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
    return fresh.release();
  return expected;  // another thread compiled it first; ours goes
}

std::string TPCRE::Apply(std::string_view text) const {
  regex::MatchData match(kTablePairs);
  return Apply(text, match);
}

std::string TPCRE::Apply(std::string_view text, regex::MatchData& shared,
                         const TGaveUpReport& report) const {
  const regex::CompiledRegex* code = Compile();
  if (code == nullptr) return {};
  // Without capturing parentheses there is nothing to put in the output, even on a match.
  const uint32_t captures = code->CaptureCount();
  if (captures == 0 || Format.empty()) return {};
  std::unique_ptr<regex::MatchData> own;
  if (shared.Pairs() < captures + 1) own = std::make_unique<regex::MatchData>(captures + 1);
  regex::MatchData& match = own ? *own : shared;
  const int rc = code->Execute(text, 0, match);
  if (regex::CompiledRegex::GaveUp(rc) && !HasGivenUp.exchange(true, std::memory_order_acq_rel) &&
      report)
    report(*this);
  if (rc <= 1) return {};
  // References go up to $9: pairs beyond 9 are never read.
  CapturedText groups[10];
  const std::size_t used = std::min<std::size_t>(static_cast<std::size_t>(rc), std::size(groups));
  for (uint32_t n = 0; n < used; ++n) groups[n] = {match.Start(n), match.End(n)};
  return ExpandFormat(Format, text, std::span<const CapturedText>(groups, used));
}

TPCREManager::~TPCREManager() {
  for (int32_t i = 0; i < Count(); ++i) delete static_cast<TPCRE*>(List.Get(i));
}

int32_t TPCREManager::Add(std::string pattern, std::string format, int32_t target) {
  auto entry = std::make_unique<TPCRE>(std::move(pattern), std::move(format));
  const int32_t index = List.Add(target, entry.get());
  entry.release();
  return index;
}

std::unique_ptr<TPCREManager> TPCREManager::Clone() const {
  auto copy = std::make_unique<TPCREManager>();
  for (int32_t i = 0; i < Count(); ++i)
    copy->Add(Item(i).GetPattern(), Item(i).GetFormat(), Target(i));
  return copy;
}

void TPCREManager::Delete(int32_t index) {
  if (index >= Count()) return;
  TPCRE* entry = static_cast<TPCRE*>(List.Get(index));  // a negative index raises here
  List.Delete(index);
  delete entry;
}

TPCRE& TPCREManager::Item(int32_t index) const {
  return *static_cast<TPCRE*>(List.Get(index));
}

int32_t TPCREManager::Target(int32_t index) const {
  return List.GetTag(index);
}

void TPCREManager::SetTarget(int32_t index, int32_t target) {
  List.SetTag(index, target);
}

void TPCREManager::Exchange(int32_t i, int32_t j) {
  List.Exchange(i, j);
}

std::string TPCREManager::Match(const TMatchTarget& target, int32_t policy,
                                const TGaveUpReport& report) const {
  std::string result;
  regex::MatchData match(kTablePairs);
  for (int32_t i = 0; i < Count(); ++i) {
    result += Item(i).Apply(target.Text(Target(i)), match, report);
    if (policy == 0 && !result.empty()) break;
  }
  return result;
}

void TPCREManager::SaveToFile(const std::string& path) const {
  platform::IniImage ini(path);
  if (!ini.Load()) throw EFOpenError(path);
  // From the last section on, so that each erase moves nothing.
  const std::vector<std::string> old = ini.ReadSections();
  for (auto it = old.rbegin(); it != old.rend(); ++it) ini.EraseSection(*it);
  for (int32_t i = 0; i < Count(); ++i) {
    const std::string section = std::to_string(i);
    ini.WriteString(section, kPatternKey, Item(i).GetPattern());
    ini.WriteString(section, kFormatKey, Item(i).GetFormat());
    ini.WriteInteger(section, kTargetKey, Target(i));
  }
  if (!ini.Save()) throw EFCreateError(path);
}

void TPCREManager::LoadFromFile(const std::string& path) {
  platform::IniImage ini(path);
  if (!ini.Load()) throw EFOpenError(path);
  for (const std::string& section : ini.ReadSections()) {
    const int32_t target = ini.ReadInteger(section, kTargetKey, 0);
    Add(ini.ReadString(section, kPatternKey, ""), ini.ReadString(section, kFormatKey, ""), target);
  }
}

}  // namespace regsort
