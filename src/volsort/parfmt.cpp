#include "volsort/parfmt.h"

#include <string_view>

#include "platform/text.h"

namespace volsort {
namespace {

constexpr std::string_view kIdentification("PAR\0\0\0\0\0", 8);
constexpr uint64_t kHeaderSize = 0x60;
constexpr uint64_t kEntryFixedSize = 0x38;

// The name's UTF-16 units, converted to code page 932 (characters it cannot hold become
// '?'). Odd trailing bytes are not part of a unit.
std::string EntryName(std::string_view utf16le) {
  std::u16string units(utf16le.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16le[2 * i]) |
                                     static_cast<unsigned char>(utf16le[2 * i + 1]) << 8);
  return platform::Utf16ToCp932(units);
}

}  // namespace

bool TPAR::IsPAR1() const {
  const TByteView file = Mapped();
  return file.Size() >= kHeaderSize && file.Matches(0, kIdentification);
}

void TPAR::Parse() {
  const TByteView file = Mapped();
  if (file.Size() <= kHeaderSize || !IsPAR1()) return;
  const uint64_t count = *file.U64(0x38);
  uint64_t offset = kHeaderSize;
  // The count comes from the file: the walk is bounded by the bytes, since every entry
  // read moves it on by at least the entry's fixed part.
  for (uint64_t i = 0; i < count; ++i) {
    if (!file.Holds(offset, kEntryFixedSize)) return;
    const uint64_t size = *file.U64(offset);
    // An entry too small for its own fixed part would stall the walk or overlap the
    // next; the list is damaged from here on.
    if (size < kEntryFixedSize) return;
    // An entry reaching past the end leaves nothing after it to read: the next entry
    // would start beyond the end. (Stepping by the size's low 32 bits instead would walk
    // on at a place no writer put an entry.)
    if (!file.Holds(offset, size)) return;
    AddEntry(EntryName(*file.Bytes(offset + kEntryFixedSize, size - kEntryFixedSize)),
             *file.Bytes(offset + 0x18, 16), *file.U64(offset + 0x10));
    offset += size;
  }
}

}  // namespace volsort
