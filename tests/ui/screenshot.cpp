/*
 * Saves a window's pixels as a PNG file built by hand. The window's screen rectangle is copied
 * into a 32-bit top-down DIB section, then repacked as unfiltered RGB rows. The rows are wrapped
 * in a zlib stream of stored blocks and framed in IHDR, IDAT and IEND chunks, each with a CRC.
 * PicturePath puts the file beside the test program.
 */
#include "screenshot.h"

#include <cstdint>
#include <vector>

#include "crclist/crc32.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

// Writes the value big-endian, as PNG requires; for example 0x0102 becomes 00 00 01 02.
void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts only the data, while the CRC covers the type and the data but not the
  // length.
  Put32(out, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  Put32(out, crclist::CalcCRC32(typed.data(), typed.size()));
}

// zlib data of stored (uncompressed) blocks: pictures of dialogs are small.
std::string Stored(const std::string& raw) {
  // This is the zlib header for deflate with a 32 KiB window; 0x7801 is 31 × 991, which satisfies
  // the header check.
  std::string z = "\x78\x01";
  std::size_t pos = 0;
  // A do-while loop is used so that an empty input still emits one final stored block of length 0.
  // Each block is a final-flag byte followed by LEN and its complement NLEN, both little-endian;
  // 65535 gives FF FF 00 00.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // The stream ends with the Adler-32 of the raw data, written big-endian with b in the high half.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, b << 16 | a);
  return z;
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::string& path) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The copy is taken from the screen, so whatever is drawn over the window's rectangle is
  // captured too.
  const bool copied = BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != FALSE;
  std::string raw;
  if (copied) {
    // Each row is one filter byte followed by 3 bytes per pixel.
    raw.reserve(static_cast<std::size_t>(h) * (w * 3 + 1));
    const auto* px = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < h; ++y) {
      raw += '\0';  // no filter
      for (int x = 0; x < w; ++x) {
        // Rows of 32-bit pixels need no padding, so the stride is w × 4; each pixel's BGRx bytes
        // are reordered to RGB and the fourth byte is dropped.
        const uint8_t* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
        raw += static_cast<char>(p[2]);
        raw += static_cast<char>(p[1]);
        raw += static_cast<char>(p[0]);
      }
    }
  }
  // The GDI objects are released before either return.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) return false;

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<uint32_t>(w));
  Put32(header, static_cast<uint32_t>(h));
  // Bit depth 8, colour type 2 (truecolour RGB), then compression, filter and interlace all set to
  // 0.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Stored(raw));
  Chunk(png, "IEND", "");
  return platform::WriteWholeFile(path, png);
}

std::string PicturePath(const std::string& name) {
  wchar_t exe[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::string path =
      platform::Utf16ToCp932(std::u16string_view(reinterpret_cast<char16_t*>(exe), n));
  return platform::ExtractFilePath(path) + name + ".png";
}
