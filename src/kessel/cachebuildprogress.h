// What a watcher of a folder cache build sees and asks: the progress window of the finder
// and the progress line of kessel-cli. Every call may come from any thread at any time.
#pragma once

#include <cstdint>
#include <string>

namespace kessel {

class CacheBuildProgress {
 public:
  virtual ~CacheBuildProgress() = default;

  virtual uint32_t FoldersFound() const = 0;  // the registered folder counts as one
  virtual uint32_t FilesFound() const = 0;    // listed by the scan, cached or not
  virtual uint32_t FilesQueued() const = 0;   // handed to the workers
  virtual uint32_t CRCDone() const = 0;       // checksummed
  virtual uint64_t BytesQueued() const = 0;   // listed sizes of the queued files
  virtual uint64_t BytesDone() const = 0;     // sizes of the checksummed files
  virtual uint32_t CommitQueueLength() const = 0;
  virtual uint32_t WorkerCount() const = 0;
  // Files the cache cannot hold: 4 GiB or more, or a name code page 932 lacks.
  virtual uint32_t FilesTooLarge() const = 0;
  virtual uint32_t NamesSkipped() const = 0;
  // The folder being scanned, relative to the registered folder's parent ("dl\a\b" for
  // C:\dl\a\b in C:\dl); "" after the scan.
  virtual std::string CurrentFolderText() const = 0;
  // The last caught failure with its step in front ("ScanFolder: ..."), or "".
  virtual std::string LastError() const = 0;

  // One more worker, started at the builder's next progress point.
  virtual void RequestAddWorker() = 0;
  virtual uint32_t PendingWorkerRequests() const = 0;
  // Stops the scan and the workers at the builder's next progress point; every CRC
  // already computed is still committed.
  virtual void RequestCancel() = 0;

  // True once every result is committed and the builder has ended; waits up to
  // timeout_ms (negative: for ever).
  virtual bool WaitFinished(int64_t timeout_ms) = 0;
};

}  // namespace kessel
