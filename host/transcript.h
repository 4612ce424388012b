// Everything the test host prints, one UTF-8 line at a time: kept in memory (tests read
// it), and optionally echoed to standard output and written to a log file. Plug-ins may
// write log lines from their own threads, so every member is safe to call from any thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace qorvhost {

class Transcript {
 public:
  Transcript() = default;
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;
  ~Transcript();

  void EchoToStdout(bool on);
  // Starts a new log file (an existing one is replaced); false when it cannot be created.
  bool OpenLogFile(const std::wstring& path);

  void Line(std::string utf8);
  std::vector<std::string> Lines() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  bool echo_ = false;
  std::FILE* log_ = nullptr;
};

}  // namespace qorvhost
