// The place a moved file gets from an entry's name and sub-folder, both written by
// strangers into list files: whatever the bytes, the place lies inside the destination,
// below it by plain names only.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crclist/basecrc.h"
#include "kessel/movefiles.h"
#include "platform/path.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\n');
  crclist::TFileInfo entry;
  entry.FileName = std::string(bytes.substr(0, cut));
  entry.SubDir = cut == std::string_view::npos ? std::string() : std::string(bytes.substr(cut + 1));
  const std::string dest = std::string("dest") + platform::PathDelim + "collection";
  for (const bool with_name : {false, true}) {
    const auto target = kessel::EntryTarget(dest, entry, with_name);
    if (!target) continue;
    if (!target->starts_with(dest)) std::abort();
    std::string_view rest = std::string_view(*target).substr(dest.size());
    if (with_name && rest.empty()) std::abort();  // the name must add a part
    // Every part below the destination is a plain name.
    std::string part;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
      const bool end = i == rest.size();
      if (end || (rest[i] == platform::PathDelim && !platform::IsTrailByteAt(rest, i))) {
        if (i != 0 && (part.empty() || part == "." || part == ".." ||
                       part.find(':') != std::string::npos)) {
          std::abort();
        }
        part.clear();
      } else {
        if (i == 0) std::abort();  // a part glued to the destination's last name
        part += rest[i];
      }
    }
  }
  return 0;
}
