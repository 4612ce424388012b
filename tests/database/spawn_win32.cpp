/*
 * Runs this test program again on Windows: it reads the program's own path, starts it with
 * CreateProcessW, and keeps the process handle to wait on and close. The exit code is -1 whenever
 * the child could not be started or its code could not be read.
 */
#include <windows.h>

#include <string>

#include "spawn.h"

SelfProcess::SelfProcess(const std::vector<std::string>& args) {
  std::wstring program(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  // A return equal to the buffer size means the path was cut short; started_ then stays false.
  if (n == 0 || n >= program.size()) return;
  program.resize(n);
  std::wstring command = L"\"" + program + L"\"";
  // Each byte is widened to one wide character, which holds only for ASCII, and arguments go
  // unquoted as the header requires.
  for (const std::string& a : args) command += L" " + std::wstring(a.begin(), a.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // The command is passed as a writable buffer, because CreateProcessW may write into it.
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return;
  }
  // Only the process handle is needed to wait; the thread handle is closed at once.
  CloseHandle(info.hThread);
  handle_ = reinterpret_cast<intptr_t>(info.hProcess);
  started_ = true;
}

SelfProcess::~SelfProcess() {
  Wait();
  // The handle is closed only after Wait, and only when there is one.
  if (started_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

int SelfProcess::Wait() {
  if (!started_ || waited_) return exit_code_;
  waited_ = true;
  const HANDLE process = reinterpret_cast<HANDLE>(handle_);
  DWORD code = 0;
  if (WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process, &code)) {
    exit_code_ = static_cast<int>(code);
  }
  return exit_code_;
}

bool DropRootRights() {
  // Windows enforces the read-only attribute for every user; only Wine run as root does
  // not, and a Windows program cannot change that.
  return false;
}
