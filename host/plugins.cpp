/*
 * Loads plug-in DLLs, checks and calls their two entry points, and on unload reports what each
 * plug-in left registered with the host. Load goes LoadLibraryW, duplicate check, export lookup,
 * NamePlugin, then initialize; only a non-zero result keeps the plug-in in plugins_. Unloading
 * runs uninitialize, counts the host-interface releases made during it, clears leftovers through
 * ReportLeftovers and only then frees the DLL.
 */
#include "plugins.h"

#include <bit>

#include "hosttext.h"

namespace qorvhost {
namespace {

std::string FileNameOf(const std::wstring& path) {
  // A drive colon counts as a separator too, so C:foo.dll gives foo.dll.
  size_t slash = path.find_last_of(L"\\/:");
  return WideToUtf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// What a missing entry point most likely means, for the refusal message.
std::string MissingExport(HMODULE module, const char* name, int stack_bytes) {
  std::string message = "missing export " + std::string(name);
  // __stdcall names decorate as name@N with N the argument bytes: callers pass 8 for the two int32
  // arguments of initialize, 4 for the one of uninitialize. Both the plain and the underscored
  // form are tried.
  std::string decorated = std::string(name) + "@" + std::to_string(stack_bytes);
  if (GetProcAddress(module, decorated.c_str()) ||
      GetProcAddress(module, ("_" + decorated).c_str()))
    message +=
        " (only the decorated name " + decorated + " is exported; name the export in a .def file)";
  return message;
}

}  // namespace

bool SamePluginName(std::string_view plugin_name, std::string_view wanted) {
  std::string a = AsciiLower(plugin_name);
  std::string b = AsciiLower(wanted);
  // Only the wanted name may omit .dll: Foo matches foo.dll, but wanted foo.dll does not match a
  // plug-in named foo.
  return a == b || a == b + ".dll";
}

PluginSet::PluginSet(HostService& host, Transcript& out) : host_(host), out_(out) {}

PluginSet::~PluginSet() {
  UnloadAll();
}

bool PluginSet::Load(const std::wstring& path, std::string& error) {
  std::string name = FileNameOf(path);
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) {
    error = "load " + name + ": cannot load the DLL (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  for (const auto& p : plugins_) {
    // LoadLibraryW on a DLL already mapped returns the same handle, which is how a second path to
    // the same file is caught.
    if (p.module == module) {
      FreeLibrary(module);  // balances this LoadLibraryW only
      error = "load " + name + ": already loaded as " + p.name;
      return false;
    }
  }
  auto initialize = std::bit_cast<InitializeFn>(GetProcAddress(module, kInitializeExport));
  auto uninitialize = std::bit_cast<UninitializeFn>(GetProcAddress(module, kUninitializeExport));
  if (initialize == nullptr || uninitialize == nullptr) {
    error = "load " + name + ": " +
            (initialize == nullptr ? MissingExport(module, kInitializeExport, 8)
                                   : MissingExport(module, kUninitializeExport, 4)) +
            "; plug-in refused";
    FreeLibrary(module);
    return false;
  }

  Plugin plugin{name, module, PtrArg(module), initialize, uninitialize};
  host_.NamePlugin(plugin.handle, name);
  int32_t result = initialize(plugin.handle, PtrArg(host_.Interface()));
  out_.Line("load " + name + ": " + kInitializeExport + " -> " + std::to_string(result));
  // A result of 0 is reported, not an error: what the plug-in registered during initialize is
  // swept up, the DLL is freed and Load still returns true.
  if (result == 0) {
    ReportLeftovers(plugin);
    FreeLibrary(module);
    out_.Line("load " + name + ": not initialized, unloaded");
    return true;
  }
  plugins_.push_back(plugin);
  return true;
}

bool PluginSet::Unload(std::string_view name) {
  for (auto it = plugins_.begin(); it != plugins_.end(); ++it) {
    if (SamePluginName(it->name, name)) {
      // Copied first, because erase invalidates it.
      Plugin p = *it;
      plugins_.erase(it);
      UnloadPlugin(p);
      return true;
    }
  }
  return false;
}

void PluginSet::UnloadAll() {
  // A plug-in's uninitialize must not see itself in the list any more.
  while (!plugins_.empty()) {
    Plugin p = plugins_.front();
    plugins_.erase(plugins_.begin());
    UnloadPlugin(p);
  }
}

std::vector<std::string> PluginSet::Names() const {
  std::vector<std::string> names;
  for (const auto& p : plugins_) names.push_back(p.name);
  return names;
}

void PluginSet::UnloadPlugin(const Plugin& p) {
  uint32_t released_before = host_.ReleaseCount();
  int32_t result = p.uninitialize(p.handle);
  out_.Line("unload " + p.name + ": " + kUninitializeExport + " -> " + std::to_string(result));
  // The unsigned difference stays right even if the counter wraps; anything but exactly one
  // release, zero included, is warned about.
  uint32_t released = host_.ReleaseCount() - released_before;
  if (released != 1)
    out_.Line("warning: " + p.name + " released the host interface " + std::to_string(released) +
              " times (once expected)");
  ReportLeftovers(p);
  FreeLibrary(p.module);
}

void PluginSet::ReportLeftovers(const Plugin& p) {
  // The handlers point into the DLL that is about to be freed: they must go in any case.
  for (const auto& e : host_.TakeHandlers(p.handle))
    out_.Line("warning: " + p.name + " left handler event=" + std::to_string(e.event) +
              " index=" + std::to_string(e.index) + " flag=" + std::to_string(e.flag));
  // Rule functions are dropped without a warning line, unlike handlers and settings entries.
  host_.ForgetRules(p.handle);
  for (const auto& s : host_.TakeSettingsEntries(p.handle))
    out_.Line("warning: " + p.name + " left settings entry " + QuoteCp932(s.name));
}

}  // namespace qorvhost
