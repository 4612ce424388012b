// CRC-32 by carry-less multiplication: the data is folded 64 (or 256) bytes at a time into
// independent 128-bit remainders, which are folded into one and reduced to 32 bits by a
// Barrett reduction. The instruction sets are enabled per function, so this file needs no
// special compiler flags and a CPU without them never runs this code.
#include "crclist/crc32.h"

#if defined(__i386__) || defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

// The polynomial arithmetic behind every constant below.
//
// Bit order. A 16-byte block loaded into an XMM register holds the coefficient of
// x^(127-j) in bit j: the first byte's low bit is the highest power, as in the reflected
// table. Its low quadword H carries x^127..x^64 and its high quadword L x^63..x^0, so the
// block is the polynomial H*x^64 + L. The CRC register after a message M, started from s,
// is (s*x^(8n) + M*x^32) mod P; XORing s into the first four bytes and finding R*x^32 mod P
// for whatever the whole message folds down to gives the same register.
//
// Products. PCLMULQDQ multiplies two quadwords. A data quadword has x^(63-i) in bit i; a
// remainder K (degree < 32) is stored with x^(32-k) in bit k, i.e. the reflected 32-bit
// remainder shifted left by one (FoldConstant). Bit m of the product then holds x^(95-m),
// so read back as a block (bit m holds x^(127-m)) the product stands for Q*K*x^32.
//
// Folding. A block moved D bits further along must be multiplied by x^D before it is
// XORed into the block found there: H*x^(D+64) + L*x^D, which is congruent to the two
// products with K = x^(D+32) mod P for H and K = x^(D-32) mod P for L (each product
// carries its own x^32). Each product fills bits 0..95 at most, so the sum is one block
// again.
//
// Reduction (Reduce): the last block R still stands for R*x^32 mod P.
//  1. R*x^32 = H*x^96 + L*x^32. clmul(H, x^96 mod P) has x^(95-m) in bit m, and L moved to
//     the low quadword has x^(95-i) in bit i for L*x^32: XORed, V < x^96, x^(95-m) in bit m.
//  2. V = A*x^64 + B with A its low 32 bits. A*x^64 == A*(x^64 mod P): clmul(A, x^64 mod P)
//     has x^(63-m) in bit m, as has B once V is shifted down 32 bits. W < x^64.
//  3. Barrett with mu = floor(x^64 / P), both mu and P stored with x^(32-k) in bit k:
//     W = T1*x^32 + T0, q = floor(T1*mu / x^32) is the low 32 bits of clmul(W, mu) (T0 only
//     reaches bits 32 and up), and W mod P = T0 + (q*P mod x^32), bits 32..63 of
//     clmul(q, P) XOR W, which is the register in the table's bit order.

namespace crclist::crc32_detail {
namespace {

// x^n mod P in the table's order (x^(31-i) in bit i): n times "multiply by x".
constexpr uint32_t XPowMod(unsigned n) {
  uint32_t r = 0x80000000u;  // x^0
  for (unsigned i = 0; i < n; ++i) r = (r & 1) ? (r >> 1) ^ kPolynomial : r >> 1;
  return r;
}
static_assert(XPowMod(31) == 1 && XPowMod(32) == kPolynomial);  // x^32 == P - x^32

constexpr uint64_t FoldConstant(unsigned n) {
  return uint64_t{XPowMod(n)} << 1;
}

constexpr uint64_t Reflect(uint64_t v, int bits) {
  uint64_t r = 0;
  for (int i = 0; i < bits; ++i)
    if ((v >> i) & 1) r |= uint64_t{1} << (bits - 1 - i);
  return r;
}

// P in the ordinary order (x^j in bit j), degree 32.
constexpr uint64_t kPolyNormal = uint64_t{1} << 32 | Reflect(kPolynomial, 32);

// floor(x^64 / P) by long division, ordinary order; degree 32.
constexpr uint64_t QuotientOfX64() {
  uint64_t rem = uint64_t{1} << 32;  // bit 32 is the leading coefficient, x^(32+i) below
  uint64_t q = 0;
  for (int i = 32; i >= 0; --i) {
    if ((rem >> 32) & 1) {
      q |= uint64_t{1} << i;
      rem ^= kPolyNormal;
    }
    rem <<= 1;
  }
  return q;
}

// Carry-less product of two polynomials, ordinary order, as high and low quadwords; for
// the check below (constexpr, and no 128-bit integer on i686).
struct Product {
  uint64_t high, low;
};
constexpr Product ClMul(uint64_t a, uint64_t b) {
  Product r{0, 0};
  for (int i = 0; i < 64; ++i) {
    if (!((b >> i) & 1)) continue;
    r.low ^= a << i;
    if (i != 0) r.high ^= a >> (64 - i);
  }
  return r;
}
// x^64 == mu*P + (x^64 mod P): the quotient and the remainder agree with each other.
static_assert(ClMul(QuotientOfX64(), kPolyNormal).high == 1 &&
              ClMul(QuotientOfX64(), kPolyNormal).low == Reflect(XPowMod(64), 32));

struct alignas(16) ConstantPair {
  uint64_t lo, hi;
};

// Folding a block by `bits`: the low quadword's constant, then the high quadword's.
constexpr ConstantPair FoldBy(unsigned bits) {
  return {FoldConstant(bits + 32), FoldConstant(bits - 32)};
}

constexpr ConstantPair kFold128 = FoldBy(128);
constexpr ConstantPair kFold512 = FoldBy(512);
constexpr ConstantPair kReduce = {FoldConstant(96), FoldConstant(64)};
constexpr ConstantPair kBarrett = {Reflect(QuotientOfX64(), 33), Reflect(kPolyNormal, 33)};
static_assert(kReduce.lo == kFold128.hi);  // step 1 of Reduce is the high half of a 128-bit fold

// The same constants for each 128-bit lane of a ZMM register.
struct alignas(64) ConstantPairs4 {
  ConstantPair lane[4];
};
constexpr ConstantPairs4 kFold512x4 = {{kFold512, kFold512, kFold512, kFold512}};
constexpr ConstantPairs4 kFold2048x4 = {{FoldBy(2048), FoldBy(2048), FoldBy(2048), FoldBy(2048)}};
// The four lanes of one ZMM register are 48, 32, 16 and 0 bytes before the last lane.
constexpr ConstantPairs4 kFoldLanes = {{FoldBy(384), FoldBy(256), FoldBy(128), {0, 0}}};

struct CpuFeatures {
  bool clmul = false;
  bool vpclmul = false;
};

CpuFeatures Detect() {
  CpuFeatures f;
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
  f.clmul = (c & bit_PCLMUL) && (c & bit_SSE4_1);
  if (!f.clmul || !(c & bit_OSXSAVE) || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
  const bool hardware = (b & bit_AVX512F) && (c & bit_VPCLMULQDQ);
  // The OS must save XMM, YMM, the mask registers and both halves of the ZMM file.
  unsigned xcr0, xcr0_high;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
  f.vpclmul = hardware && (xcr0 & 0xE6) == 0xE6;
  return f;
}

const CpuFeatures& Features() {
  static const CpuFeatures features = Detect();
  return features;
}

}  // namespace

bool HaveClmul() {
  return Features().clmul;
}
bool HaveVpclmul() {
  return Features().vpclmul;
}

}  // namespace crclist::crc32_detail

#define QORV_CLMUL __attribute__((target("pclmul,sse4.1")))
#define QORV_VPCLMUL __attribute__((target("pclmul,sse4.1,avx512f,vpclmulqdq")))
// A 32-bit Windows caller (the host's threads) may keep the stack only 4-byte aligned;
// spilled vectors need it realigned on entry.
#if defined(__i386__)
#define QORV_REALIGN __attribute__((force_align_arg_pointer))
#else
#define QORV_REALIGN
#endif

namespace crclist::crc32_detail {
namespace {

QORV_CLMUL inline __m128i Load(const ConstantPair& k) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(&k));
}
// Touching the data a little ahead keeps more cache-line fills in flight than the hardware
// prefetcher alone, which lifts a streaming pass closer to the plain read bandwidth. A
// prefetch past the end of the data is harmless: it never faults (the address is formed
// as an integer, since a pointer may not point there).
constexpr std::uintptr_t kPrefetchDistance = 2048;
QORV_CLMUL inline void Prefetch(const uint8_t* p) {
  const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(p) + kPrefetchDistance;
  _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
}

QORV_CLMUL inline __m128i LoadData(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// acc moved on by the distance k was made for, XORed into the block found there.
QORV_CLMUL inline __m128i FoldInto(__m128i acc, __m128i k, __m128i next) {
  return _mm_xor_si128(
      _mm_xor_si128(_mm_clmulepi64_si128(acc, k, 0x00), _mm_clmulepi64_si128(acc, k, 0x11)), next);
}

// The CRC register for the last block R (R*x^32 mod P); steps as in the notes at the top.
QORV_CLMUL inline uint32_t Reduce(__m128i r) {
  const __m128i k = Load(kReduce), barrett = Load(kBarrett);
  const __m128i low32 = _mm_cvtsi32_si128(-1);
  const __m128i v = _mm_xor_si128(_mm_clmulepi64_si128(r, k, 0x00), _mm_srli_si128(r, 8));
  const __m128i w =
      _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(v, low32), k, 0x10), _mm_srli_si128(v, 4));
  const __m128i q = _mm_and_si128(_mm_clmulepi64_si128(w, barrett, 0x00), low32);
  const __m128i t = _mm_xor_si128(_mm_clmulepi64_si128(q, barrett, 0x10), w);
  return static_cast<uint32_t>(_mm_extract_epi32(t, 1));
}

// Folds the remaining whole blocks into acc, reduces it and finishes the last 0-15 bytes
// with the table; returns the finished CRC.
QORV_CLMUL inline uint32_t Finish(__m128i acc, const uint8_t* p, std::size_t n) {
  const __m128i k128 = Load(kFold128);
  for (; n >= 16; n -= 16, p += 16) acc = FoldInto(acc, k128, LoadData(p));
  return UpdateSlice16(~Reduce(acc), p, n);
}

// n >= 64.
QORV_CLMUL QORV_REALIGN uint32_t Fold4x128(uint32_t crc, const uint8_t* p, std::size_t n) {
  const __m128i k512 = Load(kFold512), k128 = Load(kFold128);
  __m128i x0 = _mm_xor_si128(LoadData(p), _mm_cvtsi32_si128(static_cast<int>(~crc)));
  __m128i x1 = LoadData(p + 16), x2 = LoadData(p + 32), x3 = LoadData(p + 48);
  for (p += 64, n -= 64; n >= 64; p += 64, n -= 64) {
    Prefetch(p);
    x0 = FoldInto(x0, k512, LoadData(p));
    x1 = FoldInto(x1, k512, LoadData(p + 16));
    x2 = FoldInto(x2, k512, LoadData(p + 32));
    x3 = FoldInto(x3, k512, LoadData(p + 48));
  }
  x1 = FoldInto(x0, k128, x1);
  x2 = FoldInto(x1, k128, x2);
  x3 = FoldInto(x2, k128, x3);
  return Finish(x3, p, n);
}

QORV_VPCLMUL inline __m512i Load(const ConstantPairs4& k) {
  return _mm512_load_si512(&k);
}
QORV_VPCLMUL inline __m512i LoadData512(const uint8_t* p) {
  return _mm512_loadu_si512(p);
}

// Lane i of a ZMM register (the unmasked extract and cast make GCC 12 warn about
// their undefined pass-through operand).
template <int i>
QORV_VPCLMUL inline __m128i Lane(__m512i z) {
  return _mm512_maskz_extracti32x4_epi32(0xF, z, i);
}

QORV_VPCLMUL inline __m512i FoldInto512(__m512i acc, __m512i k, __m512i next) {
  // 0x96: a ^ b ^ c
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(acc, k, 0x00),
                                   _mm512_clmulepi64_epi128(acc, k, 0x11), next, 0x96);
}

// n >= 256. Four ZMM registers are sixteen 128-bit remainders, 256 bytes apart.
QORV_VPCLMUL QORV_REALIGN uint32_t Fold16x128(uint32_t crc, const uint8_t* p, std::size_t n) {
  const __m512i k2048 = Load(kFold2048x4), k512 = Load(kFold512x4);
  __m512i z0 = _mm512_xor_si512(LoadData512(p),
                                _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(~crc))));
  __m512i z1 = LoadData512(p + 64), z2 = LoadData512(p + 128), z3 = LoadData512(p + 192);
  for (p += 256, n -= 256; n >= 256; p += 256, n -= 256) {
    for (int line = 0; line < 256; line += 64) Prefetch(p + line);
    z0 = FoldInto512(z0, k2048, LoadData512(p));
    z1 = FoldInto512(z1, k2048, LoadData512(p + 64));
    z2 = FoldInto512(z2, k2048, LoadData512(p + 128));
    z3 = FoldInto512(z3, k2048, LoadData512(p + 192));
  }
  z1 = FoldInto512(z0, k512, z1);
  z2 = FoldInto512(z1, k512, z2);
  z3 = FoldInto512(z2, k512, z3);
  for (; n >= 64; n -= 64, p += 64) z3 = FoldInto512(z3, k512, LoadData512(p));
  // Each lane moved on to the last one (the last lane's constants are zero), then XORed.
  const __m512i lanes = Load(kFoldLanes);
  const __m512i t = _mm512_xor_si512(_mm512_clmulepi64_epi128(z3, lanes, 0x00),
                                     _mm512_clmulepi64_epi128(z3, lanes, 0x11));
  const __m128i r =
      _mm_xor_si128(_mm_xor_si128(Lane<0>(t), Lane<1>(t)), _mm_xor_si128(Lane<2>(t), Lane<3>(z3)));
  return Finish(r, p, n);
}

}  // namespace

uint32_t UpdateClmul(uint32_t crc, const void* data, std::size_t length) {
  if (length < 64 || !HaveClmul()) return UpdateSlice16(crc, data, length);
  return Fold4x128(crc, static_cast<const uint8_t*>(data), length);
}

uint32_t UpdateVpclmul(uint32_t crc, const void* data, std::size_t length) {
  if (length < 256 || !HaveVpclmul()) return UpdateClmul(crc, data, length);
  return Fold16x128(crc, static_cast<const uint8_t*>(data), length);
}

}  // namespace crclist::crc32_detail

#else  // no x86: the tables only

namespace crclist::crc32_detail {
bool HaveClmul() {
  return false;
}
bool HaveVpclmul() {
  return false;
}
uint32_t UpdateClmul(uint32_t crc, const void* data, std::size_t length) {
  return UpdateSlice16(crc, data, length);
}
uint32_t UpdateVpclmul(uint32_t crc, const void* data, std::size_t length) {
  return UpdateSlice16(crc, data, length);
}
}  // namespace crclist::crc32_detail

#endif
