// A counting thread of the status monitor: counts the rows of one table and adds the
// number to its counter, so that the host never waits for a whole table to be counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace dupvault {

class TDBCountThread {
 public:
  TDBCountThread(std::string path, std::string statement, std::atomic<int32_t>& counter)
      : path_(std::move(path)), statement_(std::move(statement)), counter_(counter) {}

  // The thread's body: opens the database without creating it, runs the count in a
  // transaction and adds its first column to the counter.
  void Execute();

 private:
  std::string path_;
  std::string statement_;
  std::atomic<int32_t>& counter_;
};

}  // namespace dupvault
