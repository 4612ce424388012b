#include "transcript.h"

#include <windows.h>

#include "hosttext.h"

namespace qorvhost {
namespace {

// A console takes UTF-16 (its output code page is not ours to change); a pipe or a file
// gets the UTF-8 bytes unchanged, with no CR added, so that Linux tools read the lines.
void WriteStdout(const std::string& line) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\n";
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(out, &mode)) {
    std::wstring wide = Utf8ToWide(text);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

}  // namespace

Transcript::~Transcript() {
  if (log_) std::fclose(log_);
}

void Transcript::EchoToStdout(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

bool Transcript::OpenLogFile(const std::wstring& path) {
  std::lock_guard lock(mutex_);
  if (log_) std::fclose(log_);
  log_ = _wfopen(path.c_str(), L"wb");
  return log_ != nullptr;
}

void Transcript::Line(std::string utf8) {
  std::lock_guard lock(mutex_);
  if (echo_) WriteStdout(utf8);
  if (log_) {
    std::fwrite(utf8.data(), 1, utf8.size(), log_);
    std::fputc('\n', log_);
    std::fflush(log_);
  }
  lines_.push_back(std::move(utf8));
}

std::vector<std::string> Transcript::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void Transcript::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace qorvhost
