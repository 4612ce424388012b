// regsort from start to end: the pattern table, the settings, where both are kept, and
// the text the save rule gives the host for an article.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "regsort/pcreman.h"
#include "regsort/settings.h"

class TRegsortRule {
 public:
  TRegsortRule() : table_(std::make_unique<TPCREManager>()) {}

  // The table is edited in place by the settings dialog.
  TPCREManager& Table() { return *table_; }
  const TPCREManager& Table() const { return *table_; }
  RegsortSettings Settings;
  // Empty until the host names its settings folder.
  const std::string& SettingsPath() const { return settings_path_; }
  const std::string& TablePath() const { return table_path_; }

  // The host's settings folder (event 1025): moves an old "Regsort" section from
  // module_folder's plugin.ini into the folder's plugin.ini, then, when that file exists,
  // loads the table from "pcretable", compiles every entry and reads the settings. A
  // repeated event reloads: the table then holds the file's entries once, not twice; a
  // table file that cannot be read leaves the table as it was. False when loading failed
  // (the caller logs it).
  bool SetSettingsFolder(std::string_view folder, const std::string& module_folder);

  // After the settings dialog is confirmed: takes its policy and no-match text, saves the
  // table and the settings, and compiles every entry. False when saving failed (the
  // caller logs it); the new values stay in memory either way.
  bool ConfirmSettings(int policy, std::string no_match);

  // Compiles every entry now, so that the host's first articles do not pay for it.
  void CompileInAdvance() const;

  // The rule's text for an article: the table's result with bytes up to 0x20 trimmed
  // from both ends, or the no-match text when that leaves nothing. A failure while
  // matching counts as no result.
  std::string RuleText(const TMatchTarget& target) const;

 private:
  std::unique_ptr<TPCREManager> table_;
  std::string settings_path_;
  std::string table_path_;
};
