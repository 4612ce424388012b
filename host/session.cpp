/*
 * Interprets a session script and raises the plug-ins' events from it. RunScript cuts the UTF-8
 * text into numbered lines. RunLine handles echo itself, finds any other command in the Commands
 * table, parses its arguments into code page 932 and wraps them in Args with the command's keys
 * and positional limits. Most commands build records or buffers and call Raise, which prints one
 * line per handler that host_ lists for the event. filter-register and rule-register store the
 * functions that filter and rule call later, and both commands register first when nothing is
 * stored yet.
 */
#include "session.h"

#include <windows.h>

#include "hosttext.h"
#include "scriptargs.h"

namespace qorvhost {
namespace {

// Buffer sizes when a command names none.
constexpr int32_t kNameCapacity = 256;
constexpr int32_t kTextCapacity = 1024;
// Written into the Size fields of the filter descriptor and the filter article when no size= is
// given.
constexpr int32_t kFilterDescriptorSize = 32;
constexpr int32_t kFilterArticleSize = 40;

// Records are followed by spare zero bytes: a plug-in that trusts a size field and reads
// a little past the fixed layout reads zeros instead of the stack.
template <class Record>
struct Padded {
  Record record{};
  // Plug-ins get only the address of record, so these 64 zero bytes are what a read past its end
  // meets.
  uint8_t spare[64]{};
};

// A buffer handed to a plug-in: zero-filled (plug-ins add no terminator), followed by
// guard bytes that show a write past the capacity.
class HostBuffer {
 public:
  // capacity_ keeps the value as given and is what plug-ins are told, while a negative capacity
  // gets zero usable bytes. With capacity 256 the vector holds 272 bytes: 0..255 zero, 256..271
  // guard.
  explicit HostBuffer(int32_t capacity)
      : capacity_(capacity), bytes_(static_cast<size_t>(capacity > 0 ? capacity : 0) + kGuard) {
    // The vector starts zero-filled; only the 16 bytes after the usable part become guard bytes.
    for (size_t i = Size(); i < bytes_.size(); ++i) bytes_[i] = kGuardByte;
  }
  char* data() { return bytes_.data(); }
  int32_t capacity() const { return capacity_; }
  // The bytes written, up to the first zero or the capacity.
  std::string Text() const {
    // Stops at the capacity when a plug-in fills every byte without a zero, so a full buffer still
    // yields its bytes.
    size_t n = 0;
    while (n < Size() && bytes_[n] != '\0') ++n;
    return std::string(bytes_.data(), n);
  }
  // Any guard byte that changed counts, so this sees writes up to 16 bytes past the end.
  bool Overrun() const {
    for (size_t i = Size(); i < bytes_.size(); ++i)
      if (bytes_[i] != kGuardByte) return true;
    return false;
  }

 private:
  static constexpr size_t kGuard = 16;
  static constexpr char kGuardByte = static_cast<char>(0xFD);
  size_t Size() const { return bytes_.size() - kGuard; }
  int32_t capacity_;
  std::vector<char> bytes_;
};

std::string SetOrNull(hostabi::Handler h) {
  return h ? "set" : "null";
}

// Called after the plug-in returns and before Raise prints that call's result line, so the warning
// comes first in the transcript.
void WarnOverrun(Transcript& out, const HostBuffer& buffer, const std::string& plugin) {
  if (buffer.Overrun())
    out.Line("warning: " + plugin + " wrote past the end of a buffer of " +
             std::to_string(buffer.capacity()) + " bytes");
}

}  // namespace

// min_positional and max_positional are the counts of words without a key, passed to Args with
// keys.
struct Session::Command {
  std::string_view name;
  void (Session::*run)(const Args&);
  std::vector<std::string_view> keys;
  size_t min_positional;
  size_t max_positional;
};

// Built once on first use and searched by exact name; echo is not here because RunLine handles it
// before the search.
const std::vector<Session::Command>& Session::Commands() {
  static const std::vector<Command> commands = {
      {"load", &Session::CmdLoad, {}, 1, 1},
      {"unload", &Session::CmdUnload, {}, 0, 1},
      {"settings-folder", &Session::CmdSettingsFolder, {}, 1, 1},
      {"host-ready", &Session::CmdHostReady, {}, 0, 0},
      {"download-start", &Session::CmdDownloadStart, {}, 0, 0},
      {"download-end", &Session::CmdDownloadEnd, {}, 0, 0},
      {"expire", &Session::CmdExpire, {}, 0, 0},
      {"status-refresh", &Session::CmdStatusRefresh, {}, 0, 0},
      {"event", &Session::CmdEvent, {"code", "a3", "a4", "a5"}, 0, 0},
      {"file-check", &Session::CmdFileCheck, {"name", "size", "crc", "value"}, 0, 0},
      {"file-saved", &Session::CmdFileSaved, {"name", "size", "crc", "value", "path"}, 0, 0},
      {"file-type", &Session::CmdFileType, {"name", "capacity"}, 0, 0},
      {"filter-register", &Session::CmdFilterRegister, {"size", "capacity"}, 0, 0},
      {"filter", &Session::CmdFilter, {"subject", "size"}, 0, 1},
      {"rule-register", &Session::CmdRuleRegister, {"capacity"}, 0, 0},
      {"rule",
       &Session::CmdRule,
       {"plugin", "index", "subject", "group", "poster", "file", "capacity"},
       0,
       0},
      {"settings", &Session::CmdSettings, {"a2"}, 0, 1},
      {"status-monitor", &Session::CmdStatusMonitor, {"capacity"}, 0, 0},
      {"rule-folder", &Session::CmdRuleFolder, {"pattern", "folder"}, 0, 0},
      {"alias", &Session::CmdAlias, {"group", "alias"}, 0, 0},
      {"handlers", &Session::CmdHandlers, {}, 0, 0},
      {"wait", &Session::CmdWait, {"ms"}, 0, 0},
  };
  return commands;
}

// plugins_ is built from host_, which works because host_ is declared, and so constructed, first.
Session::Session(Transcript& out) : out_(out), host_(out), plugins_(host_, out) {}

Session::~Session() {
  Finish();
}

void Session::Finish() {
  plugins_.UnloadAll();
}

void Session::Error(int line, const std::string& message) {
  ++errors_;
  out_.Line(line > 0 ? "error: line " + std::to_string(line) + ": " + message
                     : "error: " + message);
}

bool Session::Load(const std::wstring& path) {
  std::string error;
  if (plugins_.Load(path, error)) return true;
  Error(0, error);
  return false;
}

void Session::RunScript(std::string_view text) {
  // The byte order mark is skipped only at the very start of the text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    RunLine(line, ++number);
  }
}

void Session::RunLine(std::string_view text, int number) {
  ScriptLine line = SplitScriptLine(text);
  if (line.command.empty()) return;
  // echo is answered before any parsing, so its text is neither checked nor converted to code page
  // 932.
  if (line.command == "echo") {  // the rest of the line as written, quotes and all
    out_.Line(line.rest);
    return;
  }
  try {
    for (const auto& c : Commands()) {
      if (c.name != line.command) continue;
      auto convert = [](std::string_view utf8, std::string& cp932) {
        return Utf8ToCp932(utf8, cp932);
      };
      // Everything from parsing to the command's last call runs inside the try, so a failure at
      // any step becomes one error line. Lines the command already printed stay.
      Args args(ParseScriptArgs(line.rest, convert), c.keys, c.min_positional, c.max_positional);
      (this->*c.run)(args);
      return;
    }
    Error(number, "unknown command \"" + line.command + "\"");
  } catch (const std::exception& e) {
    // The session goes on with the next line; RunScript never sees the exception.
    Error(number, e.what());
  }
}

template <class Call>
void Session::Raise(const std::string& label, int32_t event, const std::string& detail, Call call) {
  // handlers is a local object, so a handler that host_ gains during the loop, as filter-register
  // adds them, is not called in this round.
  auto handlers = host_.Handlers(event);
  if (handlers.empty()) {
    out_.Line(label + ": no handler");
    return;
  }
  for (const auto& e : handlers) {
    // For example: file-check <plug-in> index=0 "a.rar" -> 1, with the detail left out when empty.
    std::string head = label + " " + host_.PluginName(e.plugin) +
                       " index=" + std::to_string(e.index) + (detail.empty() ? "" : " " + detail);
    out_.Line(head + " -> " + call(e));
  }
}

void Session::RaiseSimple(const char* label, int32_t event) {
  Raise(label, event, "", [](const HandlerEntry& e) { return std::to_string(CallHandler(e)); });
}

void Session::CmdLoad(const Args& a) {
  std::string error;
  // The script's path is code page 932 and becomes a wide string; a failure is thrown, so unlike
  // Load its error line names the script line.
  if (!plugins_.Load(Cp932ToWide(a.Positional()[0]), error)) throw ScriptError(error);
}

void Session::CmdUnload(const Args& a) {
  if (a.Positional().empty()) {
    plugins_.UnloadAll();
    return;
  }
  // The same display form is used for the lookup and for the error message.
  std::string name = Cp932ForDisplay(a.Positional()[0]);
  if (!plugins_.Unload(name)) throw ScriptError("unload " + name + ": no such plug-in loaded");
}

void Session::CmdSettingsFolder(const Args& a) {
  std::string folder = a.Positional()[0];
  host_.SetSettingsFolder(folder);
  // folder lives until Raise returns, so the pointer each handler gets stays valid for every call.
  Raise("settings-folder", hostabi::kSettingsFolder, "", [&](const HandlerEntry& e) {
    return std::to_string(CallHandler(e, PtrArg(folder.c_str())));
  });
}

void Session::CmdHostReady(const Args&) {
  RaiseSimple("host-ready", hostabi::kHostReady);
}
void Session::CmdDownloadStart(const Args&) {
  RaiseSimple("download-start", hostabi::kDownloadStart);
}
void Session::CmdDownloadEnd(const Args&) {
  RaiseSimple("download-end", hostabi::kDownloadEnd);
}
void Session::CmdExpire(const Args&) {
  RaiseSimple("expire", hostabi::kExpire);
}
void Session::CmdStatusRefresh(const Args&) {
  RaiseSimple("status-refresh", hostabi::kStatusRefresh);
}

void Session::CmdEvent(const Args& a) {
  int32_t code = a.RequireInt32("code");
  int32_t a3 = a.Int32("a3", 0), a4 = a.Int32("a4", 0), a5 = a.Int32("a5", 0);
  // code serves both as the event number and in the label; a3 to a5 default to 0.
  Raise("event " + std::to_string(code), code, "",
        [&](const HandlerEntry& e) { return std::to_string(CallHandler(e, a3, a4, a5)); });
}

// The file record of events 259 and 512; it points into name, which must outlive it.
static Padded<hostabi::FileRecord> FileRecordOf(const Args& a, const std::string& name) {
  Padded<hostabi::FileRecord> file;
  file.record.Value = a.Int32("value", 0);
  file.record.FileName = name.c_str();
  file.record.Size = a.Int64("size", 0);
  file.record.CRC = a.RequireCrc("crc");
  return file;
}

void Session::CmdFileCheck(const Args& a) {
  std::string name = a.RequireText("name");
  // One record serves every handler, so a change one handler makes to it is what the next handler
  // sees.
  Padded<hostabi::FileRecord> file = FileRecordOf(a, name);
  Raise("file-check", hostabi::kFileCheck, QuoteCp932(name), [&](const HandlerEntry& e) {
    return std::to_string(CallHandler(e, PtrArg(&file.record)));
  });
}

void Session::CmdFileSaved(const Args& a) {
  std::string name = a.RequireText("name");
  std::string path = a.RequireText("path");
  Padded<hostabi::FileRecord> file = FileRecordOf(a, name);
  Raise("file-saved", hostabi::kFileSaved, QuoteCp932(name), [&](const HandlerEntry& e) {
    return std::to_string(CallHandler(e, PtrArg(&file.record), PtrArg(path.c_str())));
  });
}

void Session::CmdFileType(const Args& a) {
  std::string name = a.RequireText("name");
  // Each handler gets a fresh buffer inside the lambda, so text from one plug-in never shows in
  // the next one's result.
  int32_t capacity = a.Int32("capacity", kTextCapacity);
  Raise("file-type", hostabi::kFileTypeQuery, QuoteCp932(name), [&](const HandlerEntry& e) {
    HostBuffer buffer(capacity);
    int32_t result = CallHandler(e, PtrArg(name.c_str()), PtrArg(buffer.data()), capacity);
    WarnOverrun(out_, buffer, host_.PluginName(e.plugin));
    return std::to_string(result) + " " + QuoteCp932(buffer.Text());
  });
}

// Each handler gets a fresh descriptor and name buffer. A returned Filter becomes a kFilterCall
// handler under the registering plug-in, with the handler's index and the descriptor's Flag, which
// is what filter calls.
void Session::FilterRegister(int32_t size, int32_t capacity) {
  Raise("filter-register", hostabi::kFilterRegister, "", [&](const HandlerEntry& e) {
    HostBuffer name(capacity);
    Padded<hostabi::FilterDescriptor> d;
    d.record.Size = size;
    d.record.NameBuffer = name.data();
    d.record.Capacity = capacity;
    // -1 until the plug-in sets them, so the line shows whether it did.
    d.record.Kind = -1;
    d.record.Field16 = -1;
    int32_t result = CallHandler(e, PtrArg(&d.record));
    WarnOverrun(out_, name, host_.PluginName(e.plugin));
    const auto& r = d.record;
    if (r.Filter) host_.AddHandler({e.plugin, hostabi::kFilterCall, r.Filter, e.index, r.Flag});
    return std::to_string(result) + " name=" + QuoteCp932(name.Text()) +
           " kind=" + std::to_string(r.Kind) + " field16=" + std::to_string(r.Field16) +
           " flag=" + std::to_string(r.Flag) + " filter=" + SetOrNull(r.Filter) +
           " settings=" + SetOrNull(r.Settings);
  });
}

void Session::CmdFilterRegister(const Args& a) {
  FilterRegister(a.Int32("size", kFilterDescriptorSize), a.Int32("capacity", kNameCapacity));
}

void Session::CmdFilter(const Args& a) {
  // Exactly one of the word null or subject= must be given. "filter null" passes 0 instead of a
  // pointer; "filter subject=x" passes the article's address; both or neither throw.
  bool null_record = !a.Positional().empty();
  if (null_record && a.Positional()[0] != "null")
    throw ScriptError("unexpected argument \"" + Cp932ForDisplay(a.Positional()[0]) + "\"");
  if (null_record == a.Has("subject")) throw ScriptError("give either subject= or null");
  // With no filter handler yet, registration runs first with the default sizes, and its lines come
  // before the filter lines.
  if (host_.Handlers(hostabi::kFilterCall).empty())
    FilterRegister(kFilterDescriptorSize, kNameCapacity);
  std::string subject = a.Text("subject");
  Padded<hostabi::FilterArticle> article;
  // With null the article is still built but never passed.
  article.record.Size = a.Int32("size", kFilterArticleSize);
  article.record.Subject = subject.c_str();
  int32_t arg = null_record ? 0 : PtrArg(&article.record);
  Raise("filter", hostabi::kFilterCall, null_record ? "null" : QuoteCp932(subject),
        [&](const HandlerEntry& e) { return std::to_string(CallHandler(e, arg)); });
}

// Fresh descriptor and buffer per handler; a returned Rule is stored with the plug-in and the
// handler's index for rule to call.
void Session::RuleRegister(int32_t capacity) {
  Raise("rule-register", hostabi::kSaveRuleRegister, "", [&](const HandlerEntry& e) {
    HostBuffer name(capacity);
    Padded<hostabi::RuleDescriptor> d;
    d.record.NameBuffer = name.data();
    d.record.Capacity = capacity;
    d.record.Zero = -1;  // the plug-in sets it to 0
    int32_t result = CallHandler(e, PtrArg(&d.record));
    WarnOverrun(out_, name, host_.PluginName(e.plugin));
    if (d.record.Rule) host_.RememberRule({e.plugin, e.index, d.record.Rule});
    return std::to_string(result) + " name=" + QuoteCp932(name.Text()) +
           " zero=" + std::to_string(d.record.Zero) + " rule=" + SetOrNull(d.record.Rule);
  });
}

void Session::CmdRuleRegister(const Args& a) {
  RuleRegister(a.Int32("capacity", kNameCapacity));
}

// Calls stored rule functions directly, not through Raise. A stored rule is called only if its
// index equals index= (default 0) and, when plugin= is given, its plug-in name matches. Rules
// (A,0), (A,1) and (B,1) with index=1 call A and B.
void Session::CmdRule(const Args& a) {
  int32_t index = a.Int32("index", 0);
  std::string plugin = Cp932ForDisplay(a.Text("plugin"));
  std::string subject = a.Text("subject"), poster = a.Text("poster"), group = a.Text("group"),
              file = a.Text("file");
  int32_t capacity = a.Int32("capacity", kTextCapacity);
  // Rules() is read again after this call, so rules registered here are found by the loop.
  if (host_.Rules().empty()) RuleRegister(kNameCapacity);

  Padded<hostabi::RuleArticle> article;
  article.record.Subject = subject.c_str();
  article.record.Poster = poster.c_str();
  article.record.Group = group.c_str();
  article.record.FileName = file.c_str();
  bool called = false;
  // One article serves every matching rule; each call gets a fresh output buffer.
  for (const auto& r : host_.Rules()) {
    std::string name = host_.PluginName(r.plugin);
    if (r.index != index || (!plugin.empty() && !SamePluginName(name, plugin))) continue;
    HostBuffer buffer(capacity);
    int32_t result =
        r.rule(r.plugin, r.index, PtrArg(&article.record), PtrArg(buffer.data()), capacity);
    WarnOverrun(out_, buffer, host_.PluginName(r.plugin));
    out_.Line("rule " + name + " index=" + std::to_string(index) + " -> " + std::to_string(result) +
              " " + QuoteCp932(buffer.Text()));
    called = true;
  }
  // Reached when no stored rule matched the index and plug-in, including when registration stored
  // none.
  if (!called)
    throw ScriptError("no rule function with index " + std::to_string(index) +
                      (plugin.empty() ? "" : " from " + plugin) + " (see rule-register)");
}

void Session::CmdSettings(const Args& a) {
  // An empty wanted matches every entry; a given name may be either the plug-in's name or the
  // entry's.
  std::string wanted = a.Positional().empty() ? "" : Cp932ForDisplay(a.Positional()[0]);
  int32_t a2 = a.Int32("a2", 0);
  bool called = false;
  for (const auto& s : host_.SettingsEntries()) {
    std::string plugin = host_.PluginName(s.plugin);
    std::string entry = Cp932ForDisplay(s.name);
    if (!wanted.empty() && !SamePluginName(plugin, wanted) && !SamePluginName(entry, wanted))
      continue;
    // Set before the callback check, so a matching entry without a callback still counts and
    // raises no error.
    called = true;
    std::string head = "settings " + plugin + " " + QuoteCp932(s.name);
    if (!s.callback) {
      out_.Line(head + ": no callback");
      continue;
    }
    out_.Line(head + " -> " + std::to_string(s.callback(s.plugin, a2, 0, 0, 0)));
  }
  // Without a name an empty result is only reported; a name that matched nothing is an error.
  if (!called) {
    if (!wanted.empty()) throw ScriptError("no settings entry named " + wanted);
    out_.Line("settings: no entry");
  }
}

void Session::CmdStatusMonitor(const Args& a) {
  int32_t capacity = a.Int32("capacity", kNameCapacity);
  Raise("status-monitor", hostabi::kStatusMonitor, "", [&](const HandlerEntry& e) {
    HostBuffer buffer(capacity);
    int32_t result = CallHandler(e, PtrArg(host_.MainWindow()), PtrArg(buffer.data()), capacity);
    WarnOverrun(out_, buffer, host_.PluginName(e.plugin));
    return std::to_string(result) + " " + QuoteCp932(buffer.Text());
  });
}

void Session::CmdRuleFolder(const Args& a) {
  // Only stores the pair in host_; no event is raised here.
  host_.AddQueryRule(hostabi::kQuerySaveRuleFolder, a.RequireText("pattern"),
                     a.RequireText("folder"));
}

void Session::CmdAlias(const Args& a) {
  host_.AddQueryRule(hostabi::kQueryGroupAlias, a.RequireText("group"), a.RequireText("alias"));
}

void Session::CmdHandlers(const Args&) {
  auto handlers = host_.Handlers();
  // Lists handlers of every event, including filter handlers added by registration.
  if (handlers.empty()) out_.Line("handlers: none");
  for (const auto& e : handlers)
    out_.Line("handler " + host_.PluginName(e.plugin) + " event=" + std::to_string(e.event) +
              " index=" + std::to_string(e.index) + " flag=" + std::to_string(e.flag));
}

void Session::CmdWait(const Args& a) {
  // Plug-ins may post to windows or log from worker threads: keep the message queue
  // moving while waiting, as the real host's main loop would.
  int64_t ms = a.Int64("ms", 0);
  // ms=0 is allowed: until equals now, so pending messages are dispatched once and the loop ends.
  if (ms < 0) throw ScriptError("ms= must not be negative");
  // The end time is fixed once, so time spent dispatching counts toward the wait.
  ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    ULONGLONG now = GetTickCount64();
    if (now >= until) break;
    // Sleeps until a message arrives or the remaining time passes; the loop then dispatches again
    // and checks the clock.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

}  // namespace qorvhost
