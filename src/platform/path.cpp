// Path helpers over code page 932 bytes. Every search goes through LastDelimiter, which
// steps over double-byte characters, so the 0x5C in "ソ" (0x83 0x5C) never splits a path.
#include "platform/path.h"

#include "platform/path_backend.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr auto npos = std::string_view::npos;

bool EndsWithPathDelim(std::string_view path) {
  return !path.empty() && path.back() == PathDelim && !IsTrailByteAt(path, path.size() - 1);
}

// Position of the '.' that starts the extension, or npos.
std::size_t ExtensionDot(std::string_view path) {
  std::string delims(".");
  delims += detail::FolderDelimiters();
  const std::size_t pos = LastDelimiter(delims, path);
  return pos != npos && path[pos] == '.' ? pos : npos;
}

}  // namespace

std::string ExtractFileName(std::string_view path) {
  const std::size_t pos = LastDelimiter(detail::FolderDelimiters(), path);
  return std::string(pos == npos ? path : path.substr(pos + 1));
}

std::string ExtractFilePath(std::string_view path) {
  const std::size_t pos = LastDelimiter(detail::FolderDelimiters(), path);
  return pos == npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string ExtractFileExt(std::string_view path) {
  const std::size_t dot = ExtensionDot(path);
  return dot == npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  const std::size_t dot = ExtensionDot(path);
  std::string out(path.substr(0, dot == npos ? path.size() : dot));
  out += ext;
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (!EndsWithPathDelim(path)) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  if (!EndsWithPathDelim(path)) return std::string(path);
  return std::string(path.substr(0, path.size() - 1));
}

}  // namespace platform
