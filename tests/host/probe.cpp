// A tiny plug-in for the test host's own tests. It registers a few handlers and a
// settings entry, logs what reaches it (folder, filter subjects) so that tests can see the
// exact bytes, answers a filter and a save rule, and at unload deliberately leaves its
// 4096 handler registered so that the host has something to report.
#include <cstring>
#include <string>

#include "plugin_common/hostabi.h"


namespace hostabi = plugin_common::hostabi;

namespace {

hostabi::IHostService* g_host = nullptr;

void Log(const std::string& text) {
  g_host->vtbl->WriteLog(g_host, text.c_str(), 0);
}

// Copies without a terminator, as plug-ins fill host buffers.
void Fill(char* buffer, int32_t capacity, const char* text) {
  size_t n = std::strlen(text);
  if (capacity <= 0) return;
  std::memcpy(buffer, text, n < static_cast<size_t>(capacity) ? n : static_cast<size_t>(capacity));
}

int32_t __stdcall OnSettingsFolder(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  Log(std::string("folder ") + reinterpret_cast<const char*>(a3));
  return 1;
}

int32_t __stdcall OnIdle(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 1;
}

int32_t __stdcall Settings(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}

int32_t __stdcall Filter(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  auto* article = reinterpret_cast<const hostabi::FilterArticle*>(a3);
  if (article == nullptr || article->Size < 40) return 0;
  std::string subject = article->Subject;
  Log("subject " + subject);
  return subject.find("spam") != std::string::npos ? 1 : 0;
}

int32_t __stdcall OnFilterRegister(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  auto* d = reinterpret_cast<hostabi::FilterDescriptor*>(a3);
  if (d == nullptr || d->Size < 32) return 0;
  Fill(d->NameBuffer, d->Capacity, "probe filter");
  d->Kind = hostabi::kFilterCall;
  d->Field16 = 0;
  d->Filter = Filter;
  d->Flag = 1;
  d->Settings = Settings;
  return 1;
}

// The save folder of the article's file, as the host's rules answer it.
int32_t __stdcall Rule(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  auto* article = reinterpret_cast<const hostabi::RuleArticle*>(a3);
  return g_host->vtbl->Query(g_host, hostabi::kQuerySaveRuleFolder, article->FileName,
                             reinterpret_cast<char*>(a4), a5) == 0
             ? 1
             : 0;
}

int32_t __stdcall OnRuleRegister(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  auto* d = reinterpret_cast<hostabi::RuleDescriptor*>(a3);
  Fill(d->NameBuffer, d->Capacity, "probe rule");
  d->Zero = 0;
  d->Rule = Rule;
  return 1;
}

const hostabi::SettingsEntry kEntry = {20, "Probe", "test host probe", 0, Settings};

}  // namespace

extern "C" int32_t __stdcall QorvPlugin_Initialize(int32_t plugin, int32_t host) {
  auto* object = reinterpret_cast<hostabi::IHostService*>(host);
  void* service = nullptr;
  if (object->vtbl->QueryInterface(object, &hostabi::IID_IHostService, &service) != 0) return 0;
  g_host = static_cast<hostabi::IHostService*>(service);
  auto reg = g_host->vtbl->RegisterHandler;
  reg(g_host, plugin, hostabi::kSettingsFolder, OnSettingsFolder, 0, 0);
  reg(g_host, plugin, hostabi::kHostReady, OnIdle, 0, 0);
  reg(g_host, plugin, hostabi::kFilterRegister, OnFilterRegister, 0, 1);
  reg(g_host, plugin, hostabi::kSaveRuleRegister, OnRuleRegister, 0, 0);
  reg(g_host, plugin, hostabi::kStatusRefresh, OnIdle, 0, 0);
  g_host->vtbl->RegisterSettingsEntry(g_host, plugin, 0, &kEntry, 18);
  Log("probe ready");
  return 1;
}

extern "C" int32_t __stdcall QorvPlugin_Uninitialize(int32_t plugin) {
  auto unreg = g_host->vtbl->UnregisterHandler;
  unreg(g_host, plugin, hostabi::kSettingsFolder, OnSettingsFolder, 0);
  unreg(g_host, plugin, hostabi::kHostReady, OnIdle, 0);
  unreg(g_host, plugin, hostabi::kFilterRegister, OnFilterRegister, 0);
  unreg(g_host, plugin, hostabi::kSaveRuleRegister, OnRuleRegister, 0);
  unreg(g_host, plugin, hostabi::kFilterCall, Filter, 0);
  g_host->vtbl->UnregisterSettingsEntry(g_host, plugin, 0);
  g_host->vtbl->Release(g_host);
  g_host = nullptr;
  return 1;
}
