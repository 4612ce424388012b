/*
 * Makes files unusable on POSIX by renaming them to "<path>.aside"; UnreadableFile also puts a
 * symlink to /proc/self/mem in their place. Destructors undo this through error_code overloads, so
 * cleanup never throws. Paths arrive in CP932 and are converted to UTF-8 for std::filesystem.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "heldfile.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::string& cp932) {
  return fs::path(platform::Cp932ToUtf8(cp932));
}

fs::path Aside(const std::string& cp932) {
  return fs::path(platform::Cp932ToUtf8(cp932) + ".aside");
}

}  // namespace

// Reading /proc/self/mem from offset 0 fails, even for root, whom permissions do not bind.
UnreadableFile::UnreadableFile(std::string path) : path_(std::move(path)) {
  fs::rename(Native(path_), Aside(path_));
  fs::create_symlink("/proc/self/mem", Native(path_));
}

UnreadableFile::~UnreadableFile() {
  std::error_code ec;
  // The link is removed first, so that the original file moves back to a free name.
  fs::remove(Native(path_), ec);
  fs::rename(Aside(path_), Native(path_), ec);
}

bool UnreadableFile::Untouched() const {
  // A path that is still a symlink means nothing wrote a regular file over it.
  return fs::is_symlink(Native(path_));
}

UnopenableFile::UnopenableFile(std::string path) : path_(std::move(path)) {
  fs::rename(Native(path_), Aside(path_));
}

UnopenableFile::~UnopenableFile() {
  std::error_code ec;
  fs::rename(Aside(path_), Native(path_), ec);
}
