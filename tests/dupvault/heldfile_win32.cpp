/*
 * Makes files unusable on Windows by opening them with share mode 0, so every other open of the
 * file fails while the handle lives. Each destructor closes the handle.
 */
#include <windows.h>

#include "heldfile.h"
#include "platform/text.h"

namespace {

void* HoldWithoutSharing(const std::string& path) {
  // Paths arrive in CP932 and are opened through the wide API as UTF-16.
  const std::u16string wide = platform::Cp932ToUtf16(path);
  const HANDLE h =
      CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ | GENERIC_WRITE, 0,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed open is stored as null: Let then closes nothing and Untouched reports false.
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void Let(void* handle) {
  if (handle) CloseHandle(handle);
}

}  // namespace

UnreadableFile::UnreadableFile(std::string path)
    : path_(std::move(path)), handle_(HoldWithoutSharing(path_)) {}
UnreadableFile::~UnreadableFile() {
  Let(handle_);
}
// Nobody else can have written it while it was held.
bool UnreadableFile::Untouched() const {
  return handle_ != nullptr;
}

UnopenableFile::UnopenableFile(std::string path)
    : path_(std::move(path)), handle_(HoldWithoutSharing(path_)) {}
UnopenableFile::~UnopenableFile() {
  Let(handle_);
}
