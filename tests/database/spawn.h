// This test program run again as a child process, for tests that need a second program
// on the same files. The backend (spawn_posix.cpp, spawn_win32.cpp) is chosen by CMake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SelfProcess {
 public:
  // Starts the program with these arguments (plain ASCII words without blanks or quotes).
  explicit SelfProcess(const std::vector<std::string>& args);
  // Waits for the child if nobody has.
  ~SelfProcess();
  SelfProcess(const SelfProcess&) = delete;
  SelfProcess& operator=(const SelfProcess&) = delete;

  bool Started() const { return started_; }
  // Waits for the child to end: its exit code, or -1 when it could not be started.
  int Wait();

 private:
  intptr_t handle_ = 0;  // process id (POSIX) or process handle (Windows)
  bool started_ = false;
  bool waited_ = false;
  int exit_code_ = -1;
};

// Gives up root's rights (becoming the user "nobody") so that file permissions bind this
// process; true when they already do, false where that is not possible.
bool DropRootRights();
