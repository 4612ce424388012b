// File mappings as the mapped memory stream uses them: open or create a file, map a view
// of its first bytes for reading or writing, let the mapping grow the file. Handles are
// opaque to the portable code: a HANDLE on win32, a descriptor on POSIX.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using OsHandle = std::intptr_t;
inline constexpr OsHandle kNoHandle = -1;

// What others may do with a file while it is open (Windows only; POSIX has no mandatory
// exclusion, so other openers always succeed there).
enum class FileSharing { None, Read, Write, ReadWrite };

// Opens an existing regular file, for reading only or for reading and writing (a write
// view needs both). kNoHandle on failure. Paths are code page 932.
OsHandle OpenMappableFile(const std::string& path, bool writable, FileSharing sharing);
// Creates the file (truncating one that exists) for reading and writing, sharing nothing.
OsHandle CreateMappableFile(const std::string& path);
// The file's full size; false when it cannot be asked.
bool MappableFileSize(OsHandle file, uint64_t& size);
// A mapping of the file's first n bytes. A read-only mapping of more bytes than the file
// has fails; a writable one grows the file to n bytes and never shrinks it. The mapping
// stays valid after the file handle is closed.
OsHandle CreateMapping(OsHandle file, uint32_t n, bool writable);
// A view of the mapping's first n bytes, or null.
void* MapFileView(OsHandle mapping, uint32_t n, bool writable);
void UnmapFileView(void* view, uint32_t n) noexcept;
void CloseOsHandle(OsHandle handle) noexcept;

}  // namespace platform
