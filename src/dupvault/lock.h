// The plug-in lock: one lock object guards the statements waiting for download.db and the
// queue of expired records. A critical section may be entered again by the thread that
// holds it, and so may this lock.
#pragma once

#include <mutex>

namespace dupvault {

class TLockableObject {
 public:
  TLockableObject() = default;
  TLockableObject(const TLockableObject&) = delete;
  TLockableObject& operator=(const TLockableObject&) = delete;
  virtual ~TLockableObject() = default;

  virtual void Lock() { mutex_.lock(); }
  virtual void Unlock() { mutex_.unlock(); }

  // For waiting on a condition under the lock (std::condition_variable_any).
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds the lock (when given one) for its own lifetime.
class TAutoLockObject {
 public:
  explicit TAutoLockObject(TLockableObject* object) : object_(object) {
    if (object_) object_->Lock();
  }
  ~TAutoLockObject() {
    if (object_) object_->Unlock();
  }
  TAutoLockObject(const TAutoLockObject&) = delete;
  TAutoLockObject& operator=(const TAutoLockObject&) = delete;

 private:
  TLockableObject* object_;
};

}  // namespace dupvault
