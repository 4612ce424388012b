// An array of (tag, pointer) pairs built for cheap appends at the end and cheap removal
// at the front (a queue costs no copying), with a recursive lock that users take
// explicitly. The list never owns what its pointers point to.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "crclist/errors.h"

namespace crclist {

class TTaggedList {
 public:
  static constexpr uint32_t kInitialCapacity = 1000;

  TTaggedList();
  TTaggedList(const TTaggedList&) = delete;
  TTaggedList& operator=(const TTaggedList&) = delete;
  ~TTaggedList() = default;

  // The least number of pairs added when an append finds the array full; 0 is ignored.
  // A full array grows by half its capacity when that is more, so that appending stays
  // cheap however long the list gets (a list of a million entries would otherwise be
  // copied ten thousand times while it is built).
  void SetGrowBy(int32_t n);
  int32_t GetGrowBy() const { return GrowBy; }
  // Reallocates to exactly n pairs, dropping pairs beyond n; 0 is ignored.
  void SetCapacity(uint32_t n);
  uint32_t GetCapacity() const { return Capacity; }
  uint32_t GetCount() const { return Count; }

  // Appends and returns the new pair's index. Throws std::bad_alloc when there is no
  // room, and when the list already holds as many pairs as an index can count.
  int32_t Add(int32_t tag, void* pointer);
  void Delete(int32_t index);  // "Delete: Out of bounds"
  void Clear();                // empty, back at the initial capacity
  // First index >= start whose tag equals tag, else -1.
  int32_t IndexOfTag(int32_t tag, int32_t start) const;
  void* Get(int32_t index) const;           // "Get:Out of bounds"
  int32_t GetTag(int32_t index) const;      // "GetTag:Out of bounds"
  void SetTag(int32_t index, int32_t tag);  // "SetTag:Out of bounds"
  void Exchange(int32_t i, int32_t j);      // "Exchange: Out of bounds", also for i == j

  // No operation takes the lock by itself; lists shared between threads wrap every
  // access in a TTagAutoLock.
  void Lock() { Mutex.lock(); }
  void Unlock() { Mutex.unlock(); }

 private:
  struct Pair {
    int32_t Tag;
    void* Pointer;
  };
  bool InBounds(int32_t index) const { return index >= 0 && uint32_t(index) < Count; }
  void Check(int32_t index, const char* message) const {
    if (!InBounds(index)) throw EListError(message);
  }

  uint32_t Capacity = 0;
  uint32_t Count = 0;
  int32_t GrowBy = 100;
  std::recursive_mutex Mutex;
  std::unique_ptr<Pair[]> Base;  // the allocated array
  Pair* First = nullptr;         // pair 0; the pairs between Base and First were removed
};

// Holds a list's lock for a scope.
class TTagAutoLock {
 public:
  explicit TTagAutoLock(TTaggedList* list) : List(list) {
    if (List) List->Lock();
  }
  ~TTagAutoLock() {
    if (List) List->Unlock();
  }
  TTagAutoLock(const TTagAutoLock&) = delete;
  TTagAutoLock& operator=(const TTagAutoLock&) = delete;

 private:
  TTaggedList* List;
};

}  // namespace crclist
