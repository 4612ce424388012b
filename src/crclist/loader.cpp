/*
 * Picks a list reader from the file's extension, loads the file with it, and keeps that reader as
 * the loader's list only when loading succeeds. GetFilter gives the dialog filter for the same
 * three extensions.
 */
#include "crclist/loader.h"

#include "crclist/crc.h"
#include "crclist/csv.h"
#include "crclist/sfv.h"
#include "platform/path.h"
#include "platform/text.h"

namespace crclist {

bool TCRCFileLoader::Load(const std::string& path) {
  // Dropped before anything else, so that an unknown extension or a failed read leaves GetList()
  // returning null.
  List.reset();
  const std::string ext = platform::ExtractFileExt(path);
  std::unique_ptr<TCRCBase> reader;
  if (platform::SameText(ext, ".sfv"))
    reader = std::make_unique<TSFVFile>();
  else if (platform::SameText(ext, ".csv"))
    reader = std::make_unique<TCSVFile>();
  else if (platform::SameText(ext, ".crc"))
    reader = std::make_unique<TCRCFile>();
  else
    return false;
  if (!reader->LoadFromFile(path)) return false;
  List = std::move(reader);
  return true;
}

std::string TCRCFileLoader::GetFilter() {
  // Each filter is a description and a pattern list joined by '|'; the first entry offers all
  // three list types at once.
  return "Supported All Files|*.sfv;*.csv;*.crc|SFV File|*.sfv|CSV File|*.csv|CRC File|*.crc|"
         "All File|*.*";
}

}  // namespace crclist
