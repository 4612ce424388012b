// Helpers every plug-in carries: version texts, the one way text enters a host buffer,
// series names of file names, and the move of an old settings section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/version.h"

namespace plugin_common {

// The settings file every plug-in shares with the host's other plug-ins, one section each.
inline constexpr const char* kSettingsFileName = "plugin.ini";

// The five texts of a library's version block, in this order.
struct TVersionInfo {
  enum Index { Version = 0, ProductName, FileDescription, LegalCopyright, Comments };
  std::array<std::string, 5> Text;
};

// "%d.%d.%d Build %d %s": the four parts of the file version, most significant first,
// then "[beta]" when the flags are exactly 1, "[alpha]" when exactly 2, else nothing
// (the text then ends in one blank).
std::string FormatVersionText(const platform::VersionBlock::Fixed& v);

// Reads the version block of a library or program. False when the file does not exist, has
// no version block or the block cannot be read; texts the block lacks stay as they were.
bool LoadVersionInfo(const std::string& path, TVersionInfo& info);

// The start-up line of the host log: product name, one blank, legal copyright.
std::string StartupLogLine(const TVersionInfo& info);

// Copies text into a buffer the host handed over, without a terminating zero. A text
// longer than the capacity is cut to capacity bytes, or to capacity - 1 when the byte at
// position capacity (counting from 1) is a lead byte, so that no double-byte character is
// split; a lead byte that ends the text without its trail byte is not copied either.
// False, with nothing written, when nothing is left to copy: an empty text, a capacity of
// 0 or less, or a first character that does not fit.
bool CopyToHostBuffer(std::string_view text, char* buffer, int32_t capacity);

// The part of a file name that names a series, without its extension, episode numbers,
// trailing delimiters and a short trailing suffix (fewer than max_suffix characters).
std::string ExtractSeriesName(std::string_view name, std::string_view delimiters, int max_suffix);

// Moves a plug-in's settings from old_folder\file_name to new_folder\file_name: with a
// section name only that section's keys (overwriting keys of the same name in the new
// file, and erasing the section from the old file); with an empty section the whole
// file replaces the new one and the old one is deleted. Nothing happens when the old file
// does not exist, when both names are one file however spelled, or when the section holds
// a character its (Unicode) file has and code page 932 lacks. What goes from the old file
// is gone only once the new file, read back, holds it.
void MoveIniSection(const std::string& file_name, const std::string& old_folder,
                    const std::string& new_folder, const std::string& section);

// What the About tab of a settings dialog shows.
struct AboutTexts {
  std::string ProductName;
  std::string ForHost;    // the fixed label under the product name
  std::string Version;    // "v" + version text
  std::string Copyright;  // legal copyright
};
AboutTexts MakeAboutTexts(const TVersionInfo& info);

}  // namespace plugin_common
