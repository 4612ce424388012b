#include "crclist/taglist.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace crclist {

TTaggedList::TTaggedList() {
  SetCapacity(kInitialCapacity);
}

void TTaggedList::SetGrowBy(int32_t n) {
  if (n != 0) GrowBy = n;
}

void TTaggedList::SetCapacity(uint32_t n) {
  if (n == Capacity || n == 0) return;
  auto array = std::make_unique_for_overwrite<Pair[]>(n);
  const uint32_t keep = std::min(Count, n);
  if (keep > 0) std::memcpy(array.get(), First, keep * sizeof(Pair));
  Base = std::move(array);
  First = Base.get();
  Capacity = n;
  Count = keep;
}

int32_t TTaggedList::Add(int32_t tag, void* pointer) {
  // Indexes are signed 32-bit: one more pair could not be counted.
  if (Count >= uint32_t(INT32_MAX)) throw std::bad_alloc();
  // The room freed at the front by Delete(0) is reclaimed here, with one move.
  if (First != Base.get()) {
    std::memmove(Base.get(), First, Count * sizeof(Pair));
    First = Base.get();
  }
  if (Count == Capacity) {
    // Growing by a fixed step copies the whole array every few appends, which makes
    // building a long list quadratic; growing by a share of the capacity keeps an append
    // amortised constant. GrowBy stays the least step; a negative one cannot shrink the
    // array below what is in use.
    const int64_t step = std::max<int64_t>({GrowBy, Capacity / 2, 1});
    SetCapacity(uint32_t(std::min<int64_t>(int64_t(Capacity) + step, INT32_MAX)));
  }
  First[Count] = {tag, pointer};
  return int32_t(Count++);
}

void TTaggedList::Delete(int32_t index) {
  Check(index, "Delete: Out of bounds");
  --Count;
  if (index == 0)
    ++First;
  else if (uint32_t(index) < Count)
    std::memmove(First + index, First + index + 1, (Count - index) * sizeof(Pair));
}

void TTaggedList::Clear() {
  Count = 0;
  First = Base.get();
  SetCapacity(kInitialCapacity);
}

int32_t TTaggedList::IndexOfTag(int32_t tag, int32_t start) const {
  for (int64_t i = std::max(start, 0); i < int64_t(Count); ++i)
    if (First[i].Tag == tag) return int32_t(i);
  return -1;
}

void* TTaggedList::Get(int32_t index) const {
  Check(index, "Get:Out of bounds");
  return First[index].Pointer;
}

int32_t TTaggedList::GetTag(int32_t index) const {
  Check(index, "GetTag:Out of bounds");
  return First[index].Tag;
}

void TTaggedList::SetTag(int32_t index, int32_t tag) {
  Check(index, "SetTag:Out of bounds");
  First[index].Tag = tag;
}

void TTaggedList::Exchange(int32_t i, int32_t j) {
  if (!InBounds(i) || !InBounds(j) || i == j) throw EListError("Exchange: Out of bounds");
  std::swap(First[i], First[j]);
}

}  // namespace crclist
