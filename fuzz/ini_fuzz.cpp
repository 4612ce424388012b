// Any bytes as an INI file: parsing must not crash or hang, and what is written back
// must read the same. Three properties:
//  1. the text written back parses to an image that reads every section and key the same
//     and writes back byte for byte the same text;
//  2. names are found without regard to ASCII case;
//  3. every value read, written to a fresh image, reads back the same, before and after
//     a trip through its text;
//  4. read as a file's bytes (a byte order mark naming a Unicode encoding), the image can
//     always be written back, in the encoding it was read in, and those bytes read again
//     the same and write back byte for byte the same.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini.h"
#include "platform/text.h"

namespace {

using platform::IniImage;

struct Value {
  std::string section, key, value;
  int integer;
  bool boolean;
  bool operator==(const Value&) const = default;
};

std::vector<Value> ReadAll(const IniImage& ini) {
  std::vector<Value> all;
  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& key : ini.ReadSection(section)) {
      all.push_back({section, key, ini.ReadString(section, key, "<none>"),
                     ini.ReadInteger(section, key, -12345), ini.ReadBool(section, key, true)});
    }
  }
  return all;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniImage ini;
  ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<Value> values = ReadAll(ini);
  const std::string text = ini.Text();

  IniImage again;
  again.Parse(text);
  Check(again.ReadSections() == ini.ReadSections());
  Check(ReadAll(again) == values);
  Check(again.Text() == text);

  IniImage written;
  for (const Value& v : values) {
    const std::string lower = platform::AnsiLowerCase(v.section);
    const std::string upper = platform::AnsiUpperCase(v.key);
    Check(ini.ValueExists(lower, upper));
    Check(ini.ReadString(lower, upper, "") == v.value);
    written.WriteString(v.section, v.key, v.value);
    // A name that cannot be written back the same is refused, never mangled.
    if (written.ValueExists(v.section, v.key)) {
      Check(written.ReadString(v.section, v.key, "<none>") == v.value);
    }
  }
  IniImage reread;
  reread.Parse(written.Text());
  Check(ReadAll(reread) == ReadAll(written));

  IniImage file;
  file.ParseFile(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<std::string> stored = file.FileBytes();
  Check(stored.has_value());
  IniImage stored_again;
  stored_again.ParseFile(*stored);
  Check(stored_again.encoding() == file.encoding());
  Check(ReadAll(stored_again) == ReadAll(file));
  Check(stored_again.FileBytes() == stored);
  return 0;
}
