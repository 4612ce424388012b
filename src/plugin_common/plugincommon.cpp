#include "plugin_common/plugincommon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/path.h"
#include "platform/text.h"
#include "platform/version.h"

namespace plugin_common {

std::string FormatVersionText(const platform::VersionBlock::Fixed& v) {
  const char* suffix = v.FileFlags == 1 ? "[beta]" : v.FileFlags == 2 ? "[alpha]" : "";
  char text[96];
  std::snprintf(text, sizeof text, "%d.%d.%d Build %d %s", int(v.FileVersionMS >> 16),
                int(v.FileVersionMS & 0xFFFF), int(v.FileVersionLS >> 16),
                int(v.FileVersionLS & 0xFFFF), suffix);
  return text;
}

bool LoadVersionInfo(const std::string& path, TVersionInfo& info) {
  static constexpr std::string_view kValues[] = {
      "\\StringFileInfo\\041103A4\\ProductName", "\\StringFileInfo\\041103A4\\FileDescription",
      "\\StringFileInfo\\041103A4\\LegalCopyright", "\\StringFileInfo\\041103A4\\Comments"};
  if (!platform::FileExists(path)) return false;
  const auto block = platform::ReadVersionBlock(path, kValues);
  if (!block) return false;
  if (block->FixedInfo) info.Text[TVersionInfo::Version] = FormatVersionText(*block->FixedInfo);
  for (std::size_t i = 0; i < block->Values.size(); ++i)
    if (block->Values[i]) info.Text[i + 1] = *block->Values[i];
  return true;
}

std::string StartupLogLine(const TVersionInfo& info) {
  return info.Text[TVersionInfo::ProductName] + " " + info.Text[TVersionInfo::LegalCopyright];
}

bool CopyToHostBuffer(std::string_view text, char* buffer, int32_t capacity) {
  if (text.empty() || capacity <= 0 || buffer == nullptr) return false;
  // What fits, then back off a lead byte left without its trail: one cut in half by the
  // capacity, or one the text itself ends in. The host goes on to read the byte after it
  // (the "\" it appends to a folder name) as the second half of a character.
  std::string_view copied = text.substr(0, std::min(text.size(), std::size_t(capacity)));
  if (platform::IsLeadByte(static_cast<unsigned char>(copied.back())) &&
      !platform::IsTrailByteAt(copied, copied.size() - 1))
    copied.remove_suffix(1);
  // A text of which not even one character fits is not copied.
  if (copied.empty()) return false;
  std::memcpy(buffer, copied.data(), copied.size());
  return true;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string ExtractSeriesName(std::string_view name, std::string_view delimiters, int max_suffix) {
  // Only the extension of the file name itself counts, not a dot in a folder name.
  std::string s(name);
  const std::string ext = platform::ExtractFileExt(s);
  s = platform::Trim(std::string_view(s).substr(0, s.size() - ext.size()));
  if (s.empty()) return "";

  // A trail byte may equal "[", "]", "_" or "~" but is never a delimiter: taking it for
  // one would cut a double-byte character in half. Digits are never trail bytes. One walk
  // over the characters marks the trail bytes, so the scans below stay linear.
  std::vector<bool> trail(s.size(), false);
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = platform::CharLengthAt(s, i);
    if (len == 2) trail[i + 1] = true;
    i += len;
  }
  auto is_stop = [&](std::size_t i) {
    const char c = s[i];
    return IsDigit(c) || (delimiters.find(c) != std::string_view::npos && !trail[i]);
  };
  // s[n - 1] is the last byte kept.
  std::size_t n = s.size();
  if (!is_stop(n - 1)) {
    std::size_t k = 0;
    const std::size_t limit = max_suffix > 0 ? std::size_t(max_suffix) : 0;
    while (k < n && !is_stop(n - 1 - k) && k < limit) ++k;
    if (k < limit && k != n) n -= k;
  }
  while (n > 0 && is_stop(n - 1)) --n;
  if (n > 0) return platform::Trim(std::string_view(s).substr(0, n));
  if (delimiters.empty()) return "";
  return ExtractSeriesName(s, "", max_suffix);
}

namespace {

// True when ini reads every key of the section as from does.
bool HoldsKeys(const platform::IniImage& ini, const platform::IniImage& from,
               const std::string& section, const std::vector<std::string>& keys) {
  return std::all_of(keys.begin(), keys.end(), [&](const std::string& key) {
    return ini.ValueExists(section, key) &&
           ini.ReadString(section, key, "") == from.ReadString(section, key, "");
  });
}

bool HoldsKeys(const std::string& path, const platform::IniImage& from, const std::string& section,
               const std::vector<std::string>& keys) {
  platform::IniImage ini(path);
  return ini.Load() && HoldsKeys(ini, from, section, keys);
}

}  // namespace

void MoveIniSection(const std::string& file_name, const std::string& old_folder,
                    const std::string& new_folder, const std::string& section) {
  const std::string old_path = platform::IncludeTrailingPathDelimiter(old_folder) + file_name;
  const std::string new_path = platform::IncludeTrailingPathDelimiter(new_folder) + file_name;
  if (!platform::FileExists(old_path)) return;
  // The plug-in's folder may be the settings folder itself, spelled another way ("x\.\",
  // "x\..\x", another letter case or drive): moving the file onto itself would erase the
  // very section (or delete the very file) it means to keep.
  if (platform::SameFile(old_path, new_path)) return;

  // Below, nothing is erased until the new file, read back, holds it; and should the two
  // names still be one file that the check above could not see through, what the erase
  // took is written back.
  if (section.empty()) {
    const auto data = platform::ReadWholeFile(old_path);
    if (!data || !platform::WriteWholeFile(new_path, *data)) return;
    if (platform::ReadWholeFile(new_path) != data) return;
    platform::DeleteFile(old_path);
    if (!platform::FileExists(new_path)) platform::WriteWholeFile(new_path, *data);
    return;
  }

  platform::IniImage old_ini(old_path);
  if (!old_ini.Load()) return;
  const auto keys = old_ini.ReadSection(section);
  // A section that lost characters on its way from a Unicode file stays where it is spelled
  // right: moved, the new file would hold '?' for them, and a copy left behind would be
  // copied over the settings at every start.
  if (keys.empty() || !old_ini.ReadsExactly(section)) return;
  platform::IniImage new_ini(new_path);
  if (!new_ini.Load()) return;
  for (const auto& key : keys)
    new_ini.WriteString(section, key, old_ini.ReadString(section, key, ""));
  if (!new_ini.Save() || !HoldsKeys(new_path, old_ini, section, keys)) return;
  old_ini.EraseSection(section);
  if (old_ini.Save() && !HoldsKeys(new_path, new_ini, section, keys)) new_ini.Save();
}

AboutTexts MakeAboutTexts(const TVersionInfo& info) {
  return {info.Text[TVersionInfo::ProductName], "for Qorv", "v" + info.Text[TVersionInfo::Version],
          info.Text[TVersionInfo::LegalCopyright]};
}

}  // namespace plugin_common
