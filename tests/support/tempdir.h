// A fresh folder per test, named in code page 932, removed with everything in it.
#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

// The folder is made and removed through std::filesystem, not through the code under
// test, so a fault in the platform layer cannot hide behind its own clean-up.
class TempDir {
 public:
  TempDir() {
    static std::atomic<unsigned> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    const std::string leaf =
        "qorv-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++);
    native_ = base / leaf;
    std::filesystem::create_directories(native_);
    path_ = platform::Utf16ToCp932(native_.u16string());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(native_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder in code page 932, without a trailing delimiter.
  const std::string& path() const { return path_; }
  // A name inside the folder, in code page 932.
  std::string operator/(const std::string& name) const {
    return platform::IncludeTrailingPathDelimiter(path_) + name;
  }
  // The same folder as the OS names it.
  const std::filesystem::path& native() const { return native_; }

 private:
  std::filesystem::path native_;
  std::string path_;
};
