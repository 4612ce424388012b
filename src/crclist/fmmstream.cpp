// The memory stream and the mapped stream's reallocation; the OS calls are in
// fmmstream_<backend>.cpp.
#include "crclist/fmmstream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace crclist {
namespace {

// Bits 4-7 of the mode choose what others may do while the file is open; the values
// that name no sharing (0 and 1) and undefined ones share nothing.
platform::FileSharing Sharing(uint16_t mode) {
  switch ((mode >> 4) & 0xF) {
    case 2:
      return platform::FileSharing::Read;
    case 3:
      return platform::FileSharing::Write;
    case 4:
      return platform::FileSharing::ReadWrite;
    default:
      return platform::FileSharing::None;
  }
}

}  // namespace

// --- TCustomMemoryStream ---

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning:
      FPosition = offset;
      break;
    case TSeekOrigin::soCurrent:
      FPosition += offset;
      break;
    case TSeekOrigin::soEnd:
      FPosition = int64_t{FSize} + offset;
      break;
  }
  return FPosition;
}

uint32_t TCustomMemoryStream::Read(void* buffer, uint32_t count) {
  if (FPosition < 0 || FPosition >= FSize) return 0;
  const uint32_t n = std::min(count, FSize - static_cast<uint32_t>(FPosition));
  std::memcpy(buffer, static_cast<const char*>(FMemory) + FPosition, n);
  FPosition += n;
  return n;
}

uint32_t TCustomMemoryStream::Write(const void* buffer, uint32_t count) {
  // Written so that no sum can overflow, whatever Seek left in the position.
  constexpr int64_t kLargest = std::numeric_limits<uint32_t>::max();
  if (FPosition < 0 || FPosition > kLargest - count) return 0;
  const int64_t end = FPosition + count;
  if (end > FSize) {
    if (end > FCapacity) SetCapacity(static_cast<uint32_t>(end));
    FSize = static_cast<uint32_t>(end);
  }
  if (count > 0) std::memcpy(static_cast<char*>(FMemory) + FPosition, buffer, count);
  FPosition = end;
  return count;
}

void TCustomMemoryStream::SetSize(uint32_t n) {
  const int64_t old_position = FPosition;
  SetCapacity(n);
  FSize = n;
  if (old_position > n) FPosition = n;
}

void TCustomMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TCustomMemoryStream::SetCapacity(uint32_t n) {
  FMemory = Realloc(n);
  FCapacity = n;
}

void TCustomMemoryStream::AdoptMemory(void* memory, uint32_t capacity) {
  FMemory = memory;
  FCapacity = capacity;
  FSize = std::min(FSize, capacity);
}

// --- TFileMappingMemoryStream ---

TFileMappingMemoryStream::TFileMappingMemoryStream(const std::string& file_name, uint16_t mode) {
  // Open cleans up after itself, so a throwing constructor leaves nothing held.
  if (!file_name.empty()) Open(file_name, mode);
}

TFileMappingMemoryStream::~TFileMappingMemoryStream() {
  // Capacity 0 only unmaps, which cannot fail; the handle goes last.
  Clear();
  Close();
}

void TFileMappingMemoryStream::Open(const std::string& file_name, uint16_t mode) {
  // A stream reopened on another file must not keep the old view: a file of the same
  // size would otherwise be "mapped" by the old file's memory.
  Clear();
  Close();
  StreamFileName.clear();
  try {
    if (mode == kCreate) {
      Mode = kOpenReadWrite;
      StreamFileName = file_name;
      FileHandle = platform::CreateMappableFile(file_name);
      if (FileHandle == kNoHandle) throw EFCreateError(file_name);
    } else {
      Mode = mode;
      OpenHandle(file_name);
    }
    uint64_t size = 0;
    if (!platform::MappableFileSize(FileHandle, size)) throw EFOpenError(file_name);
    // Sizes are 32-bit. Taking the low 32 bits of a larger file would map only its start
    // and give the CRC of a different file; such a file cannot be mapped whole by a
    // 32-bit process anyway, so it is refused as too large to map.
    if (size > std::numeric_limits<uint32_t>::max()) throw EFMViewError();
    SetSize(static_cast<uint32_t>(size));
  } catch (...) {
    Clear();
    Close();
    StreamFileName.clear();
    throw;
  }
}

void TFileMappingMemoryStream::Close() {
  if (FileHandle != kNoHandle) platform::CloseOsHandle(FileHandle);
  FileHandle = kNoHandle;
}

uint32_t TFileMappingMemoryStream::Write(const void* buffer, uint32_t count) {
  if (!Writable()) return 0;
  return TCustomMemoryStream::Write(buffer, count);
}

void TFileMappingMemoryStream::OpenHandle(const std::string& file_name) {
  // Access comes from the low two bits; 3 names no access.
  if ((Mode & 3) != 3)
    FileHandle = platform::OpenMappableFile(file_name, Writable(), Sharing(Mode));
  if (FileHandle == kNoHandle) throw EFOpenError(file_name);
}

void* TFileMappingMemoryStream::Realloc(uint32_t& new_capacity) {
  const uint32_t n = new_capacity;
  const uint32_t old_capacity = Capacity();
  if (n == old_capacity) return Memory();
  // The old view goes before the file is reopened: a mapping still open on the file can
  // make the unshared reopen fail.
  Unmap();
  if (n == 0) return nullptr;
  try {
    if (FileHandle == kNoHandle) OpenHandle(StreamFileName);
    return Map(n);
  } catch (const EFMappingError&) {
    // Keep the stream consistent with its old size: map that again, or nothing.
    void* restored = nullptr;
    uint32_t restored_capacity = 0;
    if (old_capacity != 0) {
      try {
        restored = Map(old_capacity);
        restored_capacity = old_capacity;
      } catch (const EFMappingError&) {
      }
    }
    AdoptMemory(restored, restored_capacity);
    throw;
  } catch (...) {
    // The file could not be reopened: there is nothing to map the old size from.
    AdoptMemory(nullptr, 0);
    throw;
  }
}

void* TFileMappingMemoryStream::Map(uint32_t n) {
  const OsHandle mapping = platform::CreateMapping(FileHandle, n, Writable());
  if (mapping == kNoHandle) throw EFMCreateError();
  void* view = platform::MapFileView(mapping, n, Writable());
  if (!view) {
    platform::CloseOsHandle(mapping);
    throw EFMViewError();
  }
  MappingHandle = mapping;
  return view;
}

void TFileMappingMemoryStream::Unmap() noexcept {
  if (Memory()) platform::UnmapFileView(Memory(), Capacity());
  if (MappingHandle != kNoHandle) platform::CloseOsHandle(MappingHandle);
  MappingHandle = kNoHandle;
}

}  // namespace crclist
