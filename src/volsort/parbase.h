// The PAR reader family: the entry record and the common base. A reader maps a whole PAR
// file read-only, walks its structures once when it is opened and keeps one entry per
// protected file. Readers never write and never verify hashes; the bytes come from
// strangers, so every field is read through a bounds-checked view of the mapping.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "crclist/fmmstream.h"
#include "crclist/taglist.h"

namespace volsort {

// One protected file as a PAR file describes it.
struct TParFileInfo {
  std::string Name;  // code page 932
  std::string Hash;  // MD5 of the whole file: 32 upper-case hex digits, bytes in file order
  uint32_t SizeLow = 0;
  uint32_t SizeHigh = 0;
};

// The mapped bytes of a file. Every read states the offset and length it wants and gets
// nothing when they do not lie wholly inside; the checks are written so that no offset or
// length, however large, can wrap around.
class TByteView {
 public:
  TByteView() = default;
  TByteView(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}

  uint64_t Size() const { return size_; }
  // True when len bytes from offset lie inside.
  bool Holds(uint64_t offset, uint64_t len) const {
    return offset <= size_ && len <= size_ - offset;
  }
  // Little-endian 64-bit value at offset.
  std::optional<uint64_t> U64(uint64_t offset) const;
  // len bytes at offset; nullopt when they do not lie inside.
  std::optional<std::string_view> Bytes(uint64_t offset, uint64_t len) const;
  // True when the bytes at offset are exactly these.
  bool Matches(uint64_t offset, std::string_view bytes) const;

 private:
  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
};

class TPARBase {
 public:
  TPARBase();
  TPARBase(const TPARBase&) = delete;
  TPARBase& operator=(const TPARBase&) = delete;
  virtual ~TPARBase();

  // Maps the file and reads it. False for a missing file and for one that cannot be
  // opened or mapped (4 GiB or more included); true otherwise, whatever the bytes hold.
  bool Open(const std::string& path);
  // Releases the file handle, so that the file can be moved; the mapping and the entries
  // stay until the reader goes.
  void Close();

  int32_t GetCount() const;
  // False for an index outside 0 .. GetCount() - 1.
  bool GetItem(int32_t index, TParFileInfo& out) const;
  const std::string& GetParPath() const { return ParPath; }

 protected:
  // Reads the mapped file into the entries; called once by Open.
  virtual void Parse() = 0;
  // The whole mapped file (empty before Open and for an empty file).
  TByteView Mapped() const;
  // Appends an entry: the name, the 16 MD5 bytes and the 64-bit size of the file.
  void AddEntry(std::string name, std::string_view md5, uint64_t size);

 private:
  std::string ParPath;
  // Pointers to TParFileInfo records, all with tag 0, in the order read; the reader owns
  // them and frees them when it goes.
  crclist::TTaggedList Entries;
  std::unique_ptr<crclist::TFileMappingMemoryStream> Stream;
};

}  // namespace volsort
