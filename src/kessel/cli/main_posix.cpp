// kessel-cli natively: arguments and file names are UTF-8; inside they are code page 932.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "kessel/cli/commands.h"
#include "kessel/cli/console.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

std::string ProgramFolder(const char* argv0) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  const std::string self = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : argv0;
  return platform::ExtractFilePath(platform::Utf8ToCp932(self));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view utf8 = argv[i];
    std::string cp932 = platform::Utf8ToCp932(utf8);
    // A name code page 932 cannot hold would name another file.
    if (platform::Cp932ToUtf8(cp932) != utf8) {
      kessel::cli::Write(kessel::cli::Stream::Err,
                         "kessel-cli: argument cannot be held in code page 932: " + cp932 + "\n");
      return kessel::cli::kUsage;
    }
    args.push_back(std::move(cp932));
  }
  return kessel::cli::Run(args, ProgramFolder(argv[0]));
}
