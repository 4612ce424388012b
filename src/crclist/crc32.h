// CRC-32 as used by SFV lists, zlib and IEEE 802.3: reflected polynomial 0xEDB88320,
// register started at 0xFFFFFFFF, result inverted. Files are checksummed whole, straight
// from a mapped view or a loaded buffer, so the checksum runs at memory speed where the
// CPU allows: carry-less multiplication (PCLMULQDQ, or VPCLMULQDQ with AVX-512) chosen at
// run time, slice-by-16 tables otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace crclist {

// The CRC-32 of exactly `length` bytes at `data`; 0 for no bytes, 0xCBF43926 for the
// nine digits "123456789".
uint32_t CalcCRC32(const void* data, uint64_t length);

// Continues a CRC over the next part of the data, for data that does not sit in memory
// at once: Crc32Update(0, d, n) == CalcCRC32(d, n), and
// Crc32Update(Crc32Update(0, d, n1), d + n1, n2) == CalcCRC32(d, n1 + n2). `crc` is a
// finished CRC (the inversions happen inside, as in zlib's crc32()).
uint32_t Crc32Update(uint32_t crc, const void* data, std::size_t length);

namespace crc32_detail {

// The reflected polynomial: bit i holds the coefficient of x^(31-i); x^32 is implied.
inline constexpr uint32_t kPolynomial = 0xEDB88320u;

// One step of the bitwise CRC: the register times x^8, reduced modulo the polynomial.
constexpr uint32_t TableEntry(uint32_t c) {
  for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
  return c;
}

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) table[i] = TableEntry(i);
  return table;
}

// The byte-at-a-time table; the reference every faster implementation must agree with.
inline constexpr std::array<uint32_t, 256> kTable = MakeTable();

// Every implementation has Crc32Update's contract.
using UpdateFn = uint32_t (*)(uint32_t crc, const void* data, std::size_t length);

uint32_t UpdateTable(uint32_t crc, const void* data, std::size_t length);    // a byte per step
uint32_t UpdateSlice16(uint32_t crc, const void* data, std::size_t length);  // 16 bytes per step
// Carry-less multiplication folding; both fall back to slice-by-16 for short data and,
// on a CPU without the instructions, entirely (call them only when Have... says so to
// measure the real thing).
uint32_t UpdateClmul(uint32_t crc, const void* data, std::size_t length);    // PCLMULQDQ, SSE4.1
uint32_t UpdateVpclmul(uint32_t crc, const void* data, std::size_t length);  // VPCLMULQDQ, AVX-512

bool HaveClmul();    // the CPU has PCLMULQDQ and SSE4.1
bool HaveVpclmul();  // ... and VPCLMULQDQ with AVX-512F, and the OS saves the ZMM registers

struct Implementation {
  const char* name;
  UpdateFn update;
  bool available;  // on this CPU
};

// All implementations, slowest first; the dispatcher uses the last available one.
std::span<const Implementation> Implementations();

// The name of the implementation behind CalcCRC32 and Crc32Update on this CPU.
const char* ActiveImplementation();

}  // namespace crc32_detail

}  // namespace crclist
