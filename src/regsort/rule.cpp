/*
 * Each writer (a settings folder, a confirmed dialog, a cancelled dialog) copies the published
 * state under write_mutex_, changes the copy, compiles its table ahead and publishes it whole.
 * RuleText only reads the state published last, without a lock. A reader that started earlier
 * keeps its own state until it lets go of it.
 */
#include "regsort/rule.h"

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "plugin_common/plugincommon.h"

namespace regsort {

namespace {

constexpr const char* kTableFile = "pcretable";

}  // namespace

bool TRegsortRule::SetSettingsFolder(std::string_view folder, const std::string& module_folder) {
  // No folder at all would put the files at the root of the current drive.
  if (folder.empty()) return true;
  std::lock_guard lock(write_mutex_);
  const std::string dir = platform::IncludeTrailingPathDelimiter(folder);
  if (!module_folder.empty())
    plugin_common::MoveIniSection(plugin_common::kSettingsFileName, module_folder, dir,
                                  kRegsortSection);
  // Copying the current state keeps every field this event does not set.
  auto next = std::make_shared<State>(*state_.Get());
  next->SettingsPath = dir + plugin_common::kSettingsFileName;
  next->TablePath = dir + kTableFile;

  bool loaded = true;
  if (platform::FileExists(next->SettingsPath)) {
    try {
      // A fresh table, because LoadFromFile appends: a repeated event then replaces the entries
      // instead of doubling them. A throw before the assignment below keeps the previous table.
      auto table = std::make_shared<TPCREManager>();
      table->LoadFromFile(next->TablePath);
      CompileInAdvance(*table);
      next->Table = std::move(table);
      loaded = LoadRegsortSettings(next->SettingsPath, next->Settings);
    } catch (const std::exception&) {
      loaded = false;
    }
  }
  // Published even when loading failed, so the new paths are used by a later save.
  state_.Publish(std::move(next));
  return loaded;
}

bool TRegsortRule::ConfirmSettings(std::unique_ptr<TPCREManager> table, RegsortSettings settings) {
  std::lock_guard lock(write_mutex_);
  auto next = std::make_shared<State>(*state_.Get());
  next->Settings = std::move(settings);
  if (table) {
    CompileInAdvance(*table);
    next->Table = std::move(table);
  }
  // Without a settings folder nothing is written, and the result is false.
  bool saved = !next->SettingsPath.empty();
  if (saved) {
    try {
      next->Table->SaveToFile(next->TablePath);
      saved = SaveRegsortSettings(next->SettingsPath, next->Settings);
    } catch (const std::exception&) {
      saved = false;
    }
  }
  state_.Publish(std::move(next));
  return saved;
}

void TRegsortRule::KeepUnsavedTable(std::unique_ptr<TPCREManager> table) {
  if (!table) return;
  std::lock_guard lock(write_mutex_);
  auto next = std::make_shared<State>(*state_.Get());
  CompileInAdvance(*table);
  next->Table = std::move(table);
  state_.Publish(std::move(next));
}

// Policy 1 runs every entry; with policy 0, an entry matching the empty text would stop the run
// before the later entries were compiled.
void TRegsortRule::CompileInAdvance(const TPCREManager& table) {
  // Matching empty texts compiles every entry on the way.
  table.Match(TMatchTarget{}, 1);
}

std::string TRegsortRule::RuleText(const TMatchTarget& target) const {
  // Holding the state keeps its table alive even if a writer publishes another one during the
  // match.
  const std::shared_ptr<const State> state = state_.Get();
  std::string text;
  try {
    text = platform::Trim(state->Table->Match(target, state->Settings.Policy, gave_up_));
  } catch (const std::exception&) {
    text.clear();
  }
  // A result of only spaces, for example "  ", trims to "" and gives the no-match text.
  return text.empty() ? state->Settings.PCRENoMatch : text;
}

}  // namespace regsort
