#include "kessel/crccalcthread.h"

#include <memory>

#include "kessel/filechecksum.h"
#include "kessel/foldercachethread.h"

namespace kessel {

TCRCCalcThread::TCRCCalcThread(std::atomic<uint32_t>* crc_done, TCreateFolderCacheThread* builder)
    : CRCDone(crc_done), Builder(builder), Thread_([this] { Execute(); }) {}

TCRCCalcThread::~TCRCCalcThread() {
  Terminate();
  if (Thread_.joinable()) Thread_.join();
}

void TCRCCalcThread::Execute() {
  // A worker ends when asked to, or once the scan has finished and the queue is empty:
  // nothing more will come, and waiting a period for it would only delay the last commit.
  while (!Terminated.load()) {
    if (Builder->WorkEvent.Wait(Builder->Timing().PeriodMs)) {
      CalcFiles();
    }
    if (Builder->ScanDoneEvent.IsSet()) {
      // The scan may have queued its last files after the pass above found the queue
      // empty; one more pass takes them.
      CalcFiles();
      break;
    }
  }
  Builder->WorkerEnded();
}

void TCRCCalcThread::CalcFiles() {
  // Works until the queue is empty, whether or not a stop was asked for meanwhile: a
  // file taken is finished and handed on.
  while (TCalcQueue* taken = Builder->GetFromQueue()) {
    std::unique_ptr<TCalcQueue> item(taken);
    const std::optional<FileChecksum> sum = ChecksumFile(item->FileName);
    // A file that vanished, is locked or cannot be read is left out of the cache.
    if (!sum) continue;
    item->Size = static_cast<uint32_t>(sum->Length);
    item->CRC = sum->CRC;
    Builder->AddBytesDone(sum->Length);
    Builder->AddToCommitQueue(item.release());
    CRCDone->fetch_add(1);
  }
}

}  // namespace kessel
