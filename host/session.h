// A test-host session: one HostService, the plug-ins loaded into it, and the interpreter
// of the session script whose commands raise the host's events. Every answer is printed
// to the transcript as one line; a problem in the script is an "error: line N: ..." line
// and the session goes on with the next line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostservice.h"
#include "plugins.h"
#include "scriptline.h"
#include "transcript.h"

namespace qorvhost {

class Args;

class Session {
 public:
  explicit Session(Transcript& out);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // Unloads what is still loaded, as a host does when it closes.
  ~Session();

  HostService& Host() { return host_; }

  // Loads a DLL named outside a script (the command line).
  bool Load(const std::wstring& path);
  // Runs a UTF-8 script (a leading byte order mark is skipped), lines counted from 1.
  void RunScript(std::string_view text);
  void RunLine(std::string_view line, int number);
  // Unloads every plug-in still loaded.
  void Finish();
  // Error lines printed so far.
  int Errors() const { return errors_; }

 private:
  struct Command;
  static const std::vector<Command>& Commands();

  void Error(int line, const std::string& message);

  // Calls every handler of an event in registration order and prints one line each:
  //   <label> <plug-in> index=<i>[ <detail>] -> <what call returns>
  // or "<label>: no handler".
  template <class Call>
  void Raise(const std::string& label, int32_t event, const std::string& detail, Call call);

  void CmdLoad(const Args& a);
  void CmdUnload(const Args& a);
  void CmdSettingsFolder(const Args& a);
  void CmdHostReady(const Args& a);
  void CmdDownloadStart(const Args& a);
  void CmdDownloadEnd(const Args& a);
  void CmdExpire(const Args& a);
  void CmdStatusRefresh(const Args& a);
  void CmdEvent(const Args& a);
  void CmdFileCheck(const Args& a);
  void CmdFileSaved(const Args& a);
  void CmdFileType(const Args& a);
  void CmdFilterRegister(const Args& a);
  void CmdFilter(const Args& a);
  void CmdRuleRegister(const Args& a);
  void CmdRule(const Args& a);
  void CmdSettings(const Args& a);
  void CmdStatusMonitor(const Args& a);
  void CmdRuleFolder(const Args& a);
  void CmdAlias(const Args& a);
  void CmdHandlers(const Args& a);
  void CmdWait(const Args& a);

  void RaiseSimple(const char* label, int32_t event);
  void FilterRegister(int32_t size, int32_t capacity);
  void RuleRegister(int32_t capacity);

  Transcript& out_;
  HostService host_;
  PluginSet plugins_;  // after host_: plug-ins are unloaded before the host goes
  int errors_ = 0;
};

}  // namespace qorvhost
