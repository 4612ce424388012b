// headsort from start to end: the five expressions, the eight switches, where the
// switches are kept, and the two save rules' answers.
//
// The host calls the rules on any of its threads while the settings are read or a
// confirmed dialog saves them: what the rules read is one immutable state, replaced whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "headsort/settings.h"
#include "headsort/subject.h"
#include "plugin_common/publishedsettings.h"

namespace headsort {

class THeadsortRule {
 public:
  // The switches and the settings file's path (empty until the host names its folder).
  using Switches = plugin_common::TPublishedSettings<HeadsortSettings>;

  // Compiles the expressions, which stay as they are until the rule goes. allow_jit =
  // false keeps to PCRE's interpreter.
  explicit THeadsortRule(bool allow_jit = true)
      : expressions_(allow_jit), switches_(LoadHeadsortSettings, SaveHeadsortSettings) {}

  // The state a call starts with; it stays valid for as long as the caller holds it.
  std::shared_ptr<const Switches::State> Current() const { return switches_.Current(); }

  // The host's settings folder (event 1025): moves an old "Headsort" section from
  // module_folder's plugin.ini into the folder's plugin.ini and keeps that file's path.
  // Reads no settings. An empty folder changes nothing.
  void SetSettingsFolder(std::string_view folder, const std::string& module_folder);

  // Reads the switches from the settings file when its path is known and it exists.
  // False when the file exists but cannot be read (the switches then stay).
  bool LoadSettings() { return switches_.Load(); }

  // After the settings dialog is confirmed: saves the switches and publishes them. False
  // when saving failed, also when no settings folder is known yet (the caller logs it);
  // the new switches are in use either way.
  bool ConfirmSettings(const HeadsortSettings& settings) { return switches_.Confirm(settings); }

  // The "サブジェクト" and "サブジェクトの頭文字" rules into a host buffer (subject.h).
  int32_t Subject(std::string_view subject, std::string_view file_name, char* out,
                  int32_t capacity) const;
  int32_t InitialLetter(std::string_view subject, std::string_view file_name, char* out,
                        int32_t capacity) const;

 private:
  const THeadsortExpressions expressions_;
  Switches switches_;
};

}  // namespace headsort
