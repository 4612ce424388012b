// The PAR 2.0 reader.
//
// A PAR 2.0 file is a run of packets (little-endian, offsets from the packet's start):
//   0   8  magic: "PAR2", a zero byte, "PKT"
//   8   8  packet length in bytes, this header included (a multiple of 4)
//   16 16  MD5 of the packet (not checked)
//   32 16  recovery set id (not read)
//   48 16  packet type
//   64     body
// The file description packet, type "PAR 2.0\0FileDesc", has the body
//   64  16  file id (not read)
//   80  16  MD5 of the whole file
//   96  16  MD5 of the first 16 KiB (not read)
//   112  8  file length
//   120     file name, code page 932 as stored, padded with zero bytes to a multiple of 4;
//            a name whose length is a multiple of 4 has no zero byte after it and ends
//            where the packet ends
// Every other type (main, slice checksums, recovery slices, creator, unknown ones) is
// stepped over by its length. A recovery volume repeats the description packets of its
// set, so a file can appear several times; each occurrence is an entry.
#pragma once

#include "volsort/parbase.h"

namespace volsort {

class TPAR2 : public TPARBase {
 public:
  // The mapped file holds at least a packet header and starts with the packet magic.
  bool IsPAR2() const;

 protected:
  // Walks the packets from the start; the walk ends at the first packet that is
  // truncated, damaged or foreign, keeping what came before it.
  void Parse() override;

 private:
  // Reads the packet at pos and moves pos past it; false where the walk ends.
  bool PacketStep(uint64_t& pos);
};

}  // namespace volsort
