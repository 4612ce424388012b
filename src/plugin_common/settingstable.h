// A plug-in's settings as data: one row per key gives its name, the field it fills and the
// value used when the file lacks the key. Load and save share this one table, and its
// order is the order in which keys are written. The values at start are the default
// member initializers of the settings struct itself.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "platform/fs.h"
#include "platform/ini.h"

namespace plugin_common {

// A FileDefault that leaves the field as it is when the file lacks the key (or its value is
// no number): for settings read again over values already in use.
struct KeepValue {};

template <class Settings>
struct SettingKey {
  using Field = std::variant<bool Settings::*, int Settings::*, std::string Settings::*>;
  using Value = std::variant<bool, int, const char*, KeepValue>;

  const char* Name;
  Field Target;
  Value FileDefault;  // the value when the file lacks the key
};

template <class Settings>
void LoadSettings(const platform::IniImage& ini, const char* section, Settings& s,
                  std::span<const SettingKey<Settings>> table) {
  for (const auto& key : table)
    std::visit(
        [&](auto field) {
          using T = std::remove_reference_t<decltype(s.*field)>;
          using Stored = std::conditional_t<std::is_same_v<T, std::string>, const char*, T>;
          const T def = std::holds_alternative<KeepValue>(key.FileDefault)
                            ? s.*field
                            : T(std::get<Stored>(key.FileDefault));
          if constexpr (std::is_same_v<T, bool>)
            s.*field = ini.ReadBool(section, key.Name, def);
          else if constexpr (std::is_same_v<T, int>)
            s.*field = ini.ReadInteger(section, key.Name, def);
          else
            s.*field = ini.ReadString(section, key.Name, def);
        },
        key.Target);
}

template <class Settings>
void SaveSettings(platform::IniImage& ini, const char* section, const Settings& s,
                  std::span<const SettingKey<Settings>> table) {
  for (const auto& key : table)
    std::visit(
        [&](auto field) {
          using T = std::remove_cvref_t<decltype(s.*field)>;
          if constexpr (std::is_same_v<T, bool>)
            ini.WriteBool(section, key.Name, s.*field);
          else if constexpr (std::is_same_v<T, int>)
            ini.WriteInteger(section, key.Name, s.*field);
          else
            ini.WriteString(section, key.Name, s.*field);
        },
        key.Target);
}

// Reads a section of a settings file. A missing file reads nothing and leaves the settings
// as they are (true); false when the file exists but cannot be read.
template <class Settings>
bool LoadSettingsFile(const std::string& path, const char* section, Settings& s,
                      std::span<const SettingKey<Settings>> table) {
  if (!platform::FileExists(path)) return true;
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  LoadSettings(ini, section, s, table);
  return true;
}

// Writes a section of a settings file, keeping every other section and key; false when the
// file cannot be read back or written.
template <class Settings>
bool SaveSettingsFile(const std::string& path, const char* section, const Settings& s,
                      std::span<const SettingKey<Settings>> table) {
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  SaveSettings(ini, section, s, table);
  return ini.Save();
}

}  // namespace plugin_common
