// Loads a CRC list file with the reader its extension names.
#pragma once

#include <memory>
#include <string>

#include "crclist/basecrc.h"
#include "crclist/util.h"

namespace crclist {

class TCRCFileLoader : public TCRCUtilBase {
 public:
  TCRCFileLoader() { SetState(0); }

  // Picks the reader by extension (".sfv", ".csv", ".crc", letter case ignored) and loads
  // the file with it. False for any other extension, without touching the disk, and when
  // the reader fails; the previous list is gone either way.
  bool Load(const std::string& path);
  // The list last loaded, owned by the loader; null after a failed Load.
  TCRCBase* GetList() { return List.get(); }
  // The filter of the open-file dialogs.
  static std::string GetFilter();

 private:
  std::unique_ptr<TCRCBase> List;
};

}  // namespace crclist
