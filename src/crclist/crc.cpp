/*
 * Reads fixed-width ".crc" lists: MeasureCrcColumns turns the first rule line of dashes into five
 * column spans, and TCRCFile::LoadFromFile cuts each later line by those spans into name, size,
 * CRC and note until an empty line or a closing rule.
 */
#include "crclist/crc.h"

namespace crclist {

std::array<CrcColumn, 5> MeasureCrcColumns(std::string_view rule) {
  std::array<CrcColumn, 5> columns;
  std::size_t pos = 0;
  for (CrcColumn& column : columns) {
    column.Start = pos;
    while (pos < rule.size() && rule[pos] == '-') ++pos;
    // For the rule "----  ---", column 0 has Start 0 and Width 4, column 1 has Start 6 and Width
    // 3, and columns 2 to 4 all have Start 9 and Width 0.
    column.Width = pos - column.Start;
    while (pos < rule.size() && (rule[pos] == ' ' || rule[pos] == '\t')) ++pos;
  }
  return columns;
}

bool TCRCFile::LoadFromFile(const std::string& path) {
  TCRCBase::LoadFromFile(path);
  bool have_rule = false;
  bool ended = false;
  std::array<CrcColumn, 5> columns;
  return ReadListLines(path, [&](std::string_view line) {
    // Once the list has ended, every later line passed in is ignored.
    if (ended) return;
    if (!have_rule) {
      // Titles and headings above the rule line are not read.
      if (!line.empty() && line.front() == '-') {
        columns = MeasureCrcColumns(line);
        have_rule = true;
      }
      return;
    }
    // The list ends at the first empty line or at a closing rule.
    if (line.empty() || (columns[1].Start < line.size() && line[columns[1].Start] == '-')) {
      ended = true;
      return;
    }
    const std::optional<int32_t> size = ParseListSize(RemoveSeparators(columns[1].Of(line)));
    const std::optional<uint32_t> crc = ParseListCRC(columns[3].Of(line));
    if (!size || !crc) return;
    TFileInfo info;
    info.FileName = columns[0].Of(line);
    info.Size = *size;
    info.CRC = *crc;
    info.Extra = columns[4].Of(line);
    Add(&info);
  });
}

}  // namespace crclist
