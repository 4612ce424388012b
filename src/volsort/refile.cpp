#include "volsort/refile.h"

#include <utility>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "plugin_common/plugincommon.h"

namespace volsort {
namespace {

// The series name: the file name without extension, episode numbers and short suffixes.
constexpr std::string_view kSeriesDelimiters = "_()~[]+-";
constexpr int kSeriesMaxSuffix = 3;

std::string Series(std::string_view name) {
  return plugin_common::ExtractSeriesName(name, kSeriesDelimiters, kSeriesMaxSuffix);
}

// "\name\" with the platform's delimiter.
std::string Enclosed(std::string_view name) {
  std::string out(1, platform::PathDelim);
  out += name;
  out += platform::PathDelim;
  return out;
}

// Replaces the first occurrence of needle (at character boundaries) by replacement.
void ReplaceFirst(std::string& text, std::string_view needle, std::string_view replacement) {
  const std::size_t pos = FindAtCharStart(text, needle);
  if (pos != std::string::npos) text.replace(pos, needle.size(), replacement);
}

bool IsParName(const std::string& name) {
  const std::string ext = platform::ExtractFileExt(name);
  return platform::SameText(ext, ".par") || platform::SameText(ext, ".par2");
}

}  // namespace

void TCategoryTally::Add(const std::string& category, const std::string& file_name) {
  for (TCategory& item : items_) {
    if (platform::AnsiSameText(item.Name, category)) {
      ++item.Count.Hits;
      return;
    }
  }
  items_.push_back({category, {1, file_name}});
}

void TCategoryTally::Sort() {
  SortByHits(items_);
}

namespace {

// -1 when a has more hits than b, 1 when fewer, 0 when equal.
int CompareHits(const TCategory& a, const TCategory& b) {
  return a.Count.Hits > b.Count.Hits ? -1 : a.Count.Hits < b.Count.Hits ? 1 : 0;
}

// The classic quicksort with a tracked pivot index: the pivot item moves with its swaps,
// and the outer loop turns the right-hand recursion into iteration.
void QuickSort(std::vector<TCategory>& items, std::ptrdiff_t left, std::ptrdiff_t right) {
  std::ptrdiff_t i = 0;
  do {
    i = left;
    std::ptrdiff_t j = right;
    std::ptrdiff_t p = (left + right) / 2;
    do {
      while (CompareHits(items[i], items[p]) < 0) ++i;
      while (CompareHits(items[j], items[p]) > 0) --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j) QuickSort(items, left, j);
    left = i;
  } while (i < right);
}

}  // namespace

void SortByHits(std::vector<TCategory>& items) {
  if (items.size() >= 2) QuickSort(items, 0, static_cast<std::ptrdiff_t>(items.size()) - 1);
}

std::size_t FindAtCharStart(std::string_view text, std::string_view needle) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  // starts[k]: a character starts at k (k == size counts as a start, the end).
  std::vector<bool> starts(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); i += platform::CharLengthAt(text, i)) starts[i] = true;
  starts[text.size()] = true;
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (starts[i] && starts[i + needle.size()] && text.compare(i, needle.size(), needle) == 0)
      return i;
  return std::string_view::npos;
}

bool IsSafeFolderName(std::string_view name) {
  if (name.find_first_not_of('.') == std::string_view::npos) return false;  // also ""
  for (std::size_t i = 0; i < name.size(); i += platform::CharLengthAt(name, i)) {
    if (platform::CharLengthAt(name, i) == 2) continue;
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c == '/' || c == ':' || c < 0x20) return false;
  }
  return true;
}

std::string RefiledPath(const std::string& saved_path, const std::string& own,
                        const TCategory& top) {
  std::string path = saved_path;
  if (!own.empty()) ReplaceFirst(path, Enclosed(own), Enclosed(top.Name));
  const std::string from = Series(platform::ExtractFileName(saved_path));
  const std::string to = Series(top.Count.FirstName);
  if (!from.empty() && IsSafeFolderName(to)) ReplaceFirst(path, Enclosed(from), Enclosed(to));
  return path;
}

void RemoveEmptiedFolders(const std::string& saved_path) {
  std::string dir = saved_path;
  for (;;) {
    const std::string parent = platform::ExtractFilePath(dir);
    dir = platform::ExcludeTrailingPathDelimiter(parent);
    // The walk ends where no folder is left, at a root ("/", "C:\", also a drive's current
    // folder "C:") and at a doubled delimiter.
    if (dir.empty() || dir == parent || dir.back() == ':' ||
        platform::IncludeTrailingPathDelimiter(dir) == dir)
      return;
    if (!platform::RemoveDir(dir)) return;
  }
}

TCategoryTally TallyEntries(const TPARBase& reader, const Classifier& classify) {
  TCategoryTally tally;
  TParFileInfo entry;
  for (int32_t i = 0; reader.GetItem(i, entry); ++i) {
    if (IsParName(entry.Name)) continue;
    const std::string category = classify(entry.Name);
    if (!category.empty()) tally.Add(category, entry.Name);
  }
  return tally;
}

std::optional<std::string> MoveToTopCategory(TCategoryTally tally, const std::string& own,
                                             const std::string& saved_path) {
  if (tally.Empty()) return std::nullopt;
  tally.Sort();
  const std::string path = RefiledPath(saved_path, own, tally.Items().front());
  if (platform::AnsiSameText(path, saved_path)) return std::nullopt;
  // A folder made for a rename that then fails stays (empty); nothing else changes.
  platform::ForceDirectories(platform::ExtractFilePath(path));
  if (!platform::RenameFile(saved_path, path)) return std::nullopt;
  RemoveEmptiedFolders(saved_path);
  return path;
}

}  // namespace volsort
