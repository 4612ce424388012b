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
// A file that starts with a byte order mark is Unicode, as the profile functions read it:
// UTF-16 (either byte order) or UTF-8. The image holds code page 932 text all the same, and
// writes the file back in the encoding and with the mark it was read in. A line holding a
// character that code page 932 lacks (it reads as '?') is written back as the file spelled
// it for as long as the image leaves it unchanged.
// Writing produces CR LF line ends. A value is quoted when it would otherwise not read
// back the same (blanks at either end, or enclosing quotes), and line breaks inside a
// value become blanks. A write whose section or key name would not read back the same
// (a key holding '=' or starting with ';', a name with a line break) changes nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class IniImage {
 public:
  // How the file stores its text; the Unicode ones start with their byte order mark.
  enum class Encoding { Cp932, Utf8, Utf16Le, Utf16Be };

  IniImage() = default;
  explicit IniImage(std::string path) : path_(std::move(path)) {}

  // Reads the whole file named at construction. A missing file gives an empty image and
  // true; false only when the file exists but cannot be read.
  bool Load();
  // Replaces the image by the code page 932 text of an INI file.
  void Parse(std::string_view text);
  // Replaces the image by the bytes of an INI file as stored, in the encoding its byte
  // order mark names (code page 932 without one); used by Load and by the fuzz target.
  void ParseFile(std::string_view bytes);
  // Writes the image back to the file named at construction; false on failure, and when
  // FileBytes refuses.
  bool Save() const;
  // The bytes Save writes: the text in the encoding the file was read in, after its byte
  // order mark. nullopt when a line changed or added since would not survive the trip into a
  // Unicode file (code page 932 bytes with no Unicode form, such as a lone lead byte): the
  // file is never written with a character other than the one the image holds.
  std::optional<std::string> FileBytes() const;
  // The image as code page 932 text, whatever the file's encoding.
  std::string Text() const;
  const std::string& path() const { return path_; }
  // The encoding of the file last read (code page 932 for a missing file and after Parse).
  Encoding encoding() const { return encoding_; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  // Key names of a section in file order; the first of duplicate keys only.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // False when a key line of the section lost a character on its way from a Unicode file
  // into code page 932: what ReadString gives is then not what the file says.
  bool ReadsExactly(std::string_view section) const;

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
    // The line's bytes in the file's encoding when code page 932 could not hold one of its
    // characters, else empty; a write that changes the line drops it.
    std::string original;
  };
  struct Section {
    std::string name;
    std::string header;           // the "[name]" line as read; empty for a section added by a write
    std::string header_original;  // as Entry::original, for the header line
    std::vector<Entry> entries;
  };
  void Clear(Encoding encoding);
  // Adds one line as read; current is the section it belongs to (npos: the preamble).
  void AddLine(std::string_view line, std::string original, std::size_t& current);
  // Calls emit(key, rest, original) for every line that is written, in order: a key line
  // is key, '=' and rest (its stored value); any other line is rest alone, key empty.
  template <typename Emit>
  void ForEachLine(Emit emit) const;
  Section* Find(std::string_view section);
  const Section* Find(std::string_view section) const;
  static const Entry* FindKey(const Section& s, std::string_view key);
  Section& AddSection(std::string name, std::string header);
  static std::string IndexKey(std::string_view section);

  std::string path_;
  Encoding encoding_ = Encoding::Cp932;
  std::vector<Entry> preamble_;  // lines before the first section, none of them a key
  std::vector<Section> sections_;
  // Position in sections_ by the name's IndexKey, so that files with thousands of
  // sections (a hand-grown pattern table) load in linear time.
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace platform
