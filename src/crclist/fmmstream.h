// A memory stream whose memory is a mapped view of a whole file: reading, writing,
// seeking and sizing work as for any memory stream while the bytes live in the file.
// Readers (the CRC workers, the PAR readers) open it read-only and use Memory() directly.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "crclist/errors.h"
#include "platform/filemapping.h"

namespace crclist {

// A file mapping or view that could not be made.
class EFMappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EFMCreateError : public EFMappingError {
 public:
  EFMCreateError() : EFMappingError("Could not resize file-mapping object") {}
};

// Also raised for a file too large to map (4 GiB or more, or more than the free address
// space); readers treat the file as unreadable.
class EFMViewError : public EFMappingError {
 public:
  EFMViewError() : EFMappingError("Could not map view of file") {}
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// The memory stream: a block of Capacity() bytes at Memory(), of which the first Size()
// are the stream's content. Where the block comes from is the derived class's Realloc.
// Invariants: Memory() is null exactly when Capacity() is 0, and Size() <= Capacity().
// The position may lie before 0 or past the end; reads there yield nothing.
class TCustomMemoryStream {
 public:
  TCustomMemoryStream() = default;
  TCustomMemoryStream(const TCustomMemoryStream&) = delete;
  TCustomMemoryStream& operator=(const TCustomMemoryStream&) = delete;
  // Gives nothing back: a virtual Realloc cannot run from here, so the derived class
  // sets the capacity to 0 in its own destructor.
  virtual ~TCustomMemoryStream() = default;

  void* Memory() const { return FMemory; }
  uint32_t Size() const { return FSize; }
  uint32_t Capacity() const { return FCapacity; }
  int64_t Position() const { return FPosition; }

  // Moves the position without bounds and returns it.
  int64_t Seek(int64_t offset, TSeekOrigin origin);
  // Copies up to count bytes from the position; returns the number copied.
  uint32_t Read(void* buffer, uint32_t count);
  // Copies count bytes to the position, growing the size (and the capacity, through
  // Realloc) when they reach past the end; returns count, or 0 when the position is
  // before 0 or the end would pass 4 GiB.
  virtual uint32_t Write(const void* buffer, uint32_t count);
  // Reallocates to exactly n bytes; a position past the new end moves to the end.
  void SetSize(uint32_t n);
  // Capacity, size and position 0.
  void Clear();

 protected:
  // The reallocation step: returns a block of new_capacity bytes holding the first
  // bytes of the current one, or null for 0. It may change new_capacity. When it throws,
  // the stream keeps its old state unless the step reported otherwise through
  // AdoptMemory.
  virtual void* Realloc(uint32_t& new_capacity) = 0;
  void SetCapacity(uint32_t n);
  // For a Realloc that failed after giving up the old block: the stream now holds
  // `memory` of `capacity` bytes (null and 0 for none); a larger size shrinks to fit.
  void AdoptMemory(void* memory, uint32_t capacity);

 private:
  void* FMemory = nullptr;
  uint32_t FSize = 0;
  uint32_t FCapacity = 0;
  int64_t FPosition = 0;
};

// The stream over a mapped file. Capacity always equals the number of bytes mapped; the
// whole of it is one view from offset 0.
//
// Sharing: every mode opens the file without sharing (the mode's bits 4-7 may ask for
// read or write sharing), so on Windows no other program can open the file while the
// stream holds its handle. POSIX has no mandatory exclusion; there the sharing bits are
// ignored and other openers succeed.
class TFileMappingMemoryStream : public TCustomMemoryStream {
 public:
  static constexpr uint16_t kOpenRead = 0;
  static constexpr uint16_t kOpenWrite = 1;
  static constexpr uint16_t kOpenReadWrite = 2;
  static constexpr uint16_t kCreate = 0xFFFF;  // stored as kOpenReadWrite

  // An empty file name gives a stream with no file (it cannot grow); otherwise Open.
  TFileMappingMemoryStream(const std::string& file_name, uint16_t mode);
  ~TFileMappingMemoryStream() override;

  // Opens (or in kCreate mode creates, truncating) the file and maps all of it; Size()
  // is then the file's size. Raises EFOpenError / EFCreateError (message: the file name)
  // or EFMViewError for a file of 4 GiB or more; a failed Open leaves no file and
  // nothing mapped. Paths are code page 932.
  void Open(const std::string& file_name, uint16_t mode);
  // Releases the file handle (so that others may open, move or delete the file) and
  // keeps the view: Memory() stays readable. A created stream reopens its file by name
  // when it must be remapped; any other needs its handle to grow.
  void Close();

  // A read-only view cannot take bytes: writing in kOpenRead mode writes nothing.
  uint32_t Write(const void* buffer, uint32_t count) override;

  uint16_t GetMode() const { return Mode; }
  // The name of a file this stream created, else "".
  const std::string& GetStreamFileName() const { return StreamFileName; }

 protected:
  // Remaps the file at n bytes (growing it in a write mode). On failure the old size is
  // mapped again before EFMCreateError / EFMViewError propagates.
  void* Realloc(uint32_t& new_capacity) override;

 private:
  using OsHandle = platform::OsHandle;
  static constexpr OsHandle kNoHandle = platform::kNoHandle;

  // Acquires FileHandle for the existing file in Mode; EFOpenError on failure. A write
  // view needs read access as well, so every mode but kOpenRead opens the file for
  // reading and writing.
  void OpenHandle(const std::string& file_name);
  // A new mapping and view of n bytes; raises EFMCreateError / EFMViewError holding
  // nothing new.
  void* Map(uint32_t n);
  // Unmaps the view (Memory(), Capacity()) and closes the mapping.
  void Unmap() noexcept;

  bool Writable() const { return (Mode & 3) != kOpenRead; }

  uint16_t Mode = 0;
  OsHandle FileHandle = kNoHandle;
  OsHandle MappingHandle = kNoHandle;
  std::string StreamFileName;
};

}  // namespace crclist
