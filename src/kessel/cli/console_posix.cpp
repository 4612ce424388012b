/*
 * Writes each code page 932 text as UTF-8 to stdout or stderr, flushing every write; IsTerminal
 * checks file descriptors 1 and 2.
 */
#include <stdio.h>
#include <unistd.h>

#include "kessel/cli/console.h"
#include "platform/text.h"

namespace kessel::cli {

void Write(Stream stream, std::string_view cp932) {
  FILE* f = stream == Stream::Out ? stdout : stderr;
  const std::string utf8 = platform::Cp932ToUtf8(cp932);
  fwrite(utf8.data(), 1, utf8.size(), f);
  fflush(f);
}

bool IsTerminal(Stream stream) {
  return ::isatty(stream == Stream::Out ? 1 : 2) != 0;
}

}  // namespace kessel::cli
