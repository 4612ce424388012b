// One listed or found file, and the in-memory CRC list that the SFV, CSV and CRC readers
// fill.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crclist/taglist.h"

namespace crclist {

// The sub-folder of an entry that lies in its collection folder itself: ".\".
std::string CurrentSubDir();

struct TFileInfo {
  std::string FileName;                  // as listed, no folder
  int32_t Size = -1;                     // bytes; -1 when unknown (SFV lists carry no size)
  uint32_t CRC = 0;                      // CRC-32 of the whole content
  std::string Extra;                     // the fifth column of CSV and CRC lists, carried along
  std::string SubDir = CurrentSubDir();  // relative to the collection folder

  TFileInfo() = default;
  TFileInfo(const TFileInfo&) = default;
  TFileInfo& operator=(const TFileInfo&) = default;
  // From a file on disk: its name, the low 32 bits of its length and the CRC-32 of its
  // content, with empty Extra and SubDir. The content is read in pieces, so a file
  // larger than memory still gets the CRC of all its bytes. Throws EFOpenError (message:
  // the path) when the file cannot be opened or read.
  explicit TFileInfo(const std::string& full_path);
};

class TCRCBase {
 public:
  TCRCBase() = default;
  TCRCBase(const TCRCBase&) = delete;
  TCRCBase& operator=(const TCRCBase&) = delete;
  virtual ~TCRCBase();

  // Splits one CSV line into fields appended to fields.
  virtual void SplitCSV(std::string_view line, std::vector<std::string>& fields);
  virtual TFileInfo* Item(int index);
  // "SFV File", "CSV File", "CRC File"; a plain list throws ENotImplemented.
  virtual std::string GetTypeName();
  virtual std::string GetFileName();
  virtual int GetCount();
  // The entry at index, still owned by the list; throws EListError "Get:Out of bounds".
  virtual TFileInfo* GetItem(int index);
  // Stores a copy at the end (tag = its CRC); false for none. The caller keeps its record.
  virtual bool Add(const TFileInfo* info);
  // Removes the first entry of that name (letter case ignored); false when there is none.
  virtual bool Delete(const std::string& name);
  virtual void Clear();
  virtual int IndexOf(const std::string& name);
  virtual int IndexOfCRC(uint32_t crc);
  // Empties the list and remembers the path; the readers then read the file.
  virtual bool LoadFromFile(const std::string& path);
  // Remembers the path; no list writes files.
  virtual bool SaveToFile(const std::string& path);

  // Appends copies of the other list's entries with their tags and takes its file name;
  // existing entries stay.
  void Assign(TCRCBase& other);
  // Removes every "," and "." (thousands separators of size columns).
  static std::string RemoveSeparators(std::string_view text);

 protected:
  // The reading contract shared by the readers: a missing file is an empty list; the
  // lines of an existing file (ending at CR, LF or CR LF, the text ending at a NUL) go to
  // parse_line one by one. False only when the file cannot be read.
  static bool ReadListLines(const std::string& path,
                            const std::function<void(std::string_view line)>& parse_line);

  TTaggedList Items;  // tag = CRC, pointer = a TFileInfo owned by this list
  std::string ListFileName;
};

// The size a record keeps of a length in bytes: its low 32 bits read as a signed number.
// Records hold the sizes of files on disk and from the host in this form and databases
// store it, so lists, records and databases compare sizes alike: a 3,000,000,000 byte
// file is kept as -1294967296, a 4,700,000,000 byte one as 405032704.
constexpr int32_t RecordSize(uint64_t length) {
  return static_cast<int32_t>(static_cast<uint32_t>(length));
}

// Field readers shared by the list formats; nullopt when the text does not parse.
// A CRC-32 in hexadecimal: at most eight significant digits, either letter case, no blanks.
std::optional<uint32_t> ParseListCRC(std::string_view text);
// A size in decimal with its separators removed: leading blanks and a sign allowed,
// trailing blanks and other characters not. A size up to 2^64 - 1 comes back as
// RecordSize keeps it, so a list entry for a file of 2 GiB or more matches the file's
// record; a negative size (-1: unknown) must fit in 32 bits as it stands.
std::optional<int32_t> ParseListSize(std::string_view text);

}  // namespace crclist
