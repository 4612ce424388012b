#include <new>

#include "membench.h"

namespace membench {

// Large pages need a privilege that ordinary accounts lack: small pages here.
uint8_t* AllocateBuffer(std::size_t size) {
  return static_cast<uint8_t*>(::operator new[](size, std::align_val_t{64}));
}

void FreeBuffer(uint8_t* data, std::size_t) {
  ::operator delete[](data, std::align_val_t{64});
}

}  // namespace membench
