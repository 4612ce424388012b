// Article subjects from strangers: the file name found in one is a piece of the subject
// that starts and ends on whole characters, holds no delimiter (a second byte 0x5C is no
// backslash) and ends in a known extension; the name then goes into a statement whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/db_operate.h"
#include "database/sqlformat.h"
#include "dupvault/filename.h"
#include "platform/text.h"
#include "plugin_common/plugincommon.h"

namespace {

bool IsDelimiter(char c) {
  return c == ' ' || c == '\t' || c == '\\' || c == '/' || c == '"' || c == '?' || c == '*' ||
         c == ':';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const dupvault::TExtensionList known({".rar", ".avi", ".mkv", ".par2", ".r00"});
  const std::string subject(reinterpret_cast<const char*>(data), size);
  const std::string name = dupvault::FileNameFromSubject(subject, known);
  if (name.empty()) return 0;
  // A piece of the subject that starts on a whole character ("g.mkv" may also stand in the
  // subject as the second byte of "ト" followed by ".mkv": that is not where it was taken).
  std::size_t start = subject.find(name);
  while (start != std::string::npos && platform::IsTrailByteAt(subject, start))
    start = subject.find(name, start + 1);
  if (start == std::string::npos) std::abort();
  // Whole characters, none of them a delimiter.
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t len = platform::CharLengthAt(name, i);
    if (len == 1 && IsDelimiter(name[i])) std::abort();
    i += len;
  }
  if (platform::CharLengthAt(name, name.size() - 1) == 2 &&
      !platform::IsTrailByteAt(name, name.size() - 1))
    std::abort();
  // Its last dot-word is a known extension.
  const std::string low = platform::AnsiLowerCase(name);
  const std::size_t dot = low.rfind('.');
  if (dot == std::string::npos || !known.Contains(low.substr(dot))) std::abort();
  // What the filter does with it next.
  plugin_common::ExtractSeriesName(name, "_()~[]+-", 3);
  const std::string sql =
      database::FormatSQL("SELECT filename FROM dlfile_crcdata WHERE filename = '%s';", {name});
  if (sql.size() < name.size()) std::abort();
  return 0;
}
