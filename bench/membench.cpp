/*
 * Fills a buffer with pseudo-random bytes and keeps a table of read kernels that each sum every
 * byte of a range, using wider vector loads where the CPU has them. Each vector kernel takes whole
 * groups of four loads with prefetching and folds its accumulators into one 64-bit sum. It hands
 * the leftover tail to ReadScalar, so every kernel reads each byte once. ReadKernels builds the
 * table once and marks which kernels this CPU can run.
 */
#include "membench.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define MEMBENCH_X86 1
#endif

namespace membench {

// Each byte takes the low eight bits of the state after one xorshift step; a nonzero state never
// becomes zero under xorshift, so the bytes never settle into a run of zeros.
Buffer::Buffer(std::size_t size) : data_(AllocateBuffer(size)), size_(size) {
  uint32_t s = 0x2545F491u;  // xorshift32
  for (std::size_t i = 0; i < size; ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    data_[i] = static_cast<uint8_t>(s);
  }
}

Buffer::~Buffer() {
  FreeBuffer(data_, size_);
}

namespace {

// The checksum streams with software prefetching a little ahead; so does the baseline,
// or the checksum would seem to beat memory.
constexpr std::uintptr_t kPrefetchDistance = 2048;
inline void Prefetch(const uint8_t* p, int bytes) {
  // One prefetch per 64-byte line, kPrefetchDistance bytes ahead of p: for bytes = 256 that is
  // four hints, at p+2048, p+2112, p+2176 and p+2240.
  for (int line = 0; line < bytes; line += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) +
                                                     kPrefetchDistance + line));
}

uint64_t ReadScalar(const uint8_t* p, std::size_t n) {
  uint64_t a = 0, b = 0, c = 0, d = 0, w[4];
  for (; n >= 32; n -= 32, p += 32) {
    // p advances 32 bytes a step, so on a 64-aligned buffer only every other step lands on a line
    // boundary and issues the one prefetch for that line.
    if ((reinterpret_cast<std::uintptr_t>(p) & 63) == 0) Prefetch(p, 64);
    __builtin_memcpy(w, p, 32);
    a += w[0];
    b += w[1];
    c += w[2];
    d += w[3];
  }
  // The tail below 32 bytes is added byte by byte: n = 37 takes one 32-byte step, then five single
  // bytes.
  for (; n != 0; --n) a += *p++;
  return a + b + c + d;
}

#if MEMBENCH_X86

// Each kernel reads whole 4-vector groups and leaves the rest to ReadScalar.
__attribute__((target("sse2"))) uint64_t ReadSse2(const uint8_t* p, std::size_t n) {
  __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
  for (; n >= 64; n -= 64, p += 64) {
    Prefetch(p, 64);
    a = _mm_add_epi64(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    b = _mm_add_epi64(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    c = _mm_add_epi64(c, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
    d = _mm_add_epi64(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
  }
  alignas(16) uint64_t s[2];
  // The four accumulators fold into one vector, which is stored to an aligned array so that its
  // 64-bit lanes can be added; the remainder below 64 bytes goes to ReadScalar.
  _mm_store_si128(reinterpret_cast<__m128i*>(s),
                  _mm_add_epi64(_mm_add_epi64(a, b), _mm_add_epi64(c, d)));
  return s[0] + s[1] + ReadScalar(p, n);
}

__attribute__((target("avx2"))) uint64_t ReadAvx2(const uint8_t* p, std::size_t n) {
  __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
  for (; n >= 128; n -= 128, p += 128) {
    Prefetch(p, 128);
    a = _mm256_add_epi64(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    b = _mm256_add_epi64(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)));
    c = _mm256_add_epi64(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64)));
    d = _mm256_add_epi64(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96)));
  }
  alignas(32) uint64_t s[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(s),
                     _mm256_add_epi64(_mm256_add_epi64(a, b), _mm256_add_epi64(c, d)));
  return s[0] + s[1] + s[2] + s[3] + ReadScalar(p, n);
}

__attribute__((target("avx512f"))) uint64_t ReadAvx512(const uint8_t* p, std::size_t n) {
  __m512i a = _mm512_setzero_si512(), b = a, c = a, d = a;
  for (; n >= 256; n -= 256, p += 256) {
    Prefetch(p, 256);
    a = _mm512_add_epi64(a, _mm512_loadu_si512(p));
    b = _mm512_add_epi64(b, _mm512_loadu_si512(p + 64));
    c = _mm512_add_epi64(c, _mm512_loadu_si512(p + 128));
    d = _mm512_add_epi64(d, _mm512_loadu_si512(p + 192));
  }
  alignas(64) uint64_t s[8];
  _mm512_store_si512(s, _mm512_add_epi64(_mm512_add_epi64(a, b), _mm512_add_epi64(c, d)));
  uint64_t sum = 0;
  for (uint64_t v : s) sum += v;
  return sum + ReadScalar(p, n);
}

#endif

}  // namespace

std::span<const ReadKernel> ReadKernels() {
  // libgcc's feature checks include the OS's saving of the wider registers.
  static const ReadKernel kAll[] = {
    {"scalar", ReadScalar, true},
#if MEMBENCH_X86
    {"sse2", ReadSse2, bool(__builtin_cpu_supports("sse2"))},
    {"avx2", ReadAvx2, bool(__builtin_cpu_supports("avx2"))},
    {"avx512", ReadAvx512, bool(__builtin_cpu_supports("avx512f"))},
#endif
  };
  return kAll;
}

}  // namespace membench
