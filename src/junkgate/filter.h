// junkgate from start to end: the two switches, kept in plugin.ini beside the library,
// and the verdict the filter gives the host for a subject.
//
// The host calls the filter on any of its threads while a confirmed dialog saves new
// switches: what the filter reads is one immutable state, replaced whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "junkgate/settings.h"
#include "junkgate/spamcheck.h"
#include "plugin_common/publishedsettings.h"

namespace junkgate {

class TJunkgateFilter {
 public:
  using Switches = plugin_common::TPublishedSettings<JunkgateSettings>;

  TJunkgateFilter() : switches_(LoadJunkgateSettings, SaveJunkgateSettings) {}

  std::shared_ptr<const Switches::State> Current() const { return switches_.Current(); }

  // The library's own folder, where its settings file lives; empty (unknown) keeps the
  // switches in memory only.
  void SetModuleFolder(const std::string& folder);
  // Reads the switches when the file exists; false when it exists but cannot be read.
  bool LoadSettings() { return switches_.Load(); }
  // After the settings dialog is confirmed: saves the switches and publishes them; false
  // when saving failed (the new switches are in use either way).
  bool ConfirmSettings(const JunkgateSettings& settings) { return switches_.Confirm(settings); }

  bool IsSpam(std::string_view subject) const { return IsTypicalSpam(subject, Current()->Values); }

 private:
  Switches switches_;
};

}  // namespace junkgate
