// Plug-in DLLs in a session: loading with the check of both entry points, initialising
// with the host object, and unloading with a report of what a plug-in left behind.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostservice.h"
#include "transcript.h"

namespace qorvhost {

inline constexpr char kInitializeExport[] = "QorvPlugin_Initialize";
inline constexpr char kUninitializeExport[] = "QorvPlugin_Uninitialize";

// A plug-in's file name as the script names it: ASCII case ignored, ".dll" optional.
bool SamePluginName(std::string_view plugin_name, std::string_view wanted);

class PluginSet {
 public:
  PluginSet(HostService& host, Transcript& out);
  PluginSet(const PluginSet&) = delete;
  PluginSet& operator=(const PluginSet&) = delete;
  ~PluginSet();

  // Loads a DLL and calls QorvPlugin_Initialize. False, with error set, when the DLL
  // cannot be loaded, lacks an entry point or is loaded already; the DLL is freed again
  // and nothing else changes. A plug-in whose QorvPlugin_Initialize returns 0 is freed
  // too (it never got the host interface), but that is the plug-in's answer, not an error.
  bool Load(const std::wstring& path, std::string& error);
  // Unloads the plug-in whose file name is name (case-insensitive, ".dll" optional);
  // false when none is loaded under that name.
  bool Unload(std::string_view name);
  // Unloads every plug-in, in load order.
  void UnloadAll();
  std::vector<std::string> Names() const;

 private:
  using InitializeFn = int32_t(__stdcall*)(int32_t plugin, int32_t host);
  using UninitializeFn = int32_t(__stdcall*)(int32_t plugin);
  struct Plugin {
    std::string name;  // the DLL's file name, UTF-8
    HMODULE module;
    int32_t handle;
    InitializeFn initialize;
    UninitializeFn uninitialize;
  };

  void UnloadPlugin(const Plugin& p);
  // Reports and drops handlers, rule functions and settings entries still registered.
  void ReportLeftovers(const Plugin& p);

  HostService& host_;
  Transcript& out_;
  std::vector<Plugin> plugins_;  // in load order
};

}  // namespace qorvhost
