// CSV lists: name, size, CRC-32 and optionally a sub-folder and a note per line.
#pragma once

#include <string>

#include "crclist/basecrc.h"

namespace crclist {

class TCSVFile : public TCRCBase {
 public:
  std::string GetTypeName() override { return "CSV File"; }
  bool LoadFromFile(const std::string& path) override;
};

}  // namespace crclist
