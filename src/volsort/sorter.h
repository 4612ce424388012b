// volsort from start to end: the settings and where they are kept, the file-type answer
// for PAR files, and the re-filing of a saved PAR file.
//
// The host calls the handlers on any of its threads while the settings are read again or a
// confirmed dialog saves them: what a call reads is one immutable state, replaced whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plugin_common/publishedsettings.h"
#include "volsort/refile.h"
#include "volsort/settings.h"

namespace volsort {

// What re-filing asks of the host.
struct TSorterHost {
  Classifier Classify;
  std::function<void(const std::string& line)> WriteLog;
};

class TParSorter {
 public:
  using Settings = plugin_common::TPublishedSettings<VolsortSettings>;

  TParSorter() : settings_(LoadVolsortSettings, SaveVolsortSettings) {}

  std::shared_ptr<const Settings::State> Current() const { return settings_.Current(); }

  // The host's settings folder (event 1025): moves an old "Volsort" section from
  // module_folder's plugin.ini into the folder's plugin.ini, keeps that file's path and
  // reads the settings from it when it exists. False when it exists but cannot be read
  // (the settings then stay). An empty folder changes nothing.
  bool SetSettingsFolder(std::string_view folder, const std::string& module_folder);

  // After the settings dialog is confirmed: saves the settings and publishes them. False
  // when saving failed, also when no settings folder is known yet; the new settings are in
  // use either way.
  bool ConfirmSettings(const VolsortSettings& settings) { return settings_.Confirm(settings); }

  // The file-type query (event 256): the description into the host's buffer for a name
  // ending in ".par" or ".par2" (any letter case) while the file type is enabled. 1 when
  // written, else 0.
  int32_t FileType(std::string_view name, char* buffer, int32_t capacity) const;

  // A file the host has saved (event 512): when moving is enabled, reads it as PAR 2.0,
  // else as PAR 1.0 (the signature decides, not the extension), and moves it into the
  // folder where most of the files it protects are filed. Every failure is silent; only
  // a move is logged, when logging is enabled. file_name is the name the host filed it by.
  void FileSaved(const std::string& file_name, const std::string& saved_path,
                 const TSorterHost& host) const;

 private:
  Settings settings_;
};

}  // namespace volsort
