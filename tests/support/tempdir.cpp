/*
 * Each TempDir makes its own folder under the system temp directory and keeps its path in code
 * page 932 with a trailing delimiter.
 */
#include "support/tempdir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/path.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// Paths inside are code page 932; std::filesystem needs the OS's own form.
fs::path ToOsPath(const std::string& cp932) {
  const std::u16string w = platform::Cp932ToUtf16(cp932);
  return fs::path(w);
}

}  // namespace

TempDir::TempDir() {
  // The atomic counter keeps two folders made in the same clock tick apart.
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path dir = fs::temp_directory_path() /
                 ("qorv-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(dir);
  const std::u16string w = dir.u16string();
  path_ = platform::IncludeTrailingPathDelimiter(platform::Utf16ToCp932(w));
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(ToOsPath(path_), ec);
}
