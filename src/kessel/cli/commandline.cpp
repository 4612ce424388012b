/*
 * Turns kessel-cli's argument vector into a CommandLine: an optional leading --db-folder pair, the
 * command word, then words, valued options, flags and, after --files, file paths. Options come
 * only from the fixed tables. Any other argument starting with "--" ends parsing with an error
 * text and nullopt. ParseNumber checks a whole decimal string against a closed range.
 */
#include "kessel/cli/commandline.h"

#include <algorithm>
#include <charconv>

namespace kessel::cli {
namespace {

// Options that take the next argument as their value.
constexpr const char* kValueOptions[] = {"--name", "--workers", "--category", "--from", "--to"};
constexpr const char* kFlagOptions[] = {"--no-static", "--keep-list", "--keep-cache"};

template <typename List>
bool In(const List& list, const std::string& s) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* o) { return s == o; });
}

}  // namespace

bool CommandLine::Flag(const std::string& name) const {
  return std::find(Flags.begin(), Flags.end(), name) != Flags.end();
}

const std::string* CommandLine::Option(const std::string& name) const {
  const auto it = Options.find(name);
  return it == Options.end() ? nullptr : &it->second;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  std::size_t i = 0;
  // --db-folder is recognised only as the very first argument; anywhere later it fails as an
  // unknown option.
  if (i < args.size() && args[i] == "--db-folder") {
    if (i + 1 >= args.size()) {
      error = "--db-folder needs a folder";
      return std::nullopt;
    }
    cl.DatabaseFolder = args[i + 1];
    i += 2;
  }
  if (i >= args.size()) {
    error = "no command given";
    return std::nullopt;
  }
  cl.Command = args[i++];
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After --files every argument not starting with "--" becomes a file, so plain words must come
    // before it; options still parse there.
    if (cl.HasFiles && !a.starts_with("--")) {
      cl.Files.push_back(a);
    } else if (a == "--files") {
      cl.HasFiles = true;
    } else if (In(kValueOptions, a)) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      if (cl.Options.count(a) != 0) {
        error = a + " given twice";
        return std::nullopt;
      }
      // The value is taken as it stands, even when it starts with "--".
      cl.Options[a] = args[++i];
    } else if (In(kFlagOptions, a)) {
      cl.Flags.push_back(a);
    } else if (a.starts_with("--")) {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      cl.Words.push_back(a);
    }
  }
  return cl;
}

// from_chars rejects blanks and a leading '+', and ptr != end rejects trailing text: "12a" fails,
// and "-1" passes only when low allows it.
std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace kessel::cli
