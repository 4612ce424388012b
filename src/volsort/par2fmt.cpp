#include "volsort/par2fmt.h"

#include <string_view>

namespace volsort {
namespace {

constexpr std::string_view kMagic("PAR2\0PKT", 8);
constexpr std::string_view kFileDescType("PAR 2.0\0FileDesc", 16);
constexpr uint64_t kHeaderSize = 64;
constexpr uint64_t kNameOffset = 120;  // where a file description's name starts

}  // namespace

bool TPAR2::IsPAR2() const {
  const TByteView file = Mapped();
  return file.Size() >= kHeaderSize && file.Matches(0, kMagic);
}

void TPAR2::Parse() {
  uint64_t pos = 0;
  while (PacketStep(pos)) {
  }
}

bool TPAR2::PacketStep(uint64_t& pos) {
  const TByteView file = Mapped();
  if (!file.Holds(pos, kHeaderSize)) return false;
  const uint64_t len = *file.U64(pos + 8);
  if (!file.Holds(pos, len)) return false;
  if (!file.Matches(pos, kMagic)) return false;
  // A length that does not cover the header would stall the walk or read the next
  // packet's bytes as this one's.
  if (len < kHeaderSize) return false;
  // Only the packet's own bytes are read: a description too short for the fixed fields
  // before the name gives no entry.
  const TByteView packet(reinterpret_cast<const uint8_t*>(file.Bytes(pos, len)->data()), len);
  if (packet.Matches(48, kFileDescType) && len >= kNameOffset) {
    std::string_view name = *packet.Bytes(kNameOffset, len - kNameOffset);
    name = name.substr(0, name.find('\0'));
    AddEntry(std::string(name), *packet.Bytes(80, 16), *packet.U64(112));
  }
  pos += len;
  return true;
}

}  // namespace volsort
