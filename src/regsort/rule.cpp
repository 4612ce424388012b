#include "regsort/rule.h"

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "plugin_frame/plugincommon.h"

namespace {

constexpr const char* kSettingsFile = "plugin.ini";
constexpr const char* kTableFile = "pcretable";
constexpr const char* kSection = "Regsort";

}  // namespace

bool TRegsortRule::SetSettingsFolder(std::string_view folder, const std::string& module_folder) {
  // No folder at all would put the files at the root of the current drive.
  if (folder.empty()) return true;
  const std::string dir = platform::IncludeTrailingPathDelimiter(folder);
  if (!module_folder.empty()) MoveIniSection(kSettingsFile, module_folder, dir, kSection);
  settings_path_ = dir + kSettingsFile;
  table_path_ = dir + kTableFile;
  if (!platform::FileExists(settings_path_)) return true;

  try {
    auto loaded = std::make_unique<TPCREManager>();
    loaded->LoadFromFile(table_path_);
    table_ = std::move(loaded);
    CompileInAdvance();
    return LoadRegsortSettings(settings_path_, Settings);
  } catch (const std::exception&) {
    return false;
  }
}

bool TRegsortRule::ConfirmSettings(int policy, std::string no_match) {
  Settings.Policy = policy;
  Settings.PCRENoMatch = std::move(no_match);
  bool saved = true;
  try {
    table_->SaveToFile(table_path_);
    saved = SaveRegsortSettings(settings_path_, Settings);
  } catch (const std::exception&) {
    saved = false;
  }
  CompileInAdvance();
  return saved;
}

void TRegsortRule::CompileInAdvance() const {
  // Matching empty texts compiles every entry on the way.
  table_->Match(TMatchTarget{}, 1);
}

std::string TRegsortRule::RuleText(const TMatchTarget& target) const {
  std::string text;
  try {
    text = platform::Trim(table_->Match(target, Settings.Policy));
  } catch (const std::exception&) {
    text.clear();
  }
  return text.empty() ? Settings.PCRENoMatch : text;
}
