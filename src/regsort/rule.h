// regsort from start to end: the pattern table, the settings, where both are kept, and
// the text the save rule gives the host for an article.
//
// The host calls the rule on any of its threads while a settings folder (re)loads or a
// confirmed dialog saves: what the rule reads is one immutable state, replaced whole.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "plugin_common/published.h"
#include "regsort/pcreman.h"
#include "regsort/settings.h"

namespace regsort {

class TRegsortRule {
 public:
  // `gave_up` hears of every table entry that gives up on an article, once per entry (see
  // TPCRE::Apply), on the host's thread that ran it; the DLL logs it.
  explicit TRegsortRule(TGaveUpReport gave_up = {}) : gave_up_(std::move(gave_up)) {}

  struct State {
    std::shared_ptr<const TPCREManager> Table = std::make_shared<const TPCREManager>();
    RegsortSettings Settings;
    // Empty until the host names its settings folder.
    std::string SettingsPath;
    std::string TablePath;
  };

  // The state a call starts with; it stays valid for as long as the caller holds it.
  std::shared_ptr<const State> Current() const { return state_.Get(); }

  // The host's settings folder (event 1025): moves an old "Regsort" section from
  // module_folder's plugin.ini into the folder's plugin.ini, then, when that file exists,
  // loads the table from "pcretable", compiles every entry and reads the settings. A
  // repeated event reloads: the table then holds the file's entries once, not twice; a
  // table file that cannot be read leaves the table and settings as they were. False when
  // loading failed (the caller logs it).
  bool SetSettingsFolder(std::string_view folder, const std::string& module_folder);

  // After the settings dialog is confirmed with an edited copy of the table (Current()
  // ->Table->Clone()) and settings: saves both, compiles every entry and publishes them.
  // False when saving failed, also when no settings folder is known yet (the caller logs
  // it); the new values are in use either way.
  bool ConfirmSettings(std::unique_ptr<TPCREManager> table, RegsortSettings settings);

  // After the settings dialog is cancelled: the edited copy of the table is in use from
  // now on, unsaved, as the dialog's edits are never rolled back; the file keeps the
  // table until the next confirmation.
  void KeepUnsavedTable(std::unique_ptr<TPCREManager> table);

  // The rule's text for an article: the table's result with bytes up to 0x20 trimmed
  // from both ends, or the no-match text when that leaves nothing. A failure while
  // matching counts as no result.
  std::string RuleText(const TMatchTarget& target) const;

 private:
  // Compiles every entry now, so that the host's first articles do not pay for it.
  static void CompileInAdvance(const TPCREManager& table);

  const TGaveUpReport gave_up_;
  plugin_common::TPublished<State> state_;
  // One writer at a time: a settings folder arriving while a dialog is confirmed.
  std::mutex write_mutex_;
};

}  // namespace regsort
