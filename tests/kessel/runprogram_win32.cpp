/*
 * Runs a program on Windows and collects its exit code and output. It quotes the program and each
 * argument into one command line that the C runtime splits back into the same strings. The output
 * files are opened as inheritable handles and passed to CreateProcessW as the child's standard
 * output and error. It waits for the child to exit, then reads both files back.
 */
#include <windows.h>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "runprogram.h"

namespace {

std::wstring Wide(const std::string& cp932) {
  // The UTF-16 code units are copied one for one, which works because wchar_t is 16 bits on
  // Windows.
  const std::u16string u = platform::Cp932ToUtf16(cp932);
  return std::wstring(u.begin(), u.end());
}

// One argument as the C runtime splits a command line: quoted, with the backslashes
// before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only need doubling before a quote; the odd one escapes the quote itself. For
    // example, a\"b gives one pending backslash before the quote, so three backslashes are written
    // and then the quote: "a\\\"b".
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

HANDLE Inheritable(const std::string& path) {
  // bInheritHandle is TRUE so the handle passes to the child when CreateProcessW inherits handles;
  // CREATE_ALWAYS truncates an earlier run's output.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& work_folder) {
  ProgramRun run;
  const std::string out = platform::IncludeTrailingPathDelimiter(work_folder) + "stdout.txt";
  const std::string err = platform::IncludeTrailingPathDelimiter(work_folder) + "stderr.txt";
  std::wstring line;
  AppendQuoted(line, Wide(program));
  for (const std::string& a : args) {
    line += L' ';
    AppendQuoted(line, Wide(a));
  }
  HANDLE out_file = Inheritable(out), err_file = Inheritable(err);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  // The child gets no standard input handle.
  si.hStdInput = nullptr;
  si.hStdOutput = out_file;
  si.hStdError = err_file;
  PROCESS_INFORMATION pi{};
  // The program is named explicitly, so no search takes place; the command line still begins with
  // it, so it arrives as the child's argv[0].
  const BOOL started = CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &si, &pi);
  // The child holds its own inherited copies, so the parent closes its copies straight away,
  // whether or not the start succeeded.
  CloseHandle(out_file);
  CloseHandle(err_file);
  if (!started) return run;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // There is no -1 for a failed wait here; only a failed start leaves Status at -1.
  run.Status = static_cast<int>(code);
  run.Out = platform::ReadWholeFile(out).value_or("");
  run.Err = platform::ReadWholeFile(err).value_or("");
  return run;
}
