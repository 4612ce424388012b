// Text out of kessel-cli. Texts are code page 932 inside; natively they leave as UTF-8, and
// on Windows a console gets them as Unicode (a redirected stream gets UTF-8).
#pragma once

#include <string_view>

namespace kessel::cli {

enum class Stream { Out, Err };

void Write(Stream stream, std::string_view cp932);
bool IsTerminal(Stream stream);

}  // namespace kessel::cli
