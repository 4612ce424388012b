/*
 * Implements the bounds-checked byte view and the common reader steps. Open maps the file and
 * calls the subclass's Parse, which appends records through AddEntry. GetItem copies those records
 * out, and the destructor frees them after dropping the mapping. A std::exception from opening,
 * mapping or parsing makes Open return false and leaves any entries already added in place.
 */
#include "volsort/parbase.h"

#include <exception>

#include "platform/fs.h"

namespace volsort {

std::optional<uint64_t> TByteView::U64(uint64_t offset) const {
  if (!Holds(offset, 8)) return std::nullopt;
  uint64_t v = 0;
  // Builds the value from the highest byte down, so the bytes 01 02 followed by six zero bytes
  // give 0x0201.
  for (int i = 7; i >= 0; --i) v = v << 8 | data_[offset + i];
  return v;
}

std::optional<std::string_view> TByteView::Bytes(uint64_t offset, uint64_t len) const {
  if (!Holds(offset, len)) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(data_) + offset, len);
}

bool TByteView::Matches(uint64_t offset, std::string_view bytes) const {
  const auto here = Bytes(offset, bytes.size());
  return here && *here == bytes;
}

TPARBase::TPARBase() : Stream(std::make_unique<crclist::TFileMappingMemoryStream>("", 0)) {}

TPARBase::~TPARBase() {
  // The mapping goes first, then the entries.
  Stream.reset();
  for (uint32_t i = 0; i < Entries.GetCount(); ++i)
    delete static_cast<TParFileInfo*>(Entries.Get(static_cast<int32_t>(i)));
}

bool TPARBase::Open(const std::string& path) {
  if (!platform::FileExists(path)) return false;
  try {
    ParPath = path;
    Stream->Open(path, crclist::TFileMappingMemoryStream::kOpenRead);
    Parse();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TPARBase::Close() {
  Stream->Close();
}

int32_t TPARBase::GetCount() const {
  return static_cast<int32_t>(Entries.GetCount());
}

bool TPARBase::GetItem(int32_t index, TParFileInfo& out) const {
  if (index < 0 || index >= GetCount()) return false;
  // Copies the record, so the caller's copy does not depend on the reader staying alive.
  out = *static_cast<const TParFileInfo*>(Entries.Get(index));
  return true;
}

TByteView TPARBase::Mapped() const {
  return TByteView(static_cast<const uint8_t*>(Stream->Memory()), Stream->Size());
}

void TPARBase::AddEntry(std::string name, std::string_view md5, uint64_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto entry = std::make_unique<TParFileInfo>();
  entry->Name = std::move(name);
  for (const char c : md5) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first, so the byte 0xA7 becomes "A7".
    entry->Hash += kHex[b >> 4];
    entry->Hash += kHex[b & 15];
  }
  // Splits the 64-bit size into halves: 0x100000005 gives SizeLow 5 and SizeHigh 1.
  entry->SizeLow = static_cast<uint32_t>(size);
  entry->SizeHigh = static_cast<uint32_t>(size >> 32);
  Entries.Add(0, entry.get());
  entry.release();  // the list holds it now
}

}  // namespace volsort
