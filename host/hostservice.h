// The host object handed to plug-ins: IHostService with its handler table, settings
// entries, log, main window and Query answers. It prints every call a plug-in makes to
// the transcript, so a session shows registration order and log lines as they happen.
//
// Plug-ins may call in from their own threads; the state is guarded by one mutex that is
// never held while plug-in code runs (a handler may register or unregister re-entrantly).
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plugin_common/hostabi.h"
#include "transcript.h"

namespace qorvhost {

namespace hostabi = plugin_common::hostabi;

// Pointers travel through the handler arguments as 32-bit integers.
inline int32_t PtrArg(const void* p) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(p));
}

struct HandlerEntry {
  int32_t plugin = 0;  // the plug-in handle that registered it
  int32_t event = 0;
  hostabi::Handler handler = nullptr;
  int32_t index = 0;
  int32_t flag = 0;
};

// a1 is the plug-in's own handle (plug-ins ignore it), a2 the registration index.
inline int32_t CallHandler(const HandlerEntry& e, int32_t a3 = 0, int32_t a4 = 0, int32_t a5 = 0) {
  return e.handler(e.plugin, e.index, a3, a4, a5);
}

// A copy of the record given to RegisterSettingsEntry.
struct SettingsEntryCopy {
  int32_t plugin = 0;
  int32_t size = 0;
  std::string name;  // code page 932
  std::string description;
  hostabi::Handler callback = nullptr;
};

// A save-rule function a plug-in filled into a 1280 descriptor.
struct RuleFunction {
  int32_t plugin = 0;
  int32_t index = 0;  // the index of the 1280 handler that gave it
  hostabi::Handler rule = nullptr;
};

class HostService {
 public:
  explicit HostService(Transcript& out);
  HostService(const HostService&) = delete;
  HostService& operator=(const HostService&) = delete;
  ~HostService();

  // The pointer passed to QorvPlugin_Initialize.
  hostabi::IHostService* Interface() { return &object_.com; }
  // When set, QueryInterface refuses every interface (a plug-in must then give up).
  void RefuseInterface(bool refuse);

  // Names used in the transcript for a plug-in handle.
  void NamePlugin(int32_t plugin, std::string utf8_name);
  std::string PluginName(int32_t plugin) const;

  // Handlers in registration order (all, or those of one event).
  std::vector<HandlerEntry> Handlers() const;
  std::vector<HandlerEntry> Handlers(int32_t event) const;
  // A function the host got from a descriptor (the filter function of 1283) joins the
  // table as a handler of its own event, so that UnregisterHandler removes it like any
  // other. An entry equal to one in the table is not added twice.
  void AddHandler(const HandlerEntry& entry);
  // Removes and returns what a plug-in left registered.
  std::vector<HandlerEntry> TakeHandlers(int32_t plugin);

  std::vector<SettingsEntryCopy> SettingsEntries() const;
  std::vector<SettingsEntryCopy> TakeSettingsEntries(int32_t plugin);

  // One rule function per (plug-in, index); a newer one replaces the older.
  void RememberRule(const RuleFunction& rule);
  std::vector<RuleFunction> Rules() const;
  void ForgetRules(int32_t plugin);

  // The folder of event 1025. A 1025 handler registered once it is known is called with
  // it at once.
  void SetSettingsFolder(std::string cp932);
  std::optional<std::string> SettingsFolder() const;

  // Query answers: the first rule of the code whose pattern matches the whole text
  // (WildcardMatch) gives the answer. Texts are code page 932.
  void AddQueryRule(int32_t code, std::string pattern, std::string answer);

  // WriteLog texts, code page 932, in the order written.
  std::vector<std::string> LogLines() const;
  // Release calls so far (plug-ins release the interface once, at unload).
  uint32_t ReleaseCount() const;
  // The host's main window: top-level, hidden, created on first use (message-only when
  // there is no display).
  HWND MainWindow();

 private:
  // The object plug-ins see: its first member points to the slot table, as COM lays it
  // out; the slots find the HostService through owner.
  struct Object {
    hostabi::IHostService com;
    HostService* owner;
  };
  struct QueryRule {
    int32_t code;
    std::string pattern;
    std::string answer;
  };

  static HostService& Self(hostabi::IHostService* self);
  static int32_t __stdcall QueryInterface(hostabi::IHostService* self, const hostabi::Guid* iid,
                                          void** out);
  static uint32_t __stdcall AddRef(hostabi::IHostService* self);
  static uint32_t __stdcall Release(hostabi::IHostService* self);
  static int32_t __stdcall GetMainWindow(hostabi::IHostService* self, uint32_t* out_hwnd);
  static int32_t __stdcall RegisterSettingsEntry(hostabi::IHostService* self, int32_t plugin,
                                                 int32_t zero, const void* entry, int32_t kind);
  static int32_t __stdcall UnregisterSettingsEntry(hostabi::IHostService* self, int32_t plugin,
                                                   int32_t zero);
  static int32_t __stdcall Reserved6(hostabi::IHostService* self);
  static int32_t __stdcall WriteLog(hostabi::IHostService* self, const char* text, int32_t zero);
  static int32_t __stdcall RegisterHandler(hostabi::IHostService* self, int32_t plugin,
                                           int32_t event, hostabi::Handler handler, int32_t index,
                                           int32_t flag);
  static int32_t __stdcall UnregisterHandler(hostabi::IHostService* self, int32_t plugin,
                                             int32_t event, hostabi::Handler handler,
                                             int32_t index);
  static int32_t __stdcall Query(hostabi::IHostService* self, int32_t code, const char* text,
                                 char* out, int32_t capacity);
  static const hostabi::IHostServiceVtbl kVtbl;

  std::string NameLocked(int32_t plugin) const;

  Transcript& out_;
  Object object_;
  mutable std::mutex mutex_;
  bool refuse_ = false;
  std::vector<std::pair<int32_t, std::string>> names_;
  std::vector<HandlerEntry> handlers_;
  std::vector<SettingsEntryCopy> settings_;
  std::vector<RuleFunction> rules_;
  std::optional<std::string> folder_;
  std::vector<QueryRule> query_rules_;
  std::vector<std::string> log_;
  uint32_t releases_ = 0;
  int32_t refs_ = 0;
  HWND window_ = nullptr;
};

}  // namespace qorvhost
