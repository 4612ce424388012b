// kessel-cli's arguments: the command, its words and its options.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kessel::cli {

struct CommandLine {
  std::string DatabaseFolder;  // --db-folder, "" when not given
  std::string Command;
  std::vector<std::string> Words;              // arguments that are no option
  std::map<std::string, std::string> Options;  // --name value
  std::vector<std::string> Flags;              // --no-static
  std::vector<std::string> Files;              // after --files
  bool HasFiles = false;

  bool Flag(const std::string& name) const;
  const std::string* Option(const std::string& name) const;
};

// Splits the arguments (code page 932, without the program name); an error text for
// arguments that do not parse.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// A whole decimal number in [low, high], else nullopt.
std::optional<int> ParseNumber(const std::string& text, int low, int high);

}  // namespace kessel::cli
