// The frame of every plug-in library: its module, its link to the host, the guard that
// keeps exceptions from crossing into the host, and the description from which one
// shared implementation of DllMain, QorvPlugin_Initialize and QorvPlugin_Uninitialize
// (entry.cpp) sets a plug-in up and takes it down. Win32 build only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plugin_common/hostabi.h"
#include "plugin_common/plugincommon.h"

namespace plugin_frame {

namespace hostabi = plugin_common::hostabi;

// What the library knows about itself: the path from the moment it is loaded, the
// version texts from QorvPlugin_Initialize on (read there, not under the loader lock).
struct ModuleInfo {
  std::string Path;    // full file name, code page 932; empty when it could not be read
  std::string Folder;  // Path up to and including the last delimiter
  plugin_common::TVersionInfo Version;
};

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
  // The host's main window (an HWND), or null when the host does not give one.
  void* MainWindow() const;
  // Asks the host; the answer is zero-terminated within capacity. False when unanswered.
  bool Query(int32_t code, const std::string& text, std::string& answer,
             int32_t capacity = 260) const;

 private:
  hostabi::IHostService* service_ = nullptr;
};

// One handler as the plug-in registers it, and as it withdraws it.
struct HandlerRegistration {
  int32_t Event;
  hostabi::Handler Function;
  int32_t Index;
  int32_t Flag;
};
struct HandlerWithdrawal {
  int32_t Event;
  hostabi::Handler Function;
  int32_t Index;
};

// Everything the shared entry points need to know about one plug-in. Hooks may be null.
//
// Load (DllMain, process attach): the module path is read, then Attach sets the settings
// to their defaults.
// QorvPlugin_Initialize: the version block is read; Create makes the plug-in's objects;
// the host interface is asked for (refused: 0, nothing registered, objects stay); the
// handlers are registered in order, then the settings entry; Configure runs; the start-up
// line is written; Start runs; 1. Should anything from the registrations on throw, all is
// withdrawn as at unload and the interface released before 0 is returned: the host
// unloads a library that failed to start.
// QorvPlugin_Uninitialize: Stopping runs; the withdrawals are made in order, then every
// registration they do not name (a handler left registered would point into a library
// about to be unloaded), then the settings entry; CloseWindows runs; the interface is
// released; Free runs; 1.
// No hook's exception reaches the host: the entry point then returns its failure value
// (0 from Initialize, 1 from Uninitialize), and an exception in Attach is dropped. Hooks
// that read settings catch a failed read themselves, log it and go on with the values
// they have.
struct PluginDescription {
  std::u8string_view EntryName;  // the settings entry's texts, UTF-8 here
  std::u8string_view EntryDescription;
  hostabi::Handler SettingsCallback = nullptr;
  std::span<const HandlerRegistration> Registrations;
  std::span<const HandlerWithdrawal> Withdrawals;

  void (*Attach)() = nullptr;
  void (*Create)() = nullptr;
  void (*Configure)() = nullptr;
  void (*Start)() = nullptr;
  void (*Stopping)() = nullptr;
  void (*CloseWindows)() = nullptr;
  void (*Free)() = nullptr;
};

// Defined by each plug-in's entry file: the description the shared entry points follow.
const PluginDescription& Description();

// The library's module and its host link, owned by the frame.
const ModuleInfo& Module();
const HostLink& Host();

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

// A text argument of the host; null reads as empty.
inline std::string_view HostText(int32_t arg) {
  const char* text = HostRecord<const char>(arg);
  return text ? std::string_view(text) : std::string_view();
}

// Answers a save-rule registration (event 1280): stores the rule function first, then,
// when the name's bytes fit the name buffer with room to spare, sets the field after the
// capacity to 0 and copies the name (without a terminator; the host zeroed the buffer).
// False, with no name written, when the name does not fit.
bool FillRuleDescriptor(hostabi::RuleDescriptor& descriptor, hostabi::Handler rule,
                        const std::string& name);

// Answers a filter registration (event 1283) for a descriptor the host says is large
// enough: the filter's name (cut to the name buffer without splitting a character), kind
// 769, the field after it 0, the filter function, the flag and the settings callback.
void FillFilterDescriptor(hostabi::FilterDescriptor& descriptor, const std::string& name,
                          hostabi::Handler filter, int32_t flag, hostabi::Handler settings);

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
