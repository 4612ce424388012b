// The C runtime's own calls: a console stream switched to UTF-16 text takes wide
// characters whatever the console's code page; a file or pipe gets UTF-8 bytes with LF
// line ends.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "kessel/cli/console.h"
#include "platform/text.h"

namespace kessel::cli {

namespace {

FILE* FileOf(Stream stream) {
  return stream == Stream::Out ? stdout : stderr;
}

}  // namespace

bool IsTerminal(Stream stream) {
  return _isatty(_fileno(FileOf(stream))) != 0;
}

void Write(Stream stream, std::string_view cp932) {
  FILE* f = FileOf(stream);
  if (IsTerminal(stream)) {
    static bool wide[2] = {false, false};
    bool& switched = wide[stream == Stream::Out ? 0 : 1];
    if (!switched) {
      _setmode(_fileno(f), _O_U16TEXT);
      switched = true;
    }
    const std::u16string text = platform::Cp932ToUtf16(cp932);
    fputws(std::wstring(text.begin(), text.end()).c_str(), f);
  } else {
    // The same bytes as natively: lines end in LF, which scripts on either side read.
    static bool binary[2] = {false, false};
    bool& switched = binary[stream == Stream::Out ? 0 : 1];
    if (!switched) {
      _setmode(_fileno(f), _O_BINARY);
      switched = true;
    }
    const std::string utf8 = platform::Cp932ToUtf8(cp932);
    fwrite(utf8.data(), 1, utf8.size(), f);
  }
  fflush(f);
}

}  // namespace kessel::cli
