// The memory side of the CRC-32 benchmarks: a large buffer, and the figure every checksum
// speed is divided by, the bandwidth of one thread reading that buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace membench {

// Larger than any cache, so every pass streams from memory.
inline constexpr std::size_t kBufferSize = std::size_t{256} << 20;

// Filled with pseudo-random bytes, so every page is in memory before anything is timed.
// Where the OS offers it the buffer lies in huge pages (posix backend), which spares the
// page walks and lets a single thread reach the memory bus's speed; the checksums read
// the same buffer, so the ratio stays fair.
class Buffer {
 public:
  explicit Buffer(std::size_t size);
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer();
  const uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  uint8_t* data_;
  std::size_t size_;
};

// The backend's allocation for Buffer: at least 64-byte aligned.
uint8_t* AllocateBuffer(std::size_t size);
void FreeBuffer(uint8_t* data, std::size_t size);

// A way to read every byte once, as fast as one thread can: vector loads of one width
// summed into four independent accumulators, so no load waits for an add, with the same
// software prefetching as the checksum. Returns the sum, so that the reads cannot be
// optimised away. The baseline is the fastest available kernel.
struct ReadKernel {
  const char* name;  // "scalar", "sse2", "avx2", "avx512"
  uint64_t (*read)(const uint8_t* data, std::size_t length);
  bool available;  // on this CPU
};
std::span<const ReadKernel> ReadKernels();

}  // namespace membench
