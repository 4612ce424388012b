// One line of a session script. The script is UTF-8 text; every value is handed to the
// plug-ins as code page 932, so values are converted while they are parsed.
//
//   command positional key=value key="value with blanks" key=hex:raw\x83\x5Cbytes
//
// Inside double quotes the backslash is an ordinary character (Windows paths pass
// through) and a quote cannot occur. A value that starts with "hex:" (quoted or not) is
// text in which \xNN is one raw byte and \\ is one backslash; the rest of it is converted
// like any other text. A line whose first non-blank character is '#' is a comment.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qorvhost {

// A problem in the script text; the message names it without the line number.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptArg {
  std::string key;    // empty for a positional word
  std::string value;  // code page 932 bytes
};

struct ScriptLine {
  std::string command;  // empty for a blank line or a comment
  std::string rest;     // the text after the command, as written, blanks trimmed
};

// Converts script text (UTF-8) into code page 932; false when that is impossible.
using TextConverter = std::function<bool(std::string_view utf8, std::string& cp932)>;

// Splits off the command; never throws.
ScriptLine SplitScriptLine(std::string_view line);

// Parses the arguments after the command. Throws ScriptError.
std::vector<ScriptArg> ParseScriptArgs(std::string_view rest, const TextConverter& convert);

}  // namespace qorvhost
