#include <sys/mman.h>

#include <new>

#include "membench.h"

namespace membench {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

uint8_t* AllocateBuffer(std::size_t size) {
  auto* p = static_cast<uint8_t*>(::operator new[](size, std::align_val_t{kHugePage}));
#ifdef MADV_HUGEPAGE
  madvise(p, size, MADV_HUGEPAGE);  // advice only: without it the pages are small
#endif
  return p;
}

void FreeBuffer(uint8_t* data, std::size_t) {
  ::operator delete[](data, std::align_val_t{kHugePage});
}

}  // namespace membench
