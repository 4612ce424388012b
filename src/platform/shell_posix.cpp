// Shell operations on POSIX: rename (copying across file systems), unlink, xdg-open.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/fd_posix.h"
#include "platform/fs.h"
#include "platform/shell.h"
#include "platform/text.h"

extern char** environ;

namespace platform {
namespace {

// A move to another file system: copy beside the target, rename over it, then delete the
// source. Streams, since downloaded files may not fit in memory.
bool CopyAcross(const std::string& src, const std::string& dst) {
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  const std::string temp = dst + ".tmp" + std::to_string(::getpid());
  const int out =
      ::fstat(in, &st) == 0
          ? ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777)
          : -1;
  bool ok = out >= 0;
  char buf[1 << 16];
  while (ok) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, std::string_view(buf, static_cast<std::size_t>(n)));
  }
  ::close(in);
  if (out >= 0) ok = ::close(out) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), dst.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  return ::unlink(src.c_str()) == 0;
}

}  // namespace

bool ShellMoveFile(const std::string& from, const std::string& to) {
  if (!FileExists(from)) return false;
  const std::string src = Cp932ToUtf8(from), dst = Cp932ToUtf8(to);
  if (::rename(src.c_str(), dst.c_str()) == 0) return true;
  return errno == EXDEV && CopyAcross(src, dst);
}

bool ShellDeleteFile(const std::string& path) {
  return DeleteFile(path);
}

bool ShellOpenFile(const std::string& path) {
  if (!FileExists(path) && !DirectoryExists(path)) return false;
  const std::string target = Cp932ToUtf8(path);
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(target.c_str()), nullptr};
  pid_t pid;
  if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the file on and exits; reap it without making the caller wait.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

std::string LastErrorMessage() {
  return Utf8ToCp932(std::strerror(errno));
}

}  // namespace platform
