// qorvhost: plays the host's part for the plug-in DLLs. See host/README.md.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hosttext.h"
#include "session.h"
#include "transcript.h"

namespace {

// Exit codes: 1 when the session counted errors, 2 for a command-line or file problem, 0 otherwise
// and for --help.
constexpr int kExitErrors = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: qorvhost [--log FILE] [--refuse-interface] [--rule-folder PATTERN=FOLDER]...\n"
    "                [--alias GROUP=ALIAS]... SCRIPT|- [DLL...]\n"
    "Runs a session script (UTF-8; - reads standard input) against the plug-in DLLs.\n";

void Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "qorvhost: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
}

// Appends to bytes; a read error ends the loop like end of file, so only a failed open gives
// false.
bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
  std::FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return false;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return true;
}

// Standard input line by line, so that a person can type a session and see each answer.
void RunStandardInput(qorvhost::Session& session) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string pending;
  int number = 0;
  char chunk[4096];
  DWORD got = 0;
  bool first = true;
  // Each line runs as soon as its newline arrives; a zero-byte or failed read ends input.
  while (ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    pending.append(chunk, got);
    // A UTF-8 byte order mark is looked for once, the first time at least three bytes are pending,
    // and removed.
    if (first && pending.size() >= 3) {
      if (pending.compare(0, 3, "\xEF\xBB\xBF") == 0) pending.erase(0, 3);
      first = false;
    }
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      // Every line, blank or not, takes the next number from 1, so numbers follow the typed lines.
      session.RunLine(std::string_view(pending).substr(0, end), ++number);
      pending.erase(0, end + 1);
    }
  }
  // A last line without a newline is still run.
  if (!pending.empty()) session.RunLine(pending, ++number);
}

// "--rule-folder *.jpg=C:\pics\" and the like: the text before the first '=' and after it,
// both in code page 932.
bool SplitRule(const wchar_t* arg, std::string& left, std::string& right) {
  std::string utf8 = qorvhost::WideToUtf8(arg);
  size_t eq = utf8.find('=');
  // Splits at the first '=', so a=b=c gives a and b=c; an empty left side is refused, an empty
  // right side is not. Both halves must have a code page 932 form.
  if (eq == std::string::npos || eq == 0) return false;
  return qorvhost::Utf8ToCp932(utf8.substr(0, eq), left) &&
         qorvhost::Utf8ToCp932(utf8.substr(eq + 1), right);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  qorvhost::Transcript transcript;
  transcript.EchoToStdout(true);
  qorvhost::Session session(transcript);

  std::vector<std::wstring> positional;
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    // An option that needs a value but comes last has has_value false and falls to the
    // unknown-or-incomplete branch.
    bool has_value = i + 1 < argc;
    if (arg == L"--help" || arg == L"-h") {
      Usage("");
      return 0;
    } else if (arg == L"--refuse-interface") {
      session.Host().RefuseInterface(true);
    } else if (arg == L"--log" && has_value) {
      if (!transcript.OpenLogFile(argv[++i])) {
        Usage("cannot create the log file " + qorvhost::WideToUtf8(argv[i]));
        return kExitUsage;
      }
    } else if ((arg == L"--rule-folder" || arg == L"--alias") && has_value) {
      std::string left, right;
      if (!SplitRule(argv[++i], left, right)) {
        Usage("bad " + qorvhost::WideToUtf8(arg) + " " + qorvhost::WideToUtf8(argv[i]));
        return kExitUsage;
      }
      session.Host().AddQueryRule(
          arg == L"--alias" ? qorvhost::hostabi::kQueryGroupAlias : qorvhost::hostabi::kQuerySaveRuleFolder, left,
          right);
    } else if (arg.size() > 1 && arg[0] == L'-' && arg[1] == L'-') {
      Usage("unknown or incomplete option " + qorvhost::WideToUtf8(arg));
      return kExitUsage;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) {
    Usage("no script given");
    return kExitUsage;
  }

  std::string script;
  // The script file is read before any DLL is loaded, so an unreadable script stops the run with
  // nothing loaded.
  if (positional[0] != L"-" && !ReadFileBytes(positional[0], script)) {
    Usage("cannot read the script " + qorvhost::WideToUtf8(positional[0]));
    return kExitUsage;
  }
  // Every positional after the script goes to session.Load in command-line order before the first
  // script line runs.
  for (size_t i = 1; i < positional.size(); ++i) session.Load(positional[i]);
  if (positional[0] == L"-")
    RunStandardInput(session);
  else
    session.RunScript(script);
  session.Finish();
  return session.Errors() > 0 ? kExitErrors : 0;
}
