// The frame of every plug-in library: its module, its link to the host, and the guard
// that keeps exceptions from crossing into the host. Win32 build only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin_frame/hostabi.h"
#include "plugin_frame/plugincommon.h"

namespace plugin_frame {

// What the library knows about itself from the moment it is loaded.
struct ModuleInfo {
  std::string Path;    // full file name, code page 932; empty when it could not be read
  std::string Folder;  // Path up to and including the last delimiter
  TVersionInfo Version;
};

// Library entry on process attach: reads the module path and version block. Call from
// DllMain; the plug-in then sets its settings to their defaults.
void OnProcessAttach(HINSTANCE instance, ModuleInfo& module);

// The plug-in's link to the host service, from QorvPlugin_Initialize to
// QorvPlugin_Uninitialize. Every call is a no-op while no interface is held.
class HostLink {
 public:
  // Asks the host object (slot 0) for IHostService; false when refused.
  bool Acquire(int32_t host_object);
  void Release();
  bool Held() const { return service_ != nullptr; }

  void WriteLog(const std::string& text) const;
  void RegisterHandler(int32_t plugin, int32_t event, hostabi::Handler handler, int32_t index,
                       int32_t flag) const;
  void UnregisterHandler(int32_t plugin, int32_t event, hostabi::Handler handler,
                         int32_t index) const;
  // The entry record must outlive the registration.
  void RegisterSettingsEntry(int32_t plugin, const hostabi::SettingsEntry* entry) const;
  void UnregisterSettingsEntry(int32_t plugin) const;
  // The host's main window, or null when the host does not give one.
  HWND MainWindow() const;
  // Asks the host; the answer is zero-terminated within capacity. False when unanswered.
  bool Query(int32_t code, const std::string& text, std::string& answer,
             int32_t capacity = 260) const;

 private:
  hostabi::IHostService* service_ = nullptr;
};

// A host record passed as a handler argument (null stays null).
template <class Record>
Record* HostRecord(int32_t arg) {
  return reinterpret_cast<Record*>(static_cast<intptr_t>(arg));
}

// A record that states its own size in its first field: null unless the host says it is
// at least as large as the layout the plug-in reads.
template <class Record>
Record* SizedHostRecord(int32_t arg) {
  Record* r = HostRecord<Record>(arg);
  return r != nullptr && r->Size >= static_cast<int32_t>(sizeof(Record)) ? r : nullptr;
}

// Answers a save-rule registration (event 1280): stores the rule function first, then,
// when the name's bytes fit the name buffer with room to spare, sets the field after the
// capacity to 0 and copies the name (without a terminator; the host zeroed the buffer).
// False, with no name written, when the name does not fit.
bool FillRuleDescriptor(hostabi::RuleDescriptor& descriptor, hostabi::Handler rule,
                        const std::string& name);

// The settings entry a plug-in registers. The host keeps the record's pointers until the
// entry is unregistered, so the record and its code page 932 texts live as long as this
// object (a function-local static of the plug-in).
class PluginSettingsEntry {
 public:
  // name and description are UTF-8 (u8"" literals); the record holds them as code page 932.
  PluginSettingsEntry(std::u8string_view name, std::u8string_view description,
                      hostabi::Handler callback);
  PluginSettingsEntry(const PluginSettingsEntry&) = delete;
  PluginSettingsEntry& operator=(const PluginSettingsEntry&) = delete;
  const hostabi::SettingsEntry* Record() const { return &Record_; }

 private:
  std::string Name_, Description_;
  hostabi::SettingsEntry Record_;
};

// Runs body and returns its result; any exception becomes fallback, since nothing may
// unwind into the host.
template <class Body>
int32_t Guarded(int32_t fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

}  // namespace plugin_frame
