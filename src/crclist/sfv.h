// SFV lists: a file name and its CRC-32 in hexadecimal per line; ";" starts a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "crclist/basecrc.h"

namespace crclist {

class TSFVFile : public TCRCBase {
 public:
  std::string GetTypeName() override { return "SFV File"; }
  bool LoadFromFile(const std::string& path) override;
  // Remembers the path and reports failure: SFV lists are never written.
  bool SaveToFile(const std::string& path) override;
};

// Splits a line into tokens: blanks (0x01-0x20) and commas separate them, a token in
// double quotes may hold both (a doubled quote stands for one), and a comma at the very
// end adds an empty token. A quote that is never closed takes the rest of the line.
std::vector<std::string> SplitCommaText(std::string_view line);

}  // namespace crclist
