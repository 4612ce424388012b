// Articles per CPU-second of a host's call of the two save rules through the real DLLs,
// win32 build (rules_bench measures the same steps natively):
//
//   scripts/build.sh win32 rules_bench_win32
//   source scripts/wine.sh && qorv_wine_env && qorv_wine_prefix
//   wine build/win32/bench/rules_bench_win32.exe [rounds] [--dlls=FOLDER] [flags]
//
// A stand-in host loads regsort.dll and headsort.dll (beside this build's bench folder,
// or from --dlls=FOLDER) once per configuration, each copy under its own name and with its
// own settings folder, hands them a minimal IHostService, takes their save-rule functions
// from event 1280 and calls them as Qorv does: per article it fills the article record,
// zeroes its 260-byte buffer and calls the rule; regsort asks the host for the group's
// alias (Query 0x8101), which the host answers from a short table. The configurations
// and corpora are those of rules_bench; CopySubject runs in this program, as the floor.
// Flags: --seconds=S (least CPU time of one measurement; 1 s under Wine, whose clock
// steps by 10 ms), --filter=TEXT.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "plugin_common/hostabi.h"
#include "regex/compiledregex.h"
#include "regsort/settings.h"
#include "rulecorpus.h"
#include "timing.h"

namespace hostabi = plugin_common::hostabi;
using namespace regsort;
using namespace headsort;

namespace {

constexpr double kGoal = 200000;
constexpr std::size_t kArticles = 10000;

int32_t Arg(const void* p) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(p));
}

std::wstring Wide(const std::string& cp932) {
  const std::u16string s = platform::Cp932ToUtf16(cp932);
  return std::wstring(s.begin(), s.end());
}

std::string Narrow(const std::wstring& s) {
  return platform::Utf16ToCp932(std::u16string(s.begin(), s.end()));
}

// The host's side: what a plug-in may call during QorvPlugin_Initialize, a rule call and
// QorvPlugin_Uninitialize. Log lines are dropped; the settings folder is handed to a 1025
// handler as it registers, as Qorv does once it knows the folder.
class BenchHost {
 public:
  explicit BenchHost(std::string folder) : object_{{&kVtbl}, this}, folder_(std::move(folder)) {}
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  hostabi::IHostService* Interface() { return &object_.com; }
  // The save-rule handlers (event 1280) the plug-in registered, in order.
  const std::vector<std::pair<hostabi::Handler, int32_t>>& RuleRegistrations() const {
    return rule_handlers_;
  }

 private:
  struct Object {
    hostabi::IHostService com;
    BenchHost* owner;
  };
  static BenchHost& Self(hostabi::IHostService* self) {
    return *reinterpret_cast<Object*>(self)->owner;
  }

  static int32_t __stdcall QueryInterface(hostabi::IHostService* self, const hostabi::Guid* iid,
                                          void** out) {
    if (out == nullptr || iid == nullptr) return 1;
    *out = hostabi::SameGuid(*iid, hostabi::IID_IHostService) ? self : nullptr;
    return *out ? 0 : 1;
  }
  static uint32_t __stdcall AddRef(hostabi::IHostService*) { return 1; }
  static uint32_t __stdcall Release(hostabi::IHostService*) { return 1; }
  static int32_t __stdcall GetMainWindow(hostabi::IHostService*, uint32_t* out) {
    if (out) *out = 0;
    return 1;
  }
  static int32_t __stdcall RegisterSettingsEntry(hostabi::IHostService*, int32_t, int32_t,
                                                 const void*, int32_t) {
    return 0;
  }
  static int32_t __stdcall UnregisterSettingsEntry(hostabi::IHostService*, int32_t, int32_t) {
    return 0;
  }
  static int32_t __stdcall Reserved6(hostabi::IHostService*) { return 1; }
  static int32_t __stdcall WriteLog(hostabi::IHostService*, const char*, int32_t) { return 0; }
  static int32_t __stdcall RegisterHandler(hostabi::IHostService* self, int32_t plugin,
                                           int32_t event, hostabi::Handler handler, int32_t index,
                                           int32_t) {
    BenchHost& host = Self(self);
    if (event == hostabi::kSettingsFolder)
      handler(plugin, index, Arg(host.folder_.c_str()), 0, 0);
    else if (event == hostabi::kSaveRuleRegister)
      host.rule_handlers_.emplace_back(handler, index);
    return 0;
  }
  static int32_t __stdcall UnregisterHandler(hostabi::IHostService*, int32_t, int32_t,
                                             hostabi::Handler, int32_t) {
    return 0;
  }
  static int32_t __stdcall Query(hostabi::IHostService*, int32_t code, const char* text, char* out,
                                 int32_t capacity) {
    if (code != hostabi::kQueryGroupAlias || text == nullptr || out == nullptr) return 1;
    return LookUpGroupAlias(text, out, capacity) ? 0 : 1;
  }

  static constexpr hostabi::IHostServiceVtbl kVtbl = {QueryInterface,
                                                      AddRef,
                                                      Release,
                                                      GetMainWindow,
                                                      RegisterSettingsEntry,
                                                      UnregisterSettingsEntry,
                                                      Reserved6,
                                                      WriteLog,
                                                      RegisterHandler,
                                                      UnregisterHandler,
                                                      Query};

  Object object_;
  std::string folder_;
  std::vector<std::pair<hostabi::Handler, int32_t>> rule_handlers_;
};

// One loaded copy of a plug-in DLL with its settings folder, initialised with its own
// host; unloaded and removed again when it goes.
class LoadedPlugin {
 public:
  // Copies dll to folder\name.dll and loads it with folder\name\ as settings folder,
  // into which write_settings has put the plug-in's files. Throws on failure.
  LoadedPlugin(const std::string& dll, const std::string& folder, const std::string& name,
               const std::function<void(const std::string& settings_folder)>& write_settings,
               int32_t handle)
      : path_(folder + name + ".dll"),
        folder_(folder + name + platform::PathDelim),
        handle_(handle) {
    try {
      if (!CopyFileW(Wide(dll).c_str(), Wide(path_).c_str(), FALSE))
        throw std::runtime_error("cannot copy " + dll);
      platform::CreateDir(folder_);
      write_settings(folder_);
      host_ = std::make_unique<BenchHost>(folder_);
      module_ = LoadLibraryW(Wide(path_).c_str());
      if (module_ == nullptr) throw std::runtime_error("cannot load " + path_);
      initialize_ = reinterpret_cast<InitializeFn>(
          reinterpret_cast<void*>(GetProcAddress(module_, "QorvPlugin_Initialize")));
      uninitialize_ = reinterpret_cast<UninitializeFn>(
          reinterpret_cast<void*>(GetProcAddress(module_, "QorvPlugin_Uninitialize")));
      if (!initialize_ || !uninitialize_ || initialize_(handle_, Arg(host_->Interface())) != 1)
        throw std::runtime_error(path_ + " did not start");
      started_ = true;
    } catch (...) {
      Unload();
      throw;
    }
  }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;
  ~LoadedPlugin() { Unload(); }

  // The save-rule function of the registration with that index, asked for as the host
  // does (event 1280 with an empty descriptor).
  hostabi::Handler Rule(int32_t index) const {
    for (const auto& [handler, registered] : host_->RuleRegistrations()) {
      if (registered != index) continue;
      char name[64] = {};
      hostabi::RuleDescriptor d{0, name, sizeof name, 0, nullptr};
      if (handler(handle_, index, Arg(&d), 0, 0) == 1) return d.Rule;
    }
    throw std::runtime_error(path_ + " gave no rule " + std::to_string(index));
  }
  int32_t Handle() const { return handle_; }

 private:
  using InitializeFn = int32_t(__stdcall*)(int32_t, int32_t);
  using UninitializeFn = int32_t(__stdcall*)(int32_t);

  // Whatever of the plug-in and its files exists goes.
  void Unload() {
    if (started_) uninitialize_(handle_);
    started_ = false;
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    for (const std::string file : {"plugin.ini", "pcretable"}) platform::DeleteFile(folder_ + file);
    platform::RemoveDir(folder_);
    platform::DeleteFile(path_);
  }

  std::string path_, folder_;
  int32_t handle_;
  std::unique_ptr<BenchHost> host_;
  HMODULE module_ = nullptr;
  InitializeFn initialize_ = nullptr;
  UninitializeFn uninitialize_ = nullptr;
  bool started_ = false;
};

// The host's article records for a corpus: pointers into the corpus's texts.
std::vector<hostabi::RuleArticle> HostRecords(const std::vector<BenchArticle>& corpus) {
  std::vector<hostabi::RuleArticle> records(corpus.size());
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    records[i].Subject = corpus[i].Subject.c_str();
    records[i].Poster = corpus[i].Poster.c_str();
    records[i].Group = corpus[i].Group.c_str();
    records[i].FileName = corpus[i].FileName.c_str();
  }
  return records;
}

// One pass of the host calling a rule for every article; returns the first answer bytes
// summed, so that no pass can be optimised away.
std::size_t CallRule(const std::vector<hostabi::RuleArticle>& records, int32_t plugin,
                     hostabi::Handler rule) {
  char buffer[kRuleBufferCapacity];
  std::size_t written = 0;
  for (const hostabi::RuleArticle& r : records) {
    std::memset(buffer, 0, sizeof buffer);
    if (rule(plugin, 0, Arg(&r), Arg(buffer), kRuleBufferCapacity) == 1)
      written += static_cast<unsigned char>(buffer[0]);
  }
  return written;
}

// How many answers of a rule are the no-match text.
std::size_t NoMatches(const std::vector<hostabi::RuleArticle>& records, int32_t plugin,
                      hostabi::Handler rule) {
  const std::string none = RegsortSettings().PCRENoMatch;
  char buffer[kRuleBufferCapacity + 1];
  std::size_t count = 0;
  for (const hostabi::RuleArticle& r : records) {
    std::memset(buffer, 0, sizeof buffer);
    rule(plugin, 0, Arg(&r), Arg(buffer), kRuleBufferCapacity);
    count += buffer == none;
  }
  return count;
}

std::string ExeFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? platform::ExtractFilePath(Narrow(std::wstring(path, n))) : "";
}

std::string ScratchFolder() {
  wchar_t dir[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  std::string folder = n > 0 && n <= MAX_PATH ? Narrow(std::wstring(dir, n)) : ".\\";
  folder = platform::IncludeTrailingPathDelimiter(folder) + "qorv_rules_bench_" +
           std::to_string(GetCurrentProcessId()) + "\\";
  platform::ForceDirectories(folder);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const timing::Args args(argc, argv);
  const int rounds = args.Rounds(9);
  const double seconds = args.Seconds(0.2);
  const std::string dlls = platform::IncludeTrailingPathDelimiter(
      args.Value("dlls").value_or(ExeFolder() + "..\\src\\"));
  const bool build_layout = !args.Value("dlls");
  const std::string regsort_dll = dlls + (build_layout ? "regsort\\" : "") + "regsort.dll";
  const std::string headsort_dll = dlls + (build_layout ? "headsort\\" : "") + "headsort.dll";

  const std::vector<BenchArticle> short_corpus = MakeArticleCorpus(kArticles);
  const std::vector<BenchArticle> long_corpus = MakeLongArticleCorpus(kArticles);
  const std::vector<hostabi::RuleArticle> short_records = HostRecords(short_corpus),
                                          long_records = HostRecords(long_corpus);
  const struct {
    const char* name;
    const std::vector<BenchArticle>& articles;
    const std::vector<hostabi::RuleArticle>& records;
  } corpora[] = {{"short", short_corpus, short_records}, {"long", long_corpus, long_records}};

  const std::string scratch = ScratchFolder();
  std::vector<timing::Kernel> kernels;
  std::vector<std::unique_ptr<LoadedPlugin>> plugins;
  int exit_code = 0;
  try {
    const auto regsort_settings = [](BenchTable table, int32_t policy) {
      return [=](const std::string& folder) {
        TPCREManager entries;
        FillBenchTable(entries, table);
        entries.SaveToFile(folder + "pcretable");
        RegsortSettings settings;
        settings.Policy = policy;
        SaveRegsortSettings(folder + "plugin.ini", settings);
      };
    };
    const auto load = [&](const std::string& dll, const std::string& name, auto write) {
      plugins.push_back(std::make_unique<LoadedPlugin>(dll, scratch, name, write,
                                                       static_cast<int32_t>(plugins.size() + 1)));
      return plugins.back().get();
    };
    // headsort reads its switches at start; without a settings file they keep their start
    // values.
    const LoadedPlugin* start = load(headsort_dll, "headsort_start", [](const std::string&) {});
    const LoadedPlugin* all_on = load(headsort_dll, "headsort_all_on", [](const std::string& f) {
      SaveHeadsortSettings(f + "plugin.ini", AllSwitchesOn());
    });
    const LoadedPlugin* first =
        load(regsort_dll, "regsort_first", regsort_settings(BenchTable::kUsual, 0));
    const LoadedPlugin* all =
        load(regsort_dll, "regsort_all", regsort_settings(BenchTable::kUsual, 1));
    const LoadedPlugin* none =
        load(regsort_dll, "regsort_none", regsort_settings(BenchTable::kNoMatch, 0));

    const auto add = [&](std::string name, const std::vector<hostabi::RuleArticle>& records,
                         const LoadedPlugin* plugin) {
      if (!args.Selected(name)) return;
      const hostabi::Handler rule = plugin->Rule(0);
      const int32_t handle = plugin->Handle();
      kernels.emplace_back(std::move(name), double(records.size()),
                           [&records, handle, rule] { return CallRule(records, handle, rule); });
    };
    for (const auto& c : corpora) {
      const std::string suffix = std::string("/") + c.name;
      if (args.Selected("CopySubject" + suffix))
        kernels.emplace_back("CopySubject" + suffix, double(c.articles.size()),
                             [&a = c.articles] { return uint64_t{RunCopySubject(a)}; });
      add("SubjectRule/start" + suffix, c.records, start);
      add("SubjectRule/all_on" + suffix, c.records, all_on);
      add("RegsortRule/first_result" + suffix, c.records, first);
      add("RegsortRule/all_results" + suffix, c.records, all);
      add("RegsortRule/no_match" + suffix, c.records, none);
      const std::size_t unmatched = NoMatches(c.records, none->Handle(), none->Rule(0));
      if (unmatched != c.records.size())
        std::printf("note: the no-match table matched %zu of %zu %s articles\n",
                    c.records.size() - unmatched, c.records.size(), c.name);
    }

    const SubjectLengths s = MeasureSubjects(short_corpus), l = MeasureSubjects(long_corpus);
    // The DLLs compile their expressions the same way, with the same outcome.
    const THeadsortExpressions probe(true);
    const regex::CompiledRegex* re = probe.Get(THeadsortExpressions::kKbSize);
    const bool jit = re != nullptr && re->Jitted();
    std::printf(
        "Save rules through %s and %s, %zu articles a pass; subjects short %zu-%zu bytes "
        "(median %zu), long %zu-%zu (median %zu); PCRE's JIT %s\n",
        regsort_dll.c_str(), headsort_dll.c_str(), kArticles, s.Shortest, s.Longest, s.Median,
        l.Shortest, l.Longest, l.Median, jit ? "in use" : "unavailable");
    timing::PrintMethod(rounds, seconds);
    timing::RunRounds(kernels, rounds, seconds);

    std::printf("\n%-36s %12s  %-21s %7s  %s\n", "", "articles/s", "[quartiles]", "goal", "result");
    for (const timing::Kernel& k : kernels) {
      const timing::Spread r = timing::RateOf(k);
      std::printf("%-36s %12.0f  [%9.0f %9.0f] %7.2f  %llu\n", k.name.c_str(), r.median, r.low,
                  r.high, r.median / kGoal, static_cast<unsigned long long>(k.result));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rules_bench_win32: %s\n", e.what());
    exit_code = 1;
  }
  plugins.clear();
  platform::RemoveDir(scratch);
  return exit_code;
}
