/*
 * Runs this test program again on POSIX through posix_spawn, naming its own executable by the
 * Linux path /proc/self/exe. It waits on the child with waitpid and, when run as root, switches to
 * the ids of the user nobody.
 */
#include <errno.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "spawn.h"

extern char** environ;

SelfProcess::SelfProcess(const std::vector<std::string>& args) {
  std::string program = "/proc/self/exe";
  std::vector<char*> argv{program.data()};
  // Copies supply the non-const char pointers argv needs, and they live until posix_spawn returns.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  started_ = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
  handle_ = pid;
}

SelfProcess::~SelfProcess() {
  Wait();
}

int SelfProcess::Wait() {
  if (!started_ || waited_) return exit_code_;
  waited_ = true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(static_cast<pid_t>(handle_), &status, 0);
  } while (r == -1 && errno == EINTR);
  // A child ended by a signal, or a failed waitpid, gives -1.
  exit_code_ = r != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return exit_code_;
}

bool DropRootRights() {
  if (geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  // The group goes first, because once setuid drops root the process can no longer change its
  // group.
  return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}
