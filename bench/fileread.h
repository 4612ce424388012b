// The file side of filecrc_bench: a scratch file, and the plain ways of reading a whole
// file that the OS offers, against which TFileInfo's CRC of the same file is measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace filebench {

// A path for a scratch file in the OS's temporary folder (code page 932).
std::string ScratchFilePath();

// Reads every byte of `length` bytes at `data` and returns a value derived from them.
using TouchFn = uint64_t (*)(const uint8_t* data, std::size_t length);

// One plain way of reading the whole file at a path: read calls into a buffer (the data
// arrive there and nothing more is done with them), or a mapping whose every byte is
// read with touch. Returns the number of bytes read or the touch sum; 0 when the file
// cannot be read.
struct PlainRead {
  std::string name;
  bool by_calls;  // read calls into a buffer, not a mapping
  std::function<uint64_t(const std::string& path)> read;
};
std::vector<PlainRead> PlainReads(TouchFn touch);

}  // namespace filebench
