#include "scriptline.h"

#include "hosttext.h"

namespace qorvhost {
namespace {

constexpr std::string_view kHexPrefix = "hex:";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsKeyChar(char c) {
  // Key characters: a word whose leading run of these is followed by '=' is key=value, e.g. out=x,
  // while a/b=c or a quoted word is positional.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text that failed to convert may not be valid UTF-8: its non-ASCII bytes are shown
// as \xNN so that the error line itself stays readable.
std::string Escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : EscapedByte(c);
  return out;
}

std::string Convert(std::string_view utf8, const TextConverter& convert) {
  std::string out;
  if (!convert(utf8, out))
    throw ScriptError("text \"" + Escaped(utf8) +
                      "\" is not valid UTF-8 or has no code page 932 form (write it with hex:)");
  return out;
}

// The body of a hex: value: literal runs are converted, \xNN and \\ are raw bytes.
std::string DecodeHex(std::string_view body, const TextConverter& convert) {
  std::string out;
  size_t literal = 0;
  for (size_t i = 0; i < body.size();) {
    if (body[i] != '\\') {
      ++i;
      continue;
    }
    // The literal run before each backslash is converted on its own. Example: hex:ab\x00c gives
    // convert(ab), byte 0x00, then convert(c).
    out += Convert(body.substr(literal, i - literal), convert);
    if (i + 1 < body.size() && body[i + 1] == '\\') {
      out += '\\';
      i += 2;
    } else if (i + 3 < body.size() && body[i + 1] == 'x' && HexDigit(body[i + 2]) >= 0 &&
               HexDigit(body[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(body[i + 2]) * 16 + HexDigit(body[i + 3]));
      i += 4;
    } else {
      throw ScriptError("bad escape in hex: value \"" + std::string(body) +
                        "\" (write \\xNN for a byte, \\\\ for a backslash)");
    }
    literal = i;
  }
  out += Convert(body.substr(literal), convert);
  return out;
}

std::string DecodeValue(std::string_view raw, const TextConverter& convert) {
  if (raw.substr(0, kHexPrefix.size()) == kHexPrefix)
    return DecodeHex(raw.substr(kHexPrefix.size()), convert);
  return Convert(raw, convert);
}

// Reads a bare or quoted word at s[i]; i moves past it.
std::string_view ReadWord(std::string_view s, size_t& i) {
  // A quoted word ends at the next quote, so it cannot contain one, and the closing quote must be
  // followed by a blank or the end.
  if (s[i] == '"') {
    size_t close = s.find('"', i + 1);
    if (close == std::string_view::npos)
      throw ScriptError("missing closing quote in " + std::string(s.substr(i)));
    std::string_view word = s.substr(i + 1, close - i - 1);
    i = close + 1;
    if (i < s.size() && !IsBlank(s[i]))
      throw ScriptError("blank expected after closing quote in " + std::string(s));
    return word;
  }
  size_t start = i;
  while (i < s.size() && !IsBlank(s[i])) ++i;
  return s.substr(start, i - start);
}

}  // namespace

ScriptLine SplitScriptLine(std::string_view line) {
  line = Trim(line);
  // Blank lines and lines starting with # give a default ScriptLine.
  if (line.empty() || line.front() == '#') return {};
  size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return {std::string(line.substr(0, end)), std::string(Trim(line.substr(end)))};
}

std::vector<ScriptArg> ParseScriptArgs(std::string_view rest, const TextConverter& convert) {
  std::vector<ScriptArg> args;
  size_t i = 0;
  while (true) {
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (i >= rest.size()) break;
    size_t k = i;
    while (k < rest.size() && IsKeyChar(rest[k])) ++k;
    ScriptArg arg;
    // A key needs at least one key character right before '='; =x has none and is read as a
    // positional word.
    if (k > i && k < rest.size() && rest[k] == '=') {
      arg.key = std::string(rest.substr(i, k - i));
      i = k + 1;
      // key= followed by a blank or the end keeps an empty value without calling the converter.
      if (i >= rest.size() || IsBlank(rest[i])) {
        args.push_back(std::move(arg));  // key= with an empty value
        continue;
      }
    }
    // For key=value, i now points just past '=', so key="a b" reads a quoted value.
    arg.value = DecodeValue(ReadWord(rest, i), convert);
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace qorvhost
