/*
 * Starts the program with posix_spawn and waits for it to end, then reads what it wrote back from
 * files. The program path and every argument are converted from code page 932 to UTF-8 to form a
 * null-terminated argv. Standard input comes from /dev/null, and standard output and error are
 * redirected to stdout.txt and stderr.txt in work_folder.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "runprogram.h"

// The child gets this process's environment through posix_spawn's last argument.
extern char** environ;

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& work_folder) {
  ProgramRun run;
  const std::string out = platform::IncludeTrailingPathDelimiter(work_folder) + "stdout.txt";
  const std::string err = platform::IncludeTrailingPathDelimiter(work_folder) + "stderr.txt";
  std::vector<std::string> utf8{platform::Cp932ToUtf8(program)};
  for (const std::string& a : args) utf8.push_back(platform::Cp932ToUtf8(a));
  std::vector<char*> argv;
  // argv points into the strings held by utf8, so utf8 must stay unchanged and alive until
  // posix_spawn returns.
  for (std::string& a : utf8) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, platform::Cp932ToUtf8(out).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, platform::Cp932ToUtf8(err).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so program must name the file itself; when it fails, Status
  // stays -1.
  const int rc = posix_spawn(&pid, utf8[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  pid_t r;
  // A signal arriving during the wait makes waitpid fail with EINTR, so the wait is retried.
  do {
    r = waitpid(pid, &status, 0);
  } while (r == -1 && errno == EINTR);
  // A child ended by a signal, or a failed wait, also reports -1.
  run.Status = r != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = platform::ReadWholeFile(out).value_or("");
  run.Err = platform::ReadWholeFile(err).value_or("");
  return run;
}
