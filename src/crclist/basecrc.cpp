/*
 * Holds the entries of a CRC list and reads list files. TFileInfo is made from a list line or by
 * reading a file on disk for its CRC-32 and size. TCRCBase keeps heap copies in a tagged list
 * whose tag is the CRC; Add and Assign make the copies, Delete and Clear free them. The base
 * LoadFromFile and SaveToFile only record the path, while ReadListLines and the two field parsers
 * serve the format readers.
 */
#include "crclist/basecrc.h"

#include <charconv>

#include "crclist/crc32.h"
#include "crclist/errors.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

namespace crclist {

std::string CurrentSubDir() {
  return std::string(".") + platform::PathDelim;
}

TFileInfo::TFileInfo(const std::string& full_path)
    : FileName(platform::ExtractFileName(full_path)), Size(0), SubDir() {
  uint32_t crc = 0;
  uint64_t length = 0;
  // crc starts at 0 and is updated chunk by chunk, so it never needs the whole content in memory.
  const bool read = platform::ReadFileChunks(full_path, [&](const char* data, std::size_t n) {
    crc = Crc32Update(crc, data, n);
    length += n;
  });
  // On failure Size and CRC keep their start values, and the exception leaves the half-made entry
  // unused.
  if (!read) throw EFOpenError(full_path);
  Size = static_cast<int32_t>(static_cast<uint32_t>(length));
  CRC = crc;
}

TCRCBase::~TCRCBase() {
  TCRCBase::Clear();
}

// No doubled-quote escape exists. "a,b",c gives a,b and c: the closing quote and the comma after
// it are skipped. x,,y gives x, an empty field and y; a trailing comma adds no empty field.
void TCRCBase::SplitCSV(std::string_view s, std::vector<std::string>& fields) {
  while (!s.empty()) {
    const bool quoted = s.front() == '"';
    const char delimiter = quoted ? '"' : ',';
    const std::size_t start = quoted ? 1 : 0;
    std::size_t end = s.find(delimiter, start);
    if (end == std::string_view::npos) end = s.size();
    fields.emplace_back(s.substr(start, end - start));
    // A quoted field takes its closing quote and the one character after it along.
    const std::size_t consumed = end + (quoted ? 2 : 1);
    // The clamp covers an unclosed quote and a closing quote at the very end.
    s.remove_prefix(std::min(consumed, s.size()));
  }
}

TFileInfo* TCRCBase::Item(int index) {
  return GetItem(index);
}

std::string TCRCBase::GetTypeName() {
  throw ENotImplemented();
}

std::string TCRCBase::GetFileName() {
  return ListFileName;
}

int TCRCBase::GetCount() {
  return static_cast<int>(Items.GetCount());
}

TFileInfo* TCRCBase::GetItem(int index) {
  return static_cast<TFileInfo*>(Items.Get(index));
}

bool TCRCBase::Add(const TFileInfo* info) {
  if (info == nullptr) return false;
  // The unique_ptr frees the copy should Items.Add throw; once the list holds the pointer,
  // ownership passes to it.
  auto copy = std::make_unique<TFileInfo>(*info);
  Items.Add(static_cast<int32_t>(copy->CRC), copy.get());
  copy.release();
  return true;
}

bool TCRCBase::Delete(const std::string& name) {
  const int index = IndexOf(name);
  if (index < 0) return false;
  // The entry is freed before its slot is removed, while GetItem can still reach it.
  delete GetItem(index);
  Items.Delete(index);
  return true;
}

void TCRCBase::Clear() {
  // Items holds raw pointers, so each entry is deleted before the slots go.
  for (uint32_t i = 0; i < Items.GetCount(); ++i) delete static_cast<TFileInfo*>(Items.Get(i));
  Items.Clear();
}

int TCRCBase::IndexOf(const std::string& name) {
  // Linear search; the first case-insensitive match wins.
  for (int i = 0; i < GetCount(); ++i)
    if (platform::AnsiSameText(GetItem(i)->FileName, name)) return i;
  return -1;
}

int TCRCBase::IndexOfCRC(uint32_t crc) {
  return Items.IndexOfTag(static_cast<int32_t>(crc), 0);
}

bool TCRCBase::LoadFromFile(const std::string& path) {
  // Cleared first, so the reader's appends start from an empty list.
  TCRCBase::Clear();
  ListFileName = path;
  return true;
}

bool TCRCBase::SaveToFile(const std::string& path) {
  ListFileName = path;
  return true;
}

void TCRCBase::Assign(TCRCBase& other) {
  ListFileName = other.ListFileName;
  for (uint32_t i = 0; i < other.Items.GetCount(); ++i) {
    auto copy = std::make_unique<TFileInfo>(*static_cast<TFileInfo*>(other.Items.Get(i)));
    Items.Add(other.Items.GetTag(i), copy.get());
    copy.release();
  }
}

// "1,234,567" gives "1234567"; a decimal point is removed too.
std::string TCRCBase::RemoveSeparators(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ',' && c != '.') out += c;
  return out;
}

bool TCRCBase::ReadListLines(const std::string& path,
                             const std::function<void(std::string_view)>& parse_line) {
  // A folder of that name exists but is no readable list.
  if (!platform::FileExists(path) && !platform::DirectoryExists(path)) return true;
  const std::optional<std::string> data = platform::ReadWholeFile(path);
  if (!data) return false;
  std::string_view text(*data);
  // Anything after the first NUL is ignored.
  text = text.substr(0, text.find('\0'));
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    parse_line(text.substr(0, end));
    std::size_t next = end;
    // CR LF is one break; "a\r\n\r\nb" yields "a", "" and "b", and a final break adds no empty
    // line.
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    text.remove_prefix(next);
  }
  return true;
}

std::optional<uint32_t> ParseListCRC(std::string_view text) {
  while (!text.empty() && text.front() == '0' && text.size() > 1) text.remove_prefix(1);
  // Checking the length first keeps from_chars within 32 bits; a sign or "0x" fails in from_chars.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseListSize(std::string_view text) {
  // Blanks and control bytes are skipped, but a NUL stops the skip and then fails the parse.
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20 && text.front() != 0)
    text.remove_prefix(1);
  const char* const last = text.data() + text.size();
  if (!text.empty() && text.front() == '-') {
    // No file is that size: a negative value is a marker (-1, unknown) and is kept only
    // when it is one a record can hold.
    int32_t value = 0;
    // "-1" gives -1; "-3000000000" is out of int32_t range and gives nullopt.
    const auto [end, ec] = std::from_chars(text.data(), last, value, 10);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
  }
  // A plus sign must stand right before a digit.
  if (!text.empty() && text.front() == '+') {
    // from_chars takes no plus sign, so it is removed here; "+ 5" fails.
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  // Images of DVDs and larger are listed with their full size; the record of such a file
  // keeps the low 32 bits, and so must the list entry, or the entry could never match.
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), last, value, 10);
  // Trailing blanks fail here, and values beyond 2^64 - 1 overflow. "4294967297" gives 1.
  if (ec != std::errc() || end != last) return std::nullopt;
  return RecordSize(value);
}

}  // namespace crclist
