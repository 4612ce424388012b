/*
 * Decides whether a file name is a CRC list of a kind that is switched on and, if so, which of the
 * two descriptions it gets.
 */
#include "dupvault/filetype.h"

#include "platform/path.h"
#include "platform/text.h"

namespace dupvault {

namespace {

// A marker found where a character starts: "_" (0x5F) can also be a second byte.
bool ContainsMarker(std::string_view name, std::string_view marker) {
  // Each search starts again one byte after the last hit, so a marker whose first find sits on a
  // trail byte can still match later in the name.
  for (std::size_t at = name.find(marker); at != std::string_view::npos;
       at = name.find(marker, at + 1))
    if (!platform::IsTrailByteAt(name, at)) return true;
  return false;
}

}  // namespace

std::optional<std::string> FileTypeDescription(std::string_view file_name,
                                               const DupvaultSettings& settings) {
  const std::string ext = platform::AnsiLowerCase(platform::ExtractFileExt(file_name));
  if (ext.empty()) return std::nullopt;
  const bool list_file =
      (settings.CRCFile && ext == ".crc") || (settings.CSVFile && ext == ".csv") ||
      (settings.SFVFile && ext == ".sfv") || (settings.ECSVFile && ext == ".ecsv");
  if (!list_file) return std::nullopt;
  // Markers are looked for in the whole lower-cased name, so "Set_Missing.SFV" gets the request
  // description.
  if (settings.SplitRequestFile) {
    const std::string name = platform::AnsiLowerCase(file_name);
    for (const std::string_view marker : {"_needed", "_miss_wrong", "_missing"})
      if (ContainsMarker(name, marker)) return settings.RequestFileDesc;
  }
  return settings.FileDesc;
}

}  // namespace dupvault
