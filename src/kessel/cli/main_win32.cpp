// kessel-cli.exe: wmain takes the arguments in UTF-16; inside they are code page 932.
#include <stdlib.h>

#include <string>
#include <vector>

#include "kessel/cli/commands.h"
#include "kessel/cli/console.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

std::string Cp932(const wchar_t* w) {
  const std::wstring_view view(w);
  return platform::Utf16ToCp932(
      std::u16string_view(reinterpret_cast<const char16_t*>(view.data()), view.size()));
}

bool RoundTrips(const wchar_t* w, const std::string& cp932) {
  const std::u16string back = platform::Cp932ToUtf16(cp932);
  return std::wstring(back.begin(), back.end()) == w;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string cp932 = Cp932(argv[i]);
    if (!RoundTrips(argv[i], cp932)) {
      kessel::cli::Write(kessel::cli::Stream::Err,
                         "kessel-cli: argument cannot be held in code page 932: " + cp932 + "\n");
      return kessel::cli::kUsage;
    }
    args.push_back(std::move(cp932));
  }
  // The runtime's full path of the program, set by the wide start-up.
  const wchar_t* self = _wpgmptr;
  const std::string program = self ? Cp932(self) : Cp932(argv[0]);
  return kessel::cli::Run(args, platform::ExtractFilePath(program));
}
