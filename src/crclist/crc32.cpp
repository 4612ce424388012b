// The table implementations and the choice among all implementations. The carry-less
// multiplication paths are in crc32_clmul.cpp.
#include "crclist/crc32.h"

#include <algorithm>
#include <limits>

namespace crclist::crc32_detail {
namespace {

using Slices = std::array<std::array<uint32_t, 256>, 16>;

// kSlices[k][b]: the register contribution of byte b followed by k zero bytes, so that
// 16 bytes are folded into the register with 16 independent lookups.
constexpr Slices MakeSlices() {
  Slices s{};
  s[0] = kTable;
  for (int k = 1; k < 16; ++k)
    for (int b = 0; b < 256; ++b) s[k][b] = (s[k - 1][b] >> 8) ^ kTable[s[k - 1][b] & 0xFF];
  return s;
}
constexpr Slices kSlices = MakeSlices();

// Little-endian whatever the host; compilers turn this into one load on x86.
inline uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Register in, register out: no inversions.
inline uint32_t TableSteps(uint32_t c, const uint8_t* p, std::size_t n) {
  for (; n != 0; --n) c = kTable[(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

}  // namespace

uint32_t UpdateTable(uint32_t crc, const void* data, std::size_t length) {
  return ~TableSteps(~crc, static_cast<const uint8_t*>(data), length);
}

uint32_t UpdateSlice16(uint32_t crc, const void* data, std::size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t c = ~crc;
  for (; length >= 16; length -= 16, p += 16) {
    const uint32_t a = c ^ Load32(p), b = Load32(p + 4), d = Load32(p + 8), e = Load32(p + 12);
    c = kSlices[15][a & 0xFF] ^ kSlices[14][(a >> 8) & 0xFF] ^ kSlices[13][(a >> 16) & 0xFF] ^
        kSlices[12][a >> 24] ^ kSlices[11][b & 0xFF] ^ kSlices[10][(b >> 8) & 0xFF] ^
        kSlices[9][(b >> 16) & 0xFF] ^ kSlices[8][b >> 24] ^ kSlices[7][d & 0xFF] ^
        kSlices[6][(d >> 8) & 0xFF] ^ kSlices[5][(d >> 16) & 0xFF] ^ kSlices[4][d >> 24] ^
        kSlices[3][e & 0xFF] ^ kSlices[2][(e >> 8) & 0xFF] ^ kSlices[1][(e >> 16) & 0xFF] ^
        kSlices[0][e >> 24];
  }
  return ~TableSteps(c, p, length);
}

std::span<const Implementation> Implementations() {
  static const Implementation kAll[] = {
      {"table", UpdateTable, true},
      {"slice16", UpdateSlice16, true},
      {"pclmul", UpdateClmul, HaveClmul()},
      {"vpclmul", UpdateVpclmul, HaveVpclmul()},
  };
  return kAll;
}

namespace {
const Implementation& Active() {
  static const Implementation& active = []() -> const Implementation& {
    const auto all = Implementations();
    return *std::find_if(all.rbegin(), all.rend(), [](const auto& i) { return i.available; });
  }();
  return active;
}
}  // namespace

const char* ActiveImplementation() {
  return Active().name;
}

}  // namespace crclist::crc32_detail

namespace crclist {

uint32_t Crc32Update(uint32_t crc, const void* data, std::size_t length) {
  static const crc32_detail::UpdateFn update = crc32_detail::Active().update;
  return update(crc, data, length);
}

uint32_t CalcCRC32(const void* data, uint64_t length) {
  // A 32-bit build cannot hold more than size_t bytes, but the length is 64-bit by
  // contract; take it in parts rather than truncate it.
  constexpr uint64_t kMaxPart = std::numeric_limits<std::size_t>::max();
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t crc = 0;
  do {
    const auto part = static_cast<std::size_t>(std::min(length, kMaxPart));
    crc = Crc32Update(crc, p, part);
    p += part;
    length -= part;
  } while (length != 0);
  return crc;
}

}  // namespace crclist
