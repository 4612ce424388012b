/*
 * Serves plug-ins the IHostService slot table and keeps what they register. Each static slot gets
 * its HostService back from the interface pointer with Self. It changes the shared lists under
 * mutex_ and writes its transcript line only after the lock is released. The public methods let
 * the host read or take those lists. A 1025 handler registered once the settings folder is known
 * is called during RegisterHandler, after the lock is dropped. The reference count is tracked and
 * reported but never frees the object.
 */
#include "hostservice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hosttext.h"

namespace qorvhost {
namespace {

// Plain results of the slots; QueryInterface and GetMainWindow use the COM-style HRESULT values
// below for pointer and interface errors.
constexpr int32_t kSuccess = 0;
constexpr int32_t kFailure = 1;
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002);  // E_NOINTERFACE
constexpr int32_t kBadPointer = static_cast<int32_t>(0x80004003);   // E_POINTER

// Query results other than success, so that a session shows why nothing was answered.
constexpr int32_t kQueryNoRule = 1;
constexpr int32_t kQueryTooSmall = 2;
constexpr int32_t kQueryBadArguments = 3;

// Both CreateWindowExW calls in MainWindow use this one class, so it only has to be registered
// once per process.
constexpr wchar_t kWindowClass[] = L"QorvHostMainWindow";

// Prints the GUID in the braced form, 38 characters plus the NUL. The 64-byte buffer leaves room,
// and Data1 is widened to unsigned long to match %08lX.
std::string GuidText(const hostabi::Guid& g) {
  char s[64];
  std::snprintf(s, sizeof s, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return s;
}

// Converts to unsigned before printing, so a negative value shows its bits. For example,
// kNoInterface prints as 0x80004002, not with a minus sign.
std::string Hex32(int32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%X", static_cast<unsigned>(v));
  return s;
}

// Record fields from plug-ins may be null; a null pointer becomes an empty string so the copy and
// the transcript still work.
std::string TextOrEmpty(const char* s) {
  return s ? std::string(s) : std::string();
}

// A registration's identity is plugin, event, handler and index; flag is not compared, so two
// entries that differ only in flag count as the same.
bool SameHandler(const HandlerEntry& a, int32_t plugin, int32_t event, hostabi::Handler handler,
                 int32_t index) {
  return a.plugin == plugin && a.event == event && a.handler == handler && a.index == index;
}

}  // namespace

// Fills IHostServiceVtbl in slot order: QueryInterface is slot 0, so Reserved6 takes slot 6 and
// Query takes slot 10.
const hostabi::IHostServiceVtbl HostService::kVtbl = {
    &HostService::QueryInterface,
    &HostService::AddRef,
    &HostService::Release,
    &HostService::GetMainWindow,
    &HostService::RegisterSettingsEntry,
    &HostService::UnregisterSettingsEntry,
    &HostService::Reserved6,
    &HostService::WriteLog,
    &HostService::RegisterHandler,
    &HostService::UnregisterHandler,
    &HostService::Query,
};

// object_ stores the slot table first and this as owner, which is the layout Self casts back
// through.
HostService::HostService(Transcript& out) : out_(out), object_{{&kVtbl}, this} {}

HostService::~HostService() {
  if (window_) DestroyWindow(window_);
}

// Works only for pointers obtained from Interface(), because the cast relies on com being the
// first member of Object.
HostService& HostService::Self(hostabi::IHostService* self) {
  return *reinterpret_cast<Object*>(self)->owner;
}

void HostService::RefuseInterface(bool refuse) {
  std::lock_guard lock(mutex_);
  refuse_ = refuse;
}

// Replaces the name of a handle already known or appends a new pair, so calling it twice for one
// handle keeps only the later name.
void HostService::NamePlugin(int32_t plugin, std::string utf8_name) {
  std::lock_guard lock(mutex_);
  for (auto& [handle, name] : names_) {
    if (handle == plugin) {
      name = std::move(utf8_name);
      return;
    }
  }
  names_.emplace_back(plugin, std::move(utf8_name));
}

std::string HostService::PluginName(int32_t plugin) const {
  std::lock_guard lock(mutex_);
  return NameLocked(plugin);
}

// The caller must already hold mutex_. An unnamed handle falls back to its hex form, for example
// handle 16 gives "plugin 0x10".
std::string HostService::NameLocked(int32_t plugin) const {
  for (const auto& [handle, name] : names_)
    if (handle == plugin) return name;
  return "plugin " + Hex32(plugin);
}

std::vector<HandlerEntry> HostService::Handlers() const {
  std::lock_guard lock(mutex_);
  return handlers_;
}

std::vector<HandlerEntry> HostService::Handlers(int32_t event) const {
  std::lock_guard lock(mutex_);
  std::vector<HandlerEntry> found;
  for (const auto& e : handlers_)
    if (e.event == event) found.push_back(e);
  return found;
}

// Only this path checks for duplicates; RegisterHandler appends every call, even a repeat.
void HostService::AddHandler(const HandlerEntry& entry) {
  std::lock_guard lock(mutex_);
  for (const auto& e : handlers_)
    if (SameHandler(e, entry.plugin, entry.event, entry.handler, entry.index)) return;
  handlers_.push_back(entry);
}

// The erase_if predicate also collects each removed entry, so the result keeps the plug-in's
// registration order.
std::vector<HandlerEntry> HostService::TakeHandlers(int32_t plugin) {
  std::lock_guard lock(mutex_);
  std::vector<HandlerEntry> taken;
  std::erase_if(handlers_, [&](const HandlerEntry& e) {
    if (e.plugin != plugin) return false;
    taken.push_back(e);
    return true;
  });
  return taken;
}

std::vector<SettingsEntryCopy> HostService::SettingsEntries() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

std::vector<SettingsEntryCopy> HostService::TakeSettingsEntries(int32_t plugin) {
  std::lock_guard lock(mutex_);
  std::vector<SettingsEntryCopy> taken;
  std::erase_if(settings_, [&](const SettingsEntryCopy& e) {
    if (e.plugin != plugin) return false;
    taken.push_back(e);
    return true;
  });
  return taken;
}

// Keyed by the pair (plugin, index): a later rule overwrites the earlier one in its existing
// position instead of moving to the end.
void HostService::RememberRule(const RuleFunction& rule) {
  std::lock_guard lock(mutex_);
  for (auto& r : rules_) {
    if (r.plugin == rule.plugin && r.index == rule.index) {
      r = rule;
      return;
    }
  }
  rules_.push_back(rule);
}

std::vector<RuleFunction> HostService::Rules() const {
  std::lock_guard lock(mutex_);
  return rules_;
}

void HostService::ForgetRules(int32_t plugin) {
  std::lock_guard lock(mutex_);
  std::erase_if(rules_, [&](const RuleFunction& r) { return r.plugin == plugin; });
}

void HostService::SetSettingsFolder(std::string cp932) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(cp932);
}

std::optional<std::string> HostService::SettingsFolder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

void HostService::AddQueryRule(int32_t code, std::string pattern, std::string answer) {
  std::lock_guard lock(mutex_);
  query_rules_.push_back({code, std::move(pattern), std::move(answer)});
}

std::vector<std::string> HostService::LogLines() const {
  std::lock_guard lock(mutex_);
  return log_;
}

uint32_t HostService::ReleaseCount() const {
  std::lock_guard lock(mutex_);
  return releases_;
}

// Creates the window lazily while holding mutex_, so concurrent first calls create only one
// window.
HWND HostService::MainWindow() {
  std::lock_guard lock(mutex_);
  if (window_) return window_;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);  // fails harmlessly when a second host registered it already
  // No WS_VISIBLE: the window exists to parent dialogs, not to be seen.
  window_ = CreateWindowExW(0, kWindowClass, L"qorvhost", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
  if (window_) return window_;
  // Wine without a display creates no top-level window; a message-only window still gives
  // plug-ins a valid handle, so sessions without windows run headless.
  window_ = CreateWindowExW(0, kWindowClass, L"qorvhost", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            instance, nullptr);
  if (window_) out_.Line("note: no display; the main window is a message-only window");
  return window_;
}

// ---- the slots -------------------------------------------------------------------------

int32_t __stdcall HostService::QueryInterface(hostabi::IHostService* self, const hostabi::Guid* iid,
                                              void** out) {
  // With a null out or iid it returns E_POINTER without writing through out.
  HostService& host = Self(self);
  if (out == nullptr || iid == nullptr) {
    host.out_.Line("warning: QueryInterface with a null pointer");
    return kBadPointer;
  }
  *out = nullptr;
  // The GUID is compared before taking the lock, so the lock covers only refuse_ and refs_.
  bool known = hostabi::SameGuid(*iid, hostabi::IID_IHostService);
  std::unique_lock lock(host.mutex_);
  // refs_ rises only when the interface is actually handed out.
  if (known && !host.refuse_) {
    ++host.refs_;
    *out = self;
    return kSuccess;
  }
  // refused means the IID was IHostService but refuse_ was set. The transcript then names the
  // interface and adds "(refused)"; an unknown IID is printed as its GUID.
  bool refused = known;
  lock.unlock();
  host.out_.Line("query-interface " + (refused ? std::string("IHostService") : GuidText(*iid)) +
                 " -> E_NOINTERFACE" + (refused ? " (refused)" : ""));
  return kNoInterface;
}

uint32_t __stdcall HostService::AddRef(hostabi::IHostService* self) {
  HostService& host = Self(self);
  std::lock_guard lock(host.mutex_);
  return static_cast<uint32_t>(++host.refs_);
}

uint32_t __stdcall HostService::Release(hostabi::IHostService* self) {
  HostService& host = Self(self);
  std::lock_guard lock(host.mutex_);
  // releases_ counts every call, including calls made when refs_ is already zero.
  ++host.releases_;
  // The host object outlives its plug-ins: the count never frees it.
  if (host.refs_ > 0) --host.refs_;
  return static_cast<uint32_t>(host.refs_);
}

int32_t __stdcall HostService::GetMainWindow(hostabi::IHostService* self, uint32_t* out_hwnd) {
  if (out_hwnd == nullptr) return kBadPointer;
  HWND window = Self(self).MainWindow();
  *out_hwnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  return window ? kSuccess : kFailure;
}

int32_t __stdcall HostService::RegisterSettingsEntry(hostabi::IHostService* self, int32_t plugin,
                                                     int32_t zero, const void* entry,
                                                     int32_t kind) {
  HostService& host = Self(self);
  if (entry == nullptr) {
    host.out_.Line("warning: " + host.PluginName(plugin) +
                   " registered a settings entry with a null record");
    return kFailure;
  }
  // Read through a copy of the fixed 20 bytes, whatever the record claims as its size.
  hostabi::SettingsEntry record;
  std::memcpy(&record, entry, sizeof record);
  // The strings are copied now, so the stored entry does not depend on the plug-in's buffers
  // staying alive.
  SettingsEntryCopy copy{plugin, record.Size, TextOrEmpty(record.Name),
                         TextOrEmpty(record.Description), record.Callback};
  std::unique_lock lock(host.mutex_);
  std::string name = host.NameLocked(plugin);
  host.settings_.push_back(copy);
  lock.unlock();
  host.out_.Line("register-settings " + name + " name=" + QuoteCp932(copy.name) + " description=" +
                 QuoteCp932(copy.description) + " size=" + std::to_string(copy.size) +
                 " kind=" + std::to_string(kind) + " callback=" + (copy.callback ? "set" : "null"));
  return kSuccess;
}

int32_t __stdcall HostService::UnregisterSettingsEntry(hostabi::IHostService* self, int32_t plugin,
                                                       int32_t zero) {
  HostService& host = Self(self);
  std::unique_lock lock(host.mutex_);
  std::string name = host.NameLocked(plugin);
  // Removes every settings entry of the plug-in, not just one; the zero argument is ignored.
  size_t removed =
      std::erase_if(host.settings_, [&](const SettingsEntryCopy& e) { return e.plugin == plugin; });
  lock.unlock();
  if (removed == 0) {
    host.out_.Line("warning: " + name + " unregistered a settings entry it does not have");
    return kFailure;
  }
  host.out_.Line("unregister-settings " + name);
  return kSuccess;
}

// Slot 6 has no meaning; a call is only reported and fails.
int32_t __stdcall HostService::Reserved6(hostabi::IHostService* self) {
  Self(self).out_.Line("warning: slot 6 of IHostService was called");
  return kFailure;
}

int32_t __stdcall HostService::WriteLog(hostabi::IHostService* self, const char* text,
                                        int32_t zero) {
  HostService& host = Self(self);
  if (text == nullptr) {
    host.out_.Line("warning: WriteLog with a null text");
    return kFailure;
  }
  // text must be NUL-terminated; it is copied before locking so the lock covers only the push.
  std::string line(text);
  {
    std::lock_guard lock(host.mutex_);
    host.log_.push_back(line);
  }
  host.out_.Line("log: " + Cp932ForDisplay(line));
  return kSuccess;
}

int32_t __stdcall HostService::RegisterHandler(hostabi::IHostService* self, int32_t plugin,
                                               int32_t event, hostabi::Handler handler,
                                               int32_t index, int32_t flag) {
  HostService& host = Self(self);
  std::unique_lock lock(host.mutex_);
  std::string name = host.NameLocked(plugin);
  if (handler == nullptr) {
    lock.unlock();
    host.out_.Line("warning: " + name + " registered a null handler for event " +
                   std::to_string(event));
    return kFailure;
  }
  // Appended without a duplicate check, so the same registration made twice appears twice in the
  // table.
  HandlerEntry entry{plugin, event, handler, index, flag};
  host.handlers_.push_back(entry);
  // The folder is copied under the lock so the handler can be called after unlocking; the copy
  // also keeps the string alive for the pointer passed in the call.
  std::optional<std::string> folder =
      event == hostabi::kSettingsFolder ? host.folder_ : std::nullopt;
  lock.unlock();
  host.out_.Line("register " + name + " event=" + std::to_string(event) +
                 " index=" + std::to_string(index) + " flag=" + std::to_string(flag));
  if (folder) {
    int32_t result = CallHandler(entry, PtrArg(folder->c_str()));
    host.out_.Line("settings-folder " + name + " index=" + std::to_string(index) + " -> " +
                   std::to_string(result) + " (at registration)");
  }
  return kSuccess;
}

int32_t __stdcall HostService::UnregisterHandler(hostabi::IHostService* self, int32_t plugin,
                                                 int32_t event, hostabi::Handler handler,
                                                 int32_t index) {
  HostService& host = Self(self);
  std::unique_lock lock(host.mutex_);
  std::string name = host.NameLocked(plugin);
  // Removes only the first matching entry; a duplicate added by a repeated RegisterHandler stays
  // until it is unregistered again.
  auto it = std::find_if(host.handlers_.begin(), host.handlers_.end(), [&](const HandlerEntry& e) {
    return SameHandler(e, plugin, event, handler, index);
  });
  bool found = it != host.handlers_.end();
  if (found) host.handlers_.erase(it);
  lock.unlock();
  std::string what = name + " event=" + std::to_string(event) + " index=" + std::to_string(index);
  if (!found) {
    host.out_.Line("warning: unregister " + what + ": no such handler");
    return kFailure;
  }
  host.out_.Line("unregister " + what);
  return kSuccess;
}

int32_t __stdcall HostService::Query(hostabi::IHostService* self, int32_t code, const char* text,
                                     char* out, int32_t capacity) {
  HostService& host = Self(self);
  std::string shown = "query " + Hex32(code) + " ";
  // A null text or out, or a capacity of zero or less, gives kQueryBadArguments before any rule is
  // tried.
  if (text == nullptr || out == nullptr || capacity <= 0) {
    host.out_.Line(shown + (text ? QuoteCp932(text) : "null") + " capacity=" +
                   std::to_string(capacity) + " -> " + std::to_string(kQueryBadArguments));
    return kQueryBadArguments;
  }
  std::string question(text);
  shown += QuoteCp932(question);
  std::optional<std::string> answer;
  {
    std::lock_guard lock(host.mutex_);
    // Rules are tried in the order they were added, and the first one with this code whose pattern
    // matches wins.
    for (const auto& rule : host.query_rules_) {
      if (rule.code == code && WildcardMatch(rule.pattern, question)) {
        answer = rule.answer;
        break;
      }
    }
  }
  if (!answer) {
    host.out_.Line(shown + " -> " + std::to_string(kQueryNoRule));
    return kQueryNoRule;
  }
  // An answer that exactly fills capacity is accepted without a NUL terminator. For example, with
  // capacity 5, "abcde" is copied with no terminator, while "abcd" gets a NUL at index 4.
  if (answer->size() > static_cast<size_t>(capacity)) {
    host.out_.Line(shown + " capacity=" + std::to_string(capacity) + " -> " +
                   std::to_string(kQueryTooSmall));
    return kQueryTooSmall;
  }
  std::memcpy(out, answer->data(), answer->size());
  if (answer->size() < static_cast<size_t>(capacity)) out[answer->size()] = '\0';
  host.out_.Line(shown + " -> 0 " + QuoteCp932(*answer));
  return kSuccess;
}

}  // namespace qorvhost
