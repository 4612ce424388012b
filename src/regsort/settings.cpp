#include "regsort/settings.h"

#include <array>

#include "plugin_common/settingstable.h"

namespace regsort {

using plugin_common::LoadSettingsFile;
using plugin_common::SaveSettingsFile;
using plugin_common::SettingKey;

namespace {

constexpr const char* kPolicyKey = "Policy";
constexpr const char* kNoMatchKey = "PCRENoMatch";

// A key the file lacks keeps the no-match text it had, so the table is made per call.
std::array<SettingKey<RegsortSettings>, 2> Keys(const RegsortSettings& current) {
  return {{
      {kPolicyKey, &RegsortSettings::Policy, 0},
      {kNoMatchKey, &RegsortSettings::PCRENoMatch, current.PCRENoMatch.c_str()},
  }};
}

}  // namespace

bool LoadRegsortSettings(const std::string& path, RegsortSettings& settings) {
  RegsortSettings read = settings;
  if (!LoadSettingsFile<RegsortSettings>(path, kRegsortSection, read, Keys(settings))) return false;
  settings = std::move(read);
  return true;
}

bool SaveRegsortSettings(const std::string& path, const RegsortSettings& settings) {
  return SaveSettingsFile<RegsortSettings>(path, kRegsortSection, settings, Keys(settings));
}

}  // namespace regsort
