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

// Calls each(line) for every line of text; lines end at CR LF, LF or a lone CR, in code
// page 932 bytes and in UTF-16 units alike.
template <typename Char, typename Each>
void SplitLines(std::basic_string_view<Char> text, Each each) {
  static constexpr Char kEnds[] = {'\r', '\n'};
  const std::basic_string_view<Char> ends(kEnds, 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(ends, pos);
    if (end == npos) end = text.size();
    each(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size()) pos += text.substr(pos, 2) == ends ? 2 : 1;
  }
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Neither mark can start a code page 932 file: 0xFE and 0xFF are no code page 932 bytes,
// and 0xEF 0xBB 0xBF would be a kanji and a half-width katakana in a line before any section.
IniImage::Encoding DetectEncoding(std::string_view bytes) {
  using E = IniImage::Encoding;
  if (bytes.starts_with(kUtf16LeBom)) return E::Utf16Le;
  if (bytes.starts_with(kUtf16BeBom)) return E::Utf16Be;
  if (bytes.starts_with(kUtf8Bom)) return E::Utf8;
  return E::Cp932;
}

std::string_view ByteOrderMark(IniImage::Encoding e) {
  using E = IniImage::Encoding;
  return e == E::Utf8      ? kUtf8Bom
         : e == E::Utf16Le ? kUtf16LeBom
         : e == E::Utf16Be ? kUtf16BeBom
                           : "";
}

// A stray byte after the last whole unit is no character; it is dropped.
std::u16string Utf16FromBytes(std::string_view bytes, bool big_endian) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = static_cast<char16_t>(big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0));
  }
  return out;
}

std::string Utf16ToBytes(std::u16string_view text, bool big_endian) {
  std::string out(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto hi = static_cast<char>(text[i] >> 8), lo = static_cast<char>(text[i] & 0xFF);
    out[2 * i] = big_endian ? hi : lo;
    out[2 * i + 1] = big_endian ? lo : hi;
  }
  return out;
}

// Code page 932 text in a Unicode encoding, and whether every character made it: bytes
// with no Unicode form (a lone lead byte, an unassigned pair) become U+FFFD, which no code
// page 932 character maps to. A character code page 932 has twice (NEC's and IBM's "≒")
// is one character in Unicode, and counts as made it.
std::pair<std::string, bool> EncodeLine(IniImage::Encoding e, std::string_view text) {
  if (e == IniImage::Encoding::Utf8) {
    std::string bytes = Cp932ToUtf8(text);
    const bool exact = bytes.find("\xEF\xBF\xBD") == npos;
    return {std::move(bytes), exact};
  }
  const std::u16string units = Cp932ToUtf16(text);
  const bool exact = units.find(char16_t(0xFFFD)) == std::u16string::npos;
  return {Utf16ToBytes(units, e == IniImage::Encoding::Utf16Be), exact};
}

}  // namespace

void IniImage::Clear(Encoding encoding) {
  encoding_ = encoding;
  preamble_.clear();
  sections_.clear();
  index_.clear();
}

void IniImage::AddLine(std::string_view line, std::string original, std::size_t& current) {
  if (std::optional<std::string> name = HeaderName(line)) {
    if (const Section* same = Find(*name)) {
      current = static_cast<std::size_t>(same - sections_.data());
    } else {
      AddSection(std::move(*name), std::string(line)).header_original = std::move(original);
      current = sections_.size() - 1;
    }
    return;
  }
  Entry entry;
  if (current == npos || !SplitKeyLine(line, entry.key, entry.value)) {
    entry.key.clear();
    entry.line = line;
  }
  entry.original = std::move(original);
  (current == npos ? preamble_ : sections_[current].entries).push_back(std::move(entry));
}

void IniImage::Parse(std::string_view text) {
  Clear(Encoding::Cp932);
  std::size_t current = npos;  // index into sections_
  SplitLines(text, [&](std::string_view line) { AddLine(line, {}, current); });
}

void IniImage::ParseFile(std::string_view bytes) {
  const Encoding encoding = DetectEncoding(bytes);
  if (encoding == Encoding::Cp932) return Parse(bytes);
  Clear(encoding);
  bytes.remove_prefix(ByteOrderMark(encoding).size());
  std::size_t current = npos;
  // Each line converts on its own, so that one whose characters code page 932 cannot all
  // hold keeps its own bytes for the way back.
  if (encoding == Encoding::Utf8) {
    SplitLines(bytes, [&](std::string_view raw) {
      const std::string text = Utf8ToCp932(raw);
      AddLine(text, Cp932ToUtf8(text) == raw ? std::string() : std::string(raw), current);
    });
    return;
  }
  const bool big_endian = encoding == Encoding::Utf16Be;
  const std::u16string units = Utf16FromBytes(bytes, big_endian);
  SplitLines(std::u16string_view(units), [&](std::u16string_view raw) {
    const std::string text = Utf16ToCp932(raw);
    AddLine(text, Cp932ToUtf16(text) == raw ? std::string() : Utf16ToBytes(raw, big_endian),
            current);
  });
}

bool IniImage::Load() {
  const std::optional<std::string> data = ReadWholeFile(path_);
  if (!data) {
    if (FileExists(path_) || DirectoryExists(path_)) return false;
    Parse({});
    return true;
  }
  ParseFile(*data);
  return true;
}

template <typename Emit>
void IniImage::ForEachLine(Emit emit) const {
  for (const Entry& e : preamble_) emit(std::string_view(), e.line, e.original);
  for (const Section& s : sections_) {
    if (s.header.empty()) {
      emit(std::string_view(), "[" + s.name + "]", s.header_original);
    } else {
      emit(std::string_view(), s.header, s.header_original);
    }
    for (const Entry& e : s.entries) emit(e.key, e.key.empty() ? e.line : e.value, e.original);
  }
}

std::string IniImage::Text() const {
  std::string out;
  ForEachLine([&](std::string_view key, std::string_view rest, const std::string&) {
    if (!key.empty()) out.append(key).append("=");
    out.append(rest).append(kLineEnd);
  });
  return out;
}

std::optional<std::string> IniImage::FileBytes() const {
  if (encoding_ == Encoding::Cp932) return Text();
  std::string out(ByteOrderMark(encoding_));
  const std::string line_end = EncodeLine(encoding_, kLineEnd).first;
  bool exact = true;
  ForEachLine([&](std::string_view key, std::string_view rest, const std::string& original) {
    if (!original.empty()) {
      out += original;
    } else {
      const std::string line =
          key.empty() ? std::string(rest) : std::string(key) + "=" + std::string(rest);
      auto [bytes, same] = EncodeLine(encoding_, line);
      exact = exact && same;
      out += bytes;
    }
    out += line_end;
  });
  if (!exact) return std::nullopt;
  return out;
}

bool IniImage::Save() const {
  if (path_.empty()) return false;
  const std::optional<std::string> bytes = FileBytes();
  return bytes && WriteWholeFile(path_, *bytes);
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
  sections_.push_back(Section{std::move(name), std::move(header), {}, {}});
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

bool IniImage::ReadsExactly(std::string_view section) const {
  const Section* s = Find(section);
  return !s || std::none_of(s->entries.begin(), s->entries.end(),
                            [](const Entry& e) { return !e.key.empty() && !e.original.empty(); });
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
      // Writing back the value as read keeps the line as the file spelled it: a
      // plug-in that saves all its keys must not turn a character code page 932
      // lacks into the '?' it read.
      if (e.value != v) {
        e.value = v;
        e.original.clear();
      }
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
  s->entries.insert(at, Entry{k, v, {}, {}});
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
