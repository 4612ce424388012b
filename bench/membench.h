// The memory side of the CRC-32 benchmarks: a large buffer, and the figure every checksum
// speed is divided by, the bandwidth of one thread reading that buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace membench {

// Larger than any cache, so every pass streams from memory.
inline constexpr std::size_t kBufferSize = std::size_t{256} << 20;

// 64-byte aligned and filled with pseudo-random bytes, so every page is in memory before
// anything is timed.
class Buffer {
 public:
  explicit Buffer(std::size_t size);
  const uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t[], Free> data_;
  std::size_t size_;
};

// Reads every byte once, as fast as one thread can: the widest vector loads this CPU
// has, summed into four independent accumulators so no load waits for an add, with the
// same software prefetching as the checksum. Returns the sum, so that the reads cannot
// be optimised away.
uint64_t ReadAll(const uint8_t* data, std::size_t length);
const char* ReadAllKernel();  // "avx512", "avx2", "sse2" or "scalar"

inline double GigabytesPerSecond(double bytes, double seconds) {
  return bytes / seconds / 1e9;
}

}  // namespace membench
