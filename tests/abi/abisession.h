// A test-host session for one test: the real plug-in DLL, loaded from a folder of the
// test's choosing, driven by script lines; the transcript is what the test reads.
#pragma once

#include <string>
#include <vector>

#include "host/session.h"
#include "host/transcript.h"

// The folder of the test program (code page 932, with a trailing delimiter), where the
// build puts the DLLs under test.
std::string TestProgramFolder();

// Copies a DLL from the test program's folder into folder (code page 932).
void CopyPluginTo(const std::string& dll_name, const std::string& folder);

// Holds a file open without sharing for its lifetime: the file exists but nobody else can
// read it.
class HeldOpenFile {
 public:
  explicit HeldOpenFile(const std::string& path);
  ~HeldOpenFile();
  HeldOpenFile(const HeldOpenFile&) = delete;
  HeldOpenFile& operator=(const HeldOpenFile&) = delete;
  bool Held() const;

 private:
  void* handle_;
};

class AbiSession {
 public:
  AbiSession() : session_(transcript_) {}
  qorvhost::Session& session() { return session_; }
  qorvhost::HostService& host() { return session_.Host(); }

  // Runs script lines (UTF-8) and returns the lines they printed.
  std::vector<std::string> Run(const std::string& script);
  // `load` of a DLL in a folder given in code page 932.
  std::vector<std::string> Load(const std::string& folder, const std::string& dll_name);

 private:
  qorvhost::Transcript transcript_;
  qorvhost::Session session_;
};
