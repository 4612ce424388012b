// The CRC-32 of a whole file, as the builder, the search in given files and the move
// compute it: over a read-only mapped view of the file, or in pieces when the file is
// too large to map at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kessel {

struct FileChecksum {
  uint64_t Length = 0;  // the file's full length
  uint32_t CRC = 0;
};

// nullopt when the file cannot be opened (missing, locked by another program, a folder)
// or read.
std::optional<FileChecksum> ChecksumFile(const std::string& path);

// Sizes are stored in 32 bits: files this long or longer cannot be cached.
inline constexpr uint64_t kLargestCachedFile = 0xFFFFFFFFull;

}  // namespace kessel
