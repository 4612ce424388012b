// Code page 932 <-> UTF-16 through glibc's iconv ("CP932", Microsoft's table with the
// NEC and IBM extensions).
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "platform/utf16.h"

namespace platform {
namespace {

// One conversion descriptor per direction and thread: an iconv_t is not thread-safe, and
// opening one per call costs more than most conversions.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; at a sequence it cannot convert, calls on_error(input offset), which
  // appends a replacement to out and returns how many input bytes to skip.
  template <typename OnError>
  void Run(const char* in, std::size_t in_size, std::string& out, OnError on_error) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    const char* const begin = in;
    char buf[1024];
    while (in_size > 0) {
      char* dst = buf;
      std::size_t room = sizeof buf;
      const std::size_t r = iconv(cd_, const_cast<char**>(&in), &in_size, &dst, &room);
      out.append(buf, dst);
      if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // EILSEQ or EINVAL (incomplete sequence at the end): replace and go on.
      const std::size_t skip = std::min(in_size, on_error(static_cast<std::size_t>(in - begin)));
      in += skip;
      in_size -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
  }

 private:
  iconv_t cd_;
};

std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string ToUtf16Le(std::u16string_view s) {
  std::string out(s.size() * 2, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    out[2 * i] = static_cast<char>(s[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  return out;
}

std::string EncodeCp932(std::u16string_view s) {
  thread_local Converter to_cp932("CP932", "UTF-16LE");
  const std::string in = ToUtf16Le(s);
  std::string out;
  out.reserve(s.size() * 2);
  to_cp932.Run(in.data(), in.size(), out, [&](std::size_t offset) -> std::size_t {
    out += '?';
    const std::size_t unit = offset / 2;
    const bool pair = IsSurrogatePairAt(s, unit);
    return pair ? 4 : 2;
  });
  return out;
}

}  // namespace

std::u16string Cp932ToUtf16(std::string_view s) {
  thread_local Converter from_cp932("UTF-16LE", "CP932");
  std::string out;
  out.reserve(s.size() * 2);
  from_cp932.Run(s.data(), s.size(), out, [&](std::size_t offset) {
    out += "\xFD\xFF";  // U+FFFD, little-endian
    return CharLengthAt(s, offset);
  });
  return FromUtf16Le(out);
}

std::string Utf16ToCp932(std::u16string_view s) {
  // iconv's table also maps some characters one way only (U+00A5 to 0x5C, U+301C to
  // 0x8160). Windows, asked for no best fit, gives '?' for those; so must we, or a name
  // read from disk would silently name another file. Characters whose bytes do not
  // convert back to them are therefore replaced, one at a time.
  std::string out = EncodeCp932(s);
  if (Cp932ToUtf16(out) == s) return out;
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    const bool pair = IsSurrogatePairAt(s, i);
    const std::u16string_view one = s.substr(i, pair ? 2 : 1);
    const std::string bytes = EncodeCp932(one);
    out += Cp932ToUtf16(bytes) == one ? bytes : std::string("?");
    i += one.size();
  }
  return out;
}

}  // namespace platform
