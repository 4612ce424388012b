#include "kessel/filechecksum.h"

#include "crclist/crc32.h"
#include "crclist/fmmstream.h"
#include "platform/fs.h"

namespace kessel {
namespace {

// Files up to this size are read rather than mapped.
constexpr std::size_t kLargestReadFile = 256 * 1024;

std::optional<FileChecksum> ChecksumInPieces(const std::string& path) {
  FileChecksum sum;
  const bool read = platform::ReadFileChunks(path, [&](const char* data, std::size_t size) {
    sum.CRC = crclist::Crc32Update(sum.CRC, data, size);
    sum.Length += size;
  });
  if (!read) return std::nullopt;
  return sum;
}

}  // namespace

std::optional<FileChecksum> ChecksumFile(const std::string& path) {
  // Small files are read: mapping one costs more than its bytes.
  thread_local std::string content;
  switch (platform::ReadSmallFile(path, kLargestReadFile, content)) {
    case platform::SmallFileRead::Read:
      return FileChecksum{content.size(), crclist::CalcCRC32(content.data(), content.size())};
    case platform::SmallFileRead::Failed:
      return std::nullopt;
    case platform::SmallFileRead::TooLarge:
      break;
  }
  try {
    // The mapped stream opens the file without sharing, so a file another program is
    // writing is refused here rather than checksummed half written.
    crclist::TFileMappingMemoryStream stream(path, crclist::TFileMappingMemoryStream::kOpenRead);
    FileChecksum sum;
    sum.Length = stream.Size();
    sum.CRC = crclist::CalcCRC32(stream.Memory(), stream.Size());
    return sum;
  } catch (const crclist::EFMappingError&) {
    // Opened, but too large for one view (4 GiB or more, or more than the free address
    // space): the same CRC-32, read in pieces.
    return ChecksumInPieces(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace kessel
