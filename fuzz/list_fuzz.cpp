// CRC list files come from strangers. One target per reader (LIST_READER names the
// class): any bytes must load without a crash or a hang, every entry must come from
// the file, and a second load of the same file must give the same list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "crclist/crc.h"
#include "crclist/csv.h"
#include "crclist/sfv.h"

using namespace crclist;

namespace {

const std::string& ScratchFile() {
  static const std::string path = "/dev/shm/qorv-list-fuzz-" + std::to_string(::getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    // A plain write: the settings writer's flush to disk would slow every run a hundredfold.
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    if (!out) return 0;
  }
  LIST_READER first, second;
  const bool loaded = first.LoadFromFile(ScratchFile()) && second.LoadFromFile(ScratchFile());
  std::remove(ScratchFile().c_str());  // libFuzzer ends without running exit handlers
  if (!loaded) std::abort();
  if (first.GetCount() != second.GetCount()) std::abort();
  for (int i = 0; i < first.GetCount(); ++i) {
    const TFileInfo* e = first.GetItem(i);
    if (e->FileName.size() > size || e->Extra.size() > size) std::abort();
    if (e->FileName != second.GetItem(i)->FileName || e->CRC != second.GetItem(i)->CRC)
      std::abort();
    if (first.IndexOfCRC(e->CRC) > i) std::abort();
  }
  return 0;
}
