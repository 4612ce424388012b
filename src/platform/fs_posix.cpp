// Files and folders on POSIX: code page 932 paths are UTF-8 on disk.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/fd_posix.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

namespace platform {
namespace {

// Every function below passes its paths through here, turning code page 932 text into the UTF-8
// bytes the file system holds.
std::string OnDisk(const std::string& path) {
  return Cp932ToUtf8(path);
}

// stat follows symbolic links, so the exists and size checks below describe a link's target, and a
// dangling link counts as absent.
bool Stat(const std::string& path, struct stat& st) {
  return ::stat(OnDisk(path).c_str(), &st) == 0;
}

// Lets a unique_ptr close the directory stream on every return path of ListDirectory.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return Stat(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return Stat(path, st) && S_ISDIR(st.st_mode);
}

int64_t GetFileSize(const std::string& path) {
  struct stat st;
  if (!Stat(path, st) || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::optional<std::vector<DirEntry>> ListDirectory(const std::string& folder) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(OnDisk(folder).c_str()));
  if (!dir) return std::nullopt;
  std::vector<DirEntry> entries;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.Name = Utf8ToCp932(name);
    entry.IsLink = e->d_type == DT_LNK;
    // Some file systems leave d_type unset, so the link test falls back to a stat of the entry
    // itself, without following it.
    if (e->d_type == DT_UNKNOWN) {
      struct stat link;
      entry.IsLink = ::fstatat(::dirfd(dir.get()), e->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISLNK(link.st_mode);
    }
    struct stat st;
    // This stat follows links, so Size and IsDirectory describe the target; when it fails, as for
    // a dangling link, the entry is still listed with Size 0 and IsDirectory false.
    if (::fstatat(::dirfd(dir.get()), e->d_name, &st, 0) == 0) {
      entry.IsDirectory = S_ISDIR(st.st_mode);
      entry.Size = entry.IsDirectory ? 0 : static_cast<int64_t>(st.st_size);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool CreateDir(const std::string& path) {
  // The process umask narrows the 0777 mode.
  return ::mkdir(OnDisk(path).c_str(), 0777) == 0;
}

bool RemoveDir(const std::string& path) {
  return ::rmdir(OnDisk(path).c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  const std::string src = OnDisk(from), dst = OnDisk(to);
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS mean the RENAME_NOREPLACE flag is unsupported; any other error, such as
  // EEXIST, is a real failure.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: check, then rename.
  struct stat st;
  // lstat, so that even a dangling link at the target counts as existing.
  if (::lstat(dst.c_str(), &st) == 0) return false;
  return ::rename(src.c_str(), dst.c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
  struct stat st;
  // A folder is refused here, and so is a path that does not exist.
  if (!Stat(path, st) || S_ISDIR(st.st_mode)) return false;
  return ::unlink(OnDisk(path).c_str()) == 0;
}

bool MoveFileWithinVolume(const std::string& from, const std::string& to) {
  struct stat st;
  if (!Stat(from, st) || S_ISDIR(st.st_mode)) return false;
  // rename replaces a file at `to`; across file systems it fails with EXDEV and nothing is copied.
  return ::rename(OnDisk(from).c_str(), OnDisk(to).c_str()) == 0;
}

bool CopyFileExclusive(const std::string& from, const std::string& to) {
  const int in = ::open(OnDisk(from).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    return false;
  }
  const std::string target = OnDisk(to);
  const int out =
      ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  // For example, a 100-byte file gets a 4096-byte buffer, and a 1 MiB file gets a 256 KiB buffer.
  std::vector<char> buf(ReadBufferSize(st.st_size));
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!WriteAll(out, std::string_view(buf.data(), static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  // close can report deferred write errors, so its result counts, and it runs even when ok is
  // already false.
  ok = ::close(out) == 0 && ok;
  if (!ok) ::unlink(target.c_str());
  return ok;
}

SmallFileRead ReadSmallFile(const std::string& path, std::size_t max_size, std::string& content) {
  content.clear();
  const int fd = ::open(OnDisk(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SmallFileRead::Failed;
  struct stat st;
  SmallFileRead result = SmallFileRead::Failed;
  if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
    // A file over the limit is refused without reading any of it.
    if (static_cast<uint64_t>(st.st_size) > max_size) {
      result = SmallFileRead::TooLarge;
    } else {
      // One byte more than the size shows the end in the same read.
      content.resize(static_cast<std::size_t>(st.st_size) + 1);
      std::size_t got = 0;
      for (;;) {
        // For example, a 10-byte file gets an 11-byte buffer, and reads of 10 and then 0 bytes
        // give Read with content cut to 10; an 11th byte fills the buffer instead.
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        got += static_cast<std::size_t>(n);
        if (n == 0 || got == content.size()) {
          // A file that grew past its size meanwhile is read as a larger one would be.
          result = got == content.size() ? SmallFileRead::TooLarge : SmallFileRead::Read;
          break;
        }
      }
      // Every result but Read leaves content empty, a read error included.
      content.resize(result == SmallFileRead::Read ? got : 0);
    }
  }
  ::close(fd);
  return result;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Device and inode identify the file; because stat follows links, a link and its target compare
  // equal.
  return Stat(a, sa) && Stat(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ReadFileChunks(const std::string& path,
                    const std::function<void(const char*, std::size_t)>& consume) {
  const int fd = ::open(OnDisk(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  // The buffer stays empty when fstat failed or the path is a folder, and the loop is then
  // skipped.
  std::vector<char> buf(ok ? ReadBufferSize(st.st_size) : 0);
  while (ok) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    // The buffer is reused for the next read, so consume must copy whatever it keeps.
    consume(buf.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  const std::string target = OnDisk(path);
  const std::string temp =
      target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  // A replaced regular file keeps its permission bits.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  // The data must be on disk before the rename makes it the file, or a crash could
  // leave an empty settings file in place of the old one.
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // The temporary file sits beside the target, so rename replaces the target in one step on the
  // same file system.
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, which keeps the loop from spinning.
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace platform
