// PAR files come from strangers. One target per reader (PAR_READER names the class): any
// bytes must read without a crash, a hang or a read outside the mapping (the file is
// mapped exactly, so AddressSanitizer sees no slack), every name must come from the file,
// and no name may lead a re-filed file out of the folder its category names.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/path.h"
#include "platform/text.h"
#include "volsort/par2fmt.h"
#include "volsort/parfmt.h"
#include "volsort/refile.h"

using namespace volsort;

namespace {

const std::string& ScratchFile() {
  static const std::string path = "/dev/shm/qorv-par-fuzz-" + std::to_string(::getpid());
  return path;
}

std::string P(std::string path) {
  for (char& c : path)
    if (c == '/') c = platform::PathDelim;
  return path;
}

// The series folder a re-filed path puts the file in must be one folder inside the
// category's: no delimiter or drive colon of its own, and no step up.
void CheckStaysInside(const std::string& name) {
  static const std::string saved = P("D:/dl/Misc/Show/Show.par2");
  static const std::string inside = P("D:/dl/Anime/");
  static const std::string file = P("/Show.par2");
  const std::string path = RefiledPath(saved, "Misc", {"Anime", {1, name}});
  if (path.compare(0, inside.size(), inside) != 0) std::abort();
  if (path.size() < inside.size() + file.size() ||
      path.compare(path.size() - file.size(), file.size(), file) != 0)
    std::abort();
  const std::string folder = path.substr(inside.size(), path.size() - inside.size() - file.size());
  if (folder.empty() || folder == "." || folder == "..") std::abort();
  for (std::size_t i = 0; i < folder.size(); i += platform::CharLengthAt(folder, i))
    if (platform::CharLengthAt(folder, i) == 1 &&
        (folder[i] == '\\' || folder[i] == '/' || folder[i] == ':'))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) return 0;
  }
  PAR_READER reader;
  const bool opened = reader.Open(ScratchFile());
  std::remove(ScratchFile().c_str());  // libFuzzer ends without running exit handlers
  if (!opened) std::abort();
  TParFileInfo entry;
  for (int32_t i = 0; reader.GetItem(i, entry); ++i) {
    // A PAR 1.0 name of n units is at most 2n bytes of code page 932.
    if (entry.Name.size() > size || entry.Hash.size() != 32) std::abort();
    CheckStaysInside(entry.Name);
  }
  return 0;
}
