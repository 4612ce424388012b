// The PAR 1.0 reader.
//
// Layout (little-endian, offsets from the start of the file):
//   0x00  8  identification: "PAR" and five zero bytes
//   0x08 48  version, control hash, set hash, volume number (not read)
//   0x38  8  number of files
//   0x40 32  file list offset, list size, data offset, data size (not read: the list is
//            taken at 0x60, where every PAR 1.0 writer puts it)
//   0x60     the file list, one entry after another
// File list entry (offsets from the entry's start):
//   0x00  8  entry size in bytes, these 56 bytes and the name included
//   0x08  8  status flags (not read)
//   0x10  8  file size
//   0x18 16  MD5 of the whole file
//   0x28 16  MD5 of the first 16 KiB (not read)
//   0x38     file name, UTF-16 little-endian, entry size - 56 bytes, not terminated
#pragma once

#include "volsort/parbase.h"

namespace volsort {

class TPAR : public TPARBase {
 public:
  // The mapped file holds at least the 96-byte header and starts with the identification.
  bool IsPAR1() const;

 protected:
  void Parse() override;
};

}  // namespace volsort
