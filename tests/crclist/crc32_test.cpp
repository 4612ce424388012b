/*
 * Checks the CRC-32 code from crc32_detail: a few table entries, known checksums, and every
 * available Implementation against UpdateTable over many lengths, alignments and starting CRCs.
 * Implementations that the running CPU cannot use are filtered out, so on such a machine only the
 * remaining paths are tested. Further tests feed one megabyte of data, split a buffer into parts
 * to check that Crc32Update can continue from a previous CRC, and check which implementation the
 * dispatcher chooses when carry-less multiplication is present. CRCs are compared as hex strings
 * so that a failure prints readable values.
 */
#include "crclist/crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace crclist;

using namespace crc32_detail;

namespace {

// Deterministic bytes of every value (xorshift32), so a fault that depends on the data
// is found the same way on every run.
std::vector<uint8_t> PseudoRandomBytes(std::size_t n) {
  // Zero would stay zero under these shifts, so the state starts from a fixed nonzero seed and
  // gives the same bytes on every run.
  std::vector<uint8_t> v(n);
  uint32_t s = 0x9E3779B9u;
  for (auto& b : v) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Each step of the xorshift31 shifts by 13, 17 and 5, and only the top byte of the state
    // becomes the output byte.
    b = static_cast<uint8_t>(s >> 24);
  }
  return v;
}

std::string Hex(uint32_t v) {
  char s[9];
  // Eight hex digits and the terminator fill the nine chars exactly.
  std::snprintf(s, sizeof s, "%08X", v);
  return s;
}

std::vector<Implementation> AvailableImplementations() {
  std::vector<Implementation> v;
  // Only entries flagged available are returned; calling an unavailable one could use instructions
  // this CPU lacks.
  for (const Implementation& i : Implementations())
    if (i.available) v.push_back(i);
  return v;
}

}  // namespace

TEST(Crc32, TableEntries) {
  EXPECT_EQ(kTable[0], 0u);
  EXPECT_EQ(kTable[1], 0x77073096u);
  EXPECT_EQ(kTable[0x80], kPolynomial);
  EXPECT_EQ(kTable[255], 0x2D02EF8Du);
}

TEST(Crc32, KnownValues) {
  std::string counting;  // 0..255 four times, then 1 2 3: long enough for every fold loop
  // Casting i to char wraps every 256, so 1024 steps give 0..255 four times; with the three bytes
  // added, the data is 1027 bytes long.
  for (int i = 0; i < 1024; ++i) counting += static_cast<char>(i);
  counting += "\x01\x02\x03";
  struct Case {
    std::string data;
    uint32_t crc;
  };
  const Case cases[] = {
      {"", 0},
      {"123456789", 0xCBF43926u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(32, '\0'), 0x190A55ADu},
      {std::string(32, '\xFF'), 0xFF6CAB0Bu},
      {counting, 0xA2626379u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.data.size()));
    // Every available implementation, started from 0, must agree with CalcCRC32 on each case.
    EXPECT_EQ(Hex(CalcCRC32(c.data.data(), c.data.size())), Hex(c.crc));
    for (const Implementation& impl : AvailableImplementations())
      EXPECT_EQ(Hex(impl.update(0, c.data.data(), c.data.size())), Hex(c.crc)) << impl.name;
  }
  // A null pointer with length zero is accepted and gives 0.
  EXPECT_EQ(CalcCRC32(nullptr, 0), 0u);
}

// Every length through the short-data fallbacks, the fold loops and the 0-15 byte tails,
// at every alignment, started from zero and from an earlier CRC.
TEST(Crc32, EveryImplementationMatchesTheTable) {
  constexpr std::size_t kMaxLength = 1100, kMaxOffset = 15;
  const std::vector<uint8_t> data = PseudoRandomBytes(kMaxLength + kMaxOffset);
  // A nonzero seed checks that each path continues correctly from an earlier CRC and does not only
  // start fresh.
  const uint32_t seeds[] = {0, 0xCBF43926u};
  for (const Implementation& impl : AvailableImplementations()) {
    SCOPED_TRACE(impl.name);
    int failures = 0;
    for (std::size_t offset = 0; offset <= kMaxOffset; ++offset) {
      for (std::size_t n = 0; n <= kMaxLength; ++n) {
        for (uint32_t seed : seeds) {
          const uint8_t* p = data.data() + offset;
          const uint32_t expected = UpdateTable(seed, p, n);
          const uint32_t got = impl.update(seed, p, n);
          // Every mismatch is counted, but only the first ten are printed; the check after the
          // loop still reports the total.
          if (got != expected && failures++ < 10)
            ADD_FAILURE() << "offset " << offset << " length " << n << " seed " << Hex(seed) << ": "
                          << Hex(got) << " != " << Hex(expected);
        }
      }
    }
    EXPECT_EQ(failures, 0);
  }
}

TEST(Crc32, EveryImplementationMatchesTheTableOnLongData) {
  // One megabyte plus 77 bytes, so that the long loops end with an uneven tail.
  const std::vector<uint8_t> data = PseudoRandomBytes((1 << 20) + 77);
  const uint32_t expected = UpdateTable(0, data.data(), data.size());
  EXPECT_EQ(Hex(CalcCRC32(data.data(), data.size())), Hex(expected));
  for (const Implementation& impl : AvailableImplementations())
    EXPECT_EQ(Hex(impl.update(0, data.data(), data.size())), Hex(expected)) << impl.name;
}

TEST(Crc32, UpdateInPartsEqualsWhole) {
  const std::vector<uint8_t> data = PseudoRandomBytes(3000);
  const uint32_t whole = CalcCRC32(data.data(), data.size());
  // Ascending cut points around the fallback thresholds and block sizes of the fast paths.
  const std::vector<std::vector<std::size_t>> cuts = {
      {0},          {1},          {15},           {16},
      {63},         {64},         {255},          {256},
      {257},        {2999},       {3000},         {1, 2, 3},
      {64, 320},    {1100, 1101}, {7, 500, 1000}, {256, 512, 768},
      {0, 0, 1500},
  };
  for (const auto& parts : cuts) {
    std::string trace;
    for (std::size_t c : parts) trace += std::to_string(c) + " ";
    SCOPED_TRACE("cut at " + trace);
    uint32_t crc = 0;
    std::size_t begin = 0;
    for (std::size_t cut : parts) {
      // Each part runs from the previous cut to this one; repeated cuts such as {0, 0, 1500} feed
      // parts of zero length, which must leave the CRC unchanged.
      crc = Crc32Update(crc, data.data() + begin, cut - begin);
      begin = cut;
    }
    // The last part runs to the end, so the cut {3000} leaves an empty final part.
    crc = Crc32Update(crc, data.data() + begin, data.size() - begin);
    EXPECT_EQ(Hex(crc), Hex(whole));
  }
}

TEST(Crc32, DispatcherPicksCarrylessMultiplication) {
  // Skipped on CPUs without PCLMULQDQ; otherwise the wider "vpclmul" is expected when it is
  // present, and "pclmul" when it is not.
  if (!HaveClmul()) GTEST_SKIP() << "this CPU has no PCLMULQDQ";
  EXPECT_STREQ(ActiveImplementation(), HaveVpclmul() ? "vpclmul" : "pclmul");
}
