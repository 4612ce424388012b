#include "crclist/sfv.h"

#include "platform/text.h"

namespace crclist {

namespace {

// A NUL byte is part of a name here, not a blank.
bool IsBlank(char c) {
  return c != '\0' && platform::IsBlank(c);
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view s) {
  std::vector<std::string> tokens;
  std::size_t p = 0;
  auto skip_blanks = [&] {
    while (p < s.size() && IsBlank(s[p])) ++p;
  };
  skip_blanks();
  while (p < s.size()) {
    std::string token;
    if (s[p] == '"') {
      // Neither '"' nor ',' nor a blank is ever the second byte of a double-byte
      // character, so a byte-wise scan splits no character.
      ++p;
      while (p < s.size()) {
        if (s[p] == '"') {
          if (p + 1 < s.size() && s[p + 1] == '"') {
            token += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        token += s[p++];
      }
    } else {
      const std::size_t start = p;
      while (p < s.size() && !IsBlank(s[p]) && s[p] != ',') ++p;
      token.assign(s.substr(start, p - start));
    }
    tokens.push_back(std::move(token));
    skip_blanks();
    if (p < s.size() && s[p] == ',') {
      if (p + 1 == s.size()) tokens.emplace_back();
      ++p;
      skip_blanks();
    }
  }
  return tokens;
}

bool TSFVFile::LoadFromFile(const std::string& path) {
  TCRCBase::LoadFromFile(path);
  return ReadListLines(path, [&](std::string_view line) {
    if (line.empty() || line.front() == ';') return;
    const std::vector<std::string> tokens = SplitCommaText(line);
    if (tokens.size() < 2) return;
    const std::optional<uint32_t> crc = ParseListCRC(tokens[1]);
    if (!crc) return;
    TFileInfo info;
    info.FileName = tokens[0];
    info.CRC = *crc;
    Add(&info);
  });
}

bool TSFVFile::SaveToFile(const std::string& path) {
  TCRCBase::SaveToFile(path);
  return false;
}

}  // namespace crclist
