// ".crc" lists: fixed-width text tables whose columns are measured from a rule line of
// dashes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "crclist/basecrc.h"

namespace crclist {

class TCRCFile : public TCRCBase {
 public:
  std::string GetTypeName() override { return "CRC File"; }
  bool LoadFromFile(const std::string& path) override;
};

// A column of a ".crc" table: 0-based start and width in bytes.
struct CrcColumn {
  std::size_t Start = 0;
  std::size_t Width = 0;
  std::string_view Of(std::string_view line) const {
    return Start >= line.size() ? std::string_view() : line.substr(Start, Width);
  }
};

// The five columns a rule line defines: each a run of "-" followed by blanks (space or
// tab); a column the rule does not reach has width 0.
std::array<CrcColumn, 5> MeasureCrcColumns(std::string_view rule);

}  // namespace crclist
