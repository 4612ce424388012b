#include "platform/ini.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/fs.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kLineEnd = "\r\n";

// The name of a section header line, or nullopt when the line is none. ']' may be the
// trail byte of a double-byte character ("ゾ" is 0x83 0x5D), so the search for the
// closing bracket steps over characters.
std::optional<std::string> HeaderName(std::string_view line) {
  const std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  const std::size_t close = LastDelimiter("]", t);
  if (close == npos) return std::nullopt;
  return Trim(std::string_view(t).substr(1, close - 1));
}

// Splits a line that is no header into key and stored value; false for comments and
// lines without a key. '=' and ';' are below the trail byte range, so a plain search
// is safe.
bool SplitKeyLine(std::string_view line, std::string& key, std::string& value) {
  const std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  const std::size_t eq = t.find('=');
  if (eq == npos) return false;
  key = TrimRight(std::string_view(t).substr(0, eq));
  if (key.empty()) return false;
  value = TrimLeft(std::string_view(t).substr(eq + 1));
  return true;
}

bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

bool Enclosed(std::string_view v) {
  return v.size() >= 2 && IsQuote(v[0]) && v.back() == v[0];
}

std::string Unquote(std::string_view stored) {
  return std::string(Enclosed(stored) ? stored.substr(1, stored.size() - 2) : stored);
}

// The stored form of a value that reads back as `value`.
std::string Quote(std::string_view value) {
  std::string v(value);
  std::replace_if(
      v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const bool guard = !v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) || Enclosed(v));
  return guard ? '"' + v + '"' : v;
}

// Decimal with an optional sign, or "0x" and up to 8 hexadecimal digits (which may
// give a negative number, as 32-bit values were written).
std::optional<int> ParseInteger(std::string_view text) {
  const std::string s = Trim(text);
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    uint32_t u = 0;
    const auto [end, ec] = std::from_chars(first + 2, last, u, 16);
    if (ec != std::errc() || end != last) return std::nullopt;
    return static_cast<int>(static_cast<int32_t>(u));
  }
  if (first != last && *first == '+') ++first;
  int v = 0;
  const auto [end, ec] = std::from_chars(first, last, v, 10);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return v;
}

bool IsBlankLine(std::string_view line) {
  return Trim(line).empty();
}

}  // namespace

void IniImage::Parse(std::string_view text) {
  preamble_.clear();
  sections_.clear();
  index_.clear();
  std::size_t current = npos;  // index into sections_
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(kLineEnd, pos);
    if (end == npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size()) pos += text.compare(pos, 2, kLineEnd) == 0 ? 2 : 1;

    if (std::optional<std::string> name = HeaderName(line)) {
      if (const Section* same = Find(*name)) {
        current = static_cast<std::size_t>(same - sections_.data());
      } else {
        AddSection(std::move(*name), std::string(line));
        current = sections_.size() - 1;
      }
      continue;
    }
    if (current == npos) {
      preamble_.emplace_back(line);
      continue;
    }
    Entry entry;
    if (!SplitKeyLine(line, entry.key, entry.value)) entry.line = line;
    sections_[current].entries.push_back(std::move(entry));
  }
}

bool IniImage::Load() {
  const std::optional<std::string> data = ReadWholeFile(path_);
  if (!data) {
    if (FileExists(path_) || DirectoryExists(path_)) return false;
    Parse({});
    return true;
  }
  Parse(*data);
  return true;
}

std::string IniImage::Text() const {
  std::string out;
  for (const std::string& line : preamble_) out.append(line).append(kLineEnd);
  for (const Section& s : sections_) {
    if (s.header.empty()) {
      out.append("[").append(s.name).append("]");
    } else {
      out.append(s.header);
    }
    out.append(kLineEnd);
    for (const Entry& e : s.entries) {
      if (e.key.empty()) {
        out.append(e.line);
      } else {
        out.append(e.key).append("=").append(e.value);
      }
      out.append(kLineEnd);
    }
  }
  return out;
}

bool IniImage::Save() const {
  return !path_.empty() && WriteWholeFile(path_, Text());
}

IniImage::Section* IniImage::Find(std::string_view section) {
  return const_cast<Section*>(std::as_const(*this).Find(section));
}

// Section names compare as SameText does: trimmed, ASCII letters without regard to case.
std::string IniImage::IndexKey(std::string_view section) {
  return AnsiUpperCase(Trim(section));
}

const IniImage::Section* IniImage::Find(std::string_view section) const {
  const auto it = index_.find(IndexKey(section));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

IniImage::Section& IniImage::AddSection(std::string name, std::string header) {
  index_.emplace(IndexKey(name), sections_.size());
  sections_.push_back(Section{std::move(name), std::move(header), {}});
  return sections_.back();
}

const IniImage::Entry* IniImage::FindKey(const Section& s, std::string_view key) {
  const std::string name = Trim(key);
  for (const Entry& e : s.entries) {
    if (!e.key.empty() && SameText(e.key, name)) return &e;
  }
  return nullptr;
}

bool IniImage::SectionExists(std::string_view section) const {
  return Find(section) != nullptr;
}

bool IniImage::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  return s && FindKey(*s, key);
}

std::vector<std::string> IniImage::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniImage::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* s = Find(section);
  if (!s) return keys;
  std::unordered_set<std::string> seen;
  for (const Entry& e : s->entries) {
    if (!e.key.empty() && seen.insert(AnsiUpperCase(e.key)).second) keys.push_back(e.key);
  }
  return keys;
}

std::string IniImage::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const Section* s = Find(section);
  const Entry* e = s ? FindKey(*s, key) : nullptr;
  return e ? Unquote(e->value) : std::string(def);
}

int IniImage::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const Section* s = Find(section);
  const Entry* e = s ? FindKey(*s, key) : nullptr;
  if (!e) return def;
  return ParseInteger(Unquote(e->value)).value_or(def);
}

bool IniImage::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniImage::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = Trim(section);
  const std::string k = Trim(key);
  const std::string v = Quote(value);
  // Refuse what would not read back as written: the file would be damaged.
  std::string parsed_key, parsed_value;
  const std::string line = k + "=" + v;
  const auto breaks = [](std::string_view n) { return n.find_first_of(kLineEnd) != npos; };
  if (breaks(name) || breaks(k) || HeaderName("[" + name + "]") != name || HeaderName(line) ||
      !SplitKeyLine(line, parsed_key, parsed_value) || parsed_key != k || parsed_value != v) {
    return;
  }
  Section* s = Find(name);
  if (!s) s = &AddSection(name, {});
  for (Entry& e : s->entries) {
    if (!e.key.empty() && SameText(e.key, k)) {
      e.value = v;
      return;
    }
  }
  // A new key goes after the section's last line that is not blank, so the blank line
  // that separates it from the next section stays in place.
  auto at = s->entries.end();
  while (at != s->entries.begin() && std::prev(at)->key.empty() &&
         IsBlankLine(std::prev(at)->line)) {
    --at;
  }
  s->entries.insert(at, Entry{k, v, {}});
}

void IniImage::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniImage::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniImage::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = Find(section);
  if (!s) return;
  // Every duplicate goes: removing only the first would bring the next one to light.
  const std::string name = Trim(key);
  std::erase_if(s->entries,
                [&](const Entry& e) { return !e.key.empty() && SameText(e.key, name); });
}

void IniImage::EraseSection(std::string_view section) {
  const auto it = index_.find(IndexKey(section));
  if (it == index_.end()) return;
  const std::size_t at = it->second;
  index_.erase(it);
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(at));
  // Erasing the last section, as a writer that empties a file from the end does, moves
  // nothing and renumbers nothing.
  if (at == sections_.size()) return;
  for (auto& [key, position] : index_)
    if (position > at) --position;
}

}  // namespace platform
