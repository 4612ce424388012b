/*
 * Draws a one-line progress report on stderr that overwrites itself with a carriage return, and
 * wipes it on Clear or on destruction. Show redraws at most once per 200 ms after the first
 * drawing, and adds a rate and time left once half a second has passed.
 */
#include "kessel/cli/progressline.h"

#include <algorithm>
#include <cstdio>

#include "kessel/cli/console.h"

namespace kessel::cli {

ProgressLine::ProgressLine(std::string what)
    : What(std::move(what)),
      Enabled(IsTerminal(Stream::Err)),
      Start(std::chrono::steady_clock::now()),
      Last(Start) {}

ProgressLine::~ProgressLine() {
  Clear();
}

void ProgressLine::Show(uint64_t done, uint64_t total, uint64_t bytes_done, uint64_t bytes_total) {
  if (!Enabled) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call always draws because Shown is still false; later calls within 200 ms of the
  // last drawing are dropped.
  if (Shown && now - Last < std::chrono::milliseconds(200)) return;
  Last = now;
  const double seconds = std::chrono::duration<double>(now - Start).count();
  char line[160];
  int n =
      std::snprintf(line, sizeof line, "\r%s %llu/%llu files", What.c_str(),
                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(total));
  if (seconds > 0.5) {
    const bool by_bytes = bytes_total > 0;
    const double rate = (by_bytes ? double(bytes_done) : double(done)) / seconds;
    // Remaining work is clamped at zero, so a done count above the total cannot wrap the unsigned
    // subtraction. Example: 40 MB of 100 MB after 4 s gives 10 MB/s, 60 MB left, 6 s, printed as
    // "0:06 left".
    const double left = by_bytes ? double(bytes_total - std::min(bytes_done, bytes_total))
                                 : double(total - std::min(done, total));
    if (by_bytes) {
      n += std::snprintf(line + n, sizeof line - n, ", %.1f MB/s", rate / 1e6);
    }
    if (rate > 0) {
      const long long secs = static_cast<long long>(left / rate);
      n += std::snprintf(line + n, sizeof line - n, ", %lld:%02lld left", secs / 60, secs % 60);
    }
  }
  // The trailing spaces cover the tail of a longer earlier line, since \r only moves the cursor
  // back.
  std::snprintf(line + n, sizeof line - n, "   ");
  Write(Stream::Err, line);
  Shown = true;
}

void ProgressLine::Clear() {
  if (!Shown) return;
  // Blanks out the line, and the second \r leaves the cursor at its start for whatever is written
  // next.
  Write(Stream::Err, "\r                                                                      \r");
  Shown = false;
}

}  // namespace kessel::cli
