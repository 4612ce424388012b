/*
 * Reads CSV lists a line at a time, skipping lines that are empty or start with ';'; a line with
 * at least three fields whose size and CRC parse becomes one entry.
 */
#include "crclist/csv.h"

#include <vector>

namespace crclist {

bool TCSVFile::LoadFromFile(const std::string& path) {
  TCRCBase::LoadFromFile(path);
  return ReadListLines(path, [&](std::string_view line) {
    // Nothing is trimmed: a line that starts with a blank is data.
    if (line.empty() || line.front() == ';') return;
    std::vector<std::string> fields;
    SplitCSV(line, fields);
    if (fields.size() < 3) return;
    // Padding to five fields lets a line without a sub-folder or note read them as empty.
    fields.resize(std::max<std::size_t>(fields.size(), 5));
    const std::optional<int32_t> size = ParseListSize(RemoveSeparators(fields[1]));
    const std::optional<uint32_t> crc = ParseListCRC(fields[2]);
    if (!size || !crc) return;
    TFileInfo info;
    info.FileName = fields[0];
    info.Size = *size;
    info.CRC = *crc;
    if (!fields[3].empty()) info.SubDir = fields[3];
    info.Extra = fields[4];
    Add(&info);
  });
}

}  // namespace crclist
