// A read-only view of a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  // Maps the whole file read-only; false when it cannot be opened or mapped. An empty
  // file opens with size() 0 and data() null.
  bool Open(const std::string& path);
  void Close();

  const uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool is_open() const { return open_; }

 private:
  const uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool open_ = false;
  void* handle_ = nullptr;  // backend's own (file mapping handle on win32)
};

}  // namespace platform
