// An INI file held in memory, with the behaviour of the Windows profile functions that
// the settings rely on: sections and keys keep their file order, section and key names
// compare without regard to ASCII case, values are text. A missing file reads as empty.
//
// Reading a file:
// - lines end at CR LF, LF or a lone CR; blanks (bytes up to 0x20) around section names,
//   key names and values are trimmed;
// - "[name]" starts a section; the name runs to the last ']' of the line;
// - "key=value" splits at the first '='; a value enclosed in one pair of matching double
//   (or single) quotes loses them when read, as GetPrivateProfileString does;
// - lines starting with ';', blank lines and lines that are no key (no '=', or nothing
//   before it) are kept as they are and written back, as are lines before the first
//   section;
// - of duplicate keys the first is read and written; a section that appears again is
//   merged into the first one, its lines following the first one's.
// Writing produces CR LF line ends. A value is quoted when it would otherwise not read
// back the same (blanks at either end, or enclosing quotes), and line breaks inside a
// value become blanks. A write whose section or key name would not read back the same
// (a key holding '=' or starting with ';', a name with a line break) changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class IniImage {
 public:
  IniImage() = default;
  explicit IniImage(std::string path) : path_(std::move(path)) {}

  // Reads the whole file named at construction. A missing file gives an empty image and
  // true; false only when the file exists but cannot be read.
  bool Load();
  // Replaces the image by the text of an INI file (used by Load and by the fuzz target).
  void Parse(std::string_view text);
  // Writes the image back to the file named at construction; false on failure.
  bool Save() const;
  std::string Text() const;
  const std::string& path() const { return path_; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  // Key names of a section in file order; the first of duplicate keys only.
  std::vector<std::string> ReadSection(std::string_view section) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Decimal (or 0x-prefixed hexadecimal) integer; def when missing or not a number.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // "0" is false, any other integer true; def when missing or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1"/"0"

  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

 private:
  struct Entry {
    std::string key;    // empty for a line that is not a key (comment, blank, junk)
    std::string value;  // as stored in the file: trimmed, enclosing quotes kept
    std::string line;   // the original line when it is not a key
  };
  struct Section {
    std::string name;
    std::string header;  // the "[name]" line as read; empty for a section added by a write
    std::vector<Entry> entries;
  };
  Section* Find(std::string_view section);
  const Section* Find(std::string_view section) const;
  static const Entry* FindKey(const Section& s, std::string_view key);
  Section& AddSection(std::string name, std::string header);
  static std::string IndexKey(std::string_view section);

  std::string path_;
  std::vector<std::string> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  // Position in sections_ by the name's IndexKey, so that files with thousands of
  // sections (a hand-grown pattern table) load in linear time.
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace platform
