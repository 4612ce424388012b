// Ownership of a mapping; Open and Close are the backend's.
#include "platform/mappedfile.h"

#include <utility>

namespace platform {

// The moved-from object is left closed with null data and handle, so its destructor's Close
// releases nothing.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)),
      handle_(std::exchange(other.handle_, nullptr)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // Releases this object's own mapping first; overwriting the fields without it would lose the
    // old view and handle.
    Close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    open_ = std::exchange(other.open_, false);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

MappedFile::~MappedFile() {
  Close();
}

}  // namespace platform
