// Files made unusable for a while, as another program can make them, and then given back
// as they were. The backend is chosen by CMake.
#pragma once

#include <string>

// The file exists but cannot be read while the object lives (on POSIX it is replaced by
// a link to a file whose reading fails; on Windows it is held open without sharing).
class UnreadableFile {
 public:
  explicit UnreadableFile(std::string path);
  ~UnreadableFile();
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;
  // False when the file was changed while it could not be read.
  bool Untouched() const;

 private:
  std::string path_;
  [[maybe_unused]] void* handle_ = nullptr;  // Windows only
};

// A database file that cannot be opened while the object lives (on POSIX it is moved
// aside; on Windows it is held open without sharing).
class UnopenableFile {
 public:
  explicit UnopenableFile(std::string path);
  ~UnopenableFile();
  UnopenableFile(const UnopenableFile&) = delete;
  UnopenableFile& operator=(const UnopenableFile&) = delete;

 private:
  std::string path_;
  [[maybe_unused]] void* handle_ = nullptr;  // Windows only
};
