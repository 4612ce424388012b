// The test host in-process: script parsing, the host object, and plug-in loading through
// the probe DLLs built beside this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/hosttext.h"
#include "host/scriptargs.h"
#include "host/scriptline.h"
#include "host/session.h"

namespace qorvhost {
namespace {

using Lines = std::vector<std::string>;

std::vector<ScriptArg> Parse(std::string_view rest) {
  return ParseScriptArgs(
      rest, [](std::string_view utf8, std::string& cp932) { return Utf8ToCp932(utf8, cp932); });
}

// Gets the full path of the running test executable, sizes the wstring by the length
// GetModuleFileNameW returns, and keeps everything up to and including the last backslash. For
// example, "C:\build\host_test.exe" with "qorvprobe.dll" gives "C:\build\qorvprobe.dll". With no
// backslash, npos + 1 wraps to 0 and only the file name is left. The result is UTF-8 because
// script text is UTF-8.
std::string Beside(const wchar_t* file) {
  wchar_t exe[MAX_PATH];
  std::wstring path(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
  return WideToUtf8(path.substr(0, path.find_last_of(L'\\') + 1) + file);
}

// Whole-line equality only; it is used where the position of a line among the output does not
// matter.
bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case pairs the text after a command with the expected key/value pairs. A bare word gets an
// empty key, and an "=" after a path character does not split it.
TEST(ScriptLine, ValuesKeepBackslashesAndDecodeHex) {
  struct Case {
    const char* rest;
    std::vector<ScriptArg> args;
  };
  const Case cases[] = {
      {"name=a.rar  size=100", {{"name", "a.rar"}, {"size", "100"}}},
      // No escapes inside quotes: \x and a trailing \ are path characters.
      {R"(path="C:\My Files\x.dll")", {{"path", R"(C:\My Files\x.dll)"}}},
      {R"("C:\a b\" C:\qorv\)", {{"", R"(C:\a b\)"}, {"", R"(C:\qorv\)"}}},
      {R"(C:\a=b)", {{"", R"(C:\a=b)"}}},
      {"subject= next=1", {{"subject", ""}, {"next", "1"}}},
      // Script text is UTF-8; plug-ins get code page 932 ("ソ" is 0x83 0x5C).
      {"subject=\xE3\x82\xBD", {{"subject", "\x83\x5C"}}},
      {R"(subject=hex:\x83\x5C)", {{"subject", "\x83\x5C"}}},
      {R"(subject="hex:A \\ \x00\x41 )"
       "\xE3\x82\xBD\"",
       {{"subject", std::string("A \\ \0A \x83\x5C", 9)}}},
  };
  // The size is asserted first so the index loop below never reads past either vector; "<< c.rest"
  // names the failing case.
  for (const auto& c : cases) {
    auto args = Parse(c.rest);
    ASSERT_EQ(args.size(), c.args.size()) << c.rest;
    for (size_t i = 0; i < args.size(); ++i) {
      EXPECT_EQ(args[i].key, c.args[i].key) << c.rest;
      EXPECT_EQ(args[i].value, c.args[i].value) << c.rest;
    }
  }

  // Covered here: an unclosed quote, a one-digit escape, a backslash in a hex value not followed
  // by x, text after a closing quote, and a byte that is not valid UTF-8.
  const char* bad[] = {
      R"(subject="open)", R"(subject=hex:\x4)", R"(subject=hex:C:\pics)",
      R"("a"b)",          "subject=\xFF",       "subject=\xF0\x9F\x98\x80",  // no cp932 form
  };
  for (const char* rest : bad) EXPECT_THROW(Parse(rest), ScriptError) << rest;

  // A line whose first non-blank character is "#" has no command. Leading tabs and trailing blanks
  // and "\r" are stripped from the command and the rest.
  EXPECT_EQ(SplitScriptLine("  # load x.dll").command, "");
  ScriptLine line = SplitScriptLine("\tfile-check  name=a.rar \r");
  EXPECT_EQ(line.command, "file-check");
  EXPECT_EQ(line.rest, "name=a.rar");
}

// "9223372036854775808" is one past INT64_MAX, so it must be refused rather than wrapped. ParseCrc
// takes at most eight hex digits, so "123456789" with nine fails.
TEST(ScriptArgs, NumbersAreCheckedNotTruncated) {
  EXPECT_EQ(ParseNumber("100"), 100);
  EXPECT_EQ(ParseNumber("-5"), -5);
  EXPECT_EQ(ParseNumber("0x1F"), 31);
  EXPECT_EQ(ParseNumber("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ParseCrc("1234abcd"), 0x1234ABCDu);
  EXPECT_EQ(ParseCrc("0xFFFFFFFF"), 0xFFFFFFFFu);
  for (const char* bad : {"", "-", "12a", "0x", "9223372036854775808", "1e3"})
    EXPECT_THROW(ParseNumber(bad), ScriptError) << bad;
  for (const char* bad : {"123456789", "12G4", ""}) EXPECT_THROW(ParseCrc(bad), ScriptError) << bad;

  // Int32 reads 0xFFFFFFFF as the 32-bit pattern -1 but refuses 0x100000000, which has no 32-bit
  // form. An absent allowed key yields the default. The constructor refuses a key outside the
  // allowed list, a repeated key, and the bare values "x y" when built with 0, 1.
  Args a(Parse("a3=0xFFFFFFFF a4=-1"), {"a3", "a4", "a5"}, 0, 0);
  EXPECT_EQ(a.Int32("a3", 0), -1);
  EXPECT_EQ(a.Int32("a5", 7), 7);
  EXPECT_THROW(Args(Parse("a3=0x100000000"), {"a3"}, 0, 0).Int32("a3", 0), ScriptError);
  EXPECT_THROW(Args(Parse("nmae=a.rar"), {"name"}, 0, 0), ScriptError);
  EXPECT_THROW(Args(Parse("name=a name=b"), {"name"}, 0, 0), ScriptError);
  EXPECT_THROW(Args(Parse("x y"), {}, 0, 1), ScriptError);
}

// ASCII letters compare case-insensitively, but a CP932 lead byte and its trail byte move together
// as one character. So "?" consumes both bytes of 0x83 0x5C, and a trail byte is never folded or
// taken for "\".
TEST(WildcardMatch, CharactersNotBytes) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"*.jpg", "a.JPG", true},
      {"*.jpg", "a.jpg.rar", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*", "", true},
      {"alt.binaries.x", "alt.binaries.xy", false},
      {"*movie*", "new MOVIE 01", true},
      {"?", "\x83\x5C", true},          // one double-byte character
      {"\x83\x41", "\x83\x61", false},  // trail bytes 'A' and 'a' are no letters
      {"*\\", "\x83\x5C", false},       // the trail byte 0x5C is no backslash
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

// Each test gets a fresh session writing into transcript_. Members initialise in declaration
// order, so transcript_ exists before session_ takes it, and host_ binds only after session_ is
// built.
class HostSession : public ::testing::Test {
 protected:
  // Notes the transcript length first, so the returned lines are only those this script produced.
  Lines Run(const std::string& script) {
    size_t before = transcript_.Lines().size();
    session_.RunScript(script);
    Lines all = transcript_.Lines();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  // Quoting keeps backslashes and blanks in the path literal, since quoted values have no escapes.
  static std::string LoadProbe() { return "load \"" + Beside(L"qorvprobe.dll") + "\"\n"; }

  Transcript transcript_;
  Session session_{transcript_};
  HostService& host_ = session_.Host();
};

// Registrations are printed in the order the probe calls them, then its settings entry, then its
// own log line, and last the Initialize result.
TEST_F(HostSession, PluginLifecycleIsPrintedInOrder) {
  EXPECT_EQ(Run(LoadProbe()),
            (Lines{
                "register qorvprobe.dll event=1025 index=0 flag=0",
                "register qorvprobe.dll event=4 index=0 flag=0",
                "register qorvprobe.dll event=1283 index=0 flag=1",
                "register qorvprobe.dll event=1280 index=0 flag=0",
                "register qorvprobe.dll event=4096 index=0 flag=0",
                "register-settings qorvprobe.dll name=\"Probe\" description=\"test host probe\" "
                "size=20 kind=18 callback=set",
                "log: probe ready",
                "load qorvprobe.dll: QorvPlugin_Initialize -> 1",
            }));
  // The handler table keeps registration order.
  std::vector<int32_t> events;
  for (const auto& e : host_.Handlers()) events.push_back(e.event);
  EXPECT_EQ(events, (std::vector<int32_t>{1025, 4, 1283, 1280, 4096}));

  // At unload the probe unregisters everything but its 4096 handler. The host warns about that
  // leftover, and the final "handlers: none" shows it is dropped too. "expire" reaches no handler,
  // which is reported but is not an error.
  EXPECT_EQ(Run("host-ready\nexpire\nfilter-register capacity=5\nunload qorvprobe\nhandlers\n"),
            (Lines{
                "host-ready qorvprobe.dll index=0 -> 1",
                "expire: no handler",
                // The name is cut to the capacity; the filter function joins the table as
                // a 769 handler, which the plug-in then unregisters.
                "filter-register qorvprobe.dll index=0 -> 1 name=\"probe\" kind=769 "
                "field16=0 flag=1 filter=set settings=set",
                "unregister qorvprobe.dll event=1025 index=0",
                "unregister qorvprobe.dll event=4 index=0",
                "unregister qorvprobe.dll event=1283 index=0",
                "unregister qorvprobe.dll event=1280 index=0",
                "unregister qorvprobe.dll event=769 index=0",
                "unregister-settings qorvprobe.dll",
                "unload qorvprobe.dll: QorvPlugin_Uninitialize -> 1",
                "warning: qorvprobe.dll left handler event=4096 index=0 flag=0",
                "handlers: none",
            }));
  EXPECT_EQ(session_.Errors(), 0);
}

// The error line carries the script line number and the script continues, so "echo" still prints.
TEST_F(HostSession, RefusesDllWithoutUninitializeAndGoesOn) {
  Lines lines = Run("load \"" + Beside(L"qorvprobe_nouninit.dll") + "\"\necho next\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "error: line 1: load qorvprobe_nouninit.dll: missing export QorvPlugin_Uninitialize "
            "(only the decorated name QorvPlugin_Uninitialize@4 is exported; name the export in "
            "a .def file); plug-in refused");
  EXPECT_EQ(lines[1], "next");
  EXPECT_EQ(session_.Errors(), 1);
  // The probe is loadable again: the refused copy was freed, not kept half-loaded.
  EXPECT_TRUE(Contains(Run(LoadProbe()), "load qorvprobe.dll: QorvPlugin_Initialize -> 1"));
}

// With the interface refused, the probe's Initialize returns 0 before registering anything. The
// host then unloads it and both tables stay empty.
TEST_F(HostSession, RefusedInterfaceLeavesNothingBehind) {
  host_.RefuseInterface(true);
  EXPECT_EQ(Run(LoadProbe()), (Lines{
                                  "query-interface IHostService -> E_NOINTERFACE (refused)",
                                  "load qorvprobe.dll: QorvPlugin_Initialize -> 0",
                                  "load qorvprobe.dll: not initialized, unloaded",
                              }));
  EXPECT_TRUE(host_.Handlers().empty());
  EXPECT_TRUE(host_.SettingsEntries().empty());
}

// The folder given before the load is kept. The indexes skip early[1], the first register line,
// whose handler then gets the folder during registration.
TEST_F(HostSession, SettingsFolderReachesHandlersRegisteredLater) {
  // Known before the plug-in registers: its 1025 handler is called during registration.
  Lines early = Run("settings-folder C:\\qorv\\\n" + LoadProbe());
  EXPECT_EQ(early[0], "settings-folder: no handler");
  EXPECT_EQ(early[2], "log: folder C:\\qorv\\");
  EXPECT_EQ(early[3], "settings-folder qorvprobe.dll index=0 -> 1 (at registration)");

  // A new folder goes to the registered handler as an ordinary event.
  EXPECT_EQ(Run("settings-folder \"D:\\new folder\\\"\n"),
            (Lines{"log: folder D:\\new folder\\", "settings-folder qorvprobe.dll index=0 -> 1"}));
}

// The probe logs the exact bytes it received, while the host prints the subject back in UTF-8 with
// \x01 escaped and a hex= field. "filter null" passes no article, and size=39 is below the probe's
// 40-byte minimum, so neither is logged.
TEST_F(HostSession, SubjectBytesReachThePluginUnchanged) {
  Run(LoadProbe());
  // Only log lines written by these filter commands are compared.
  size_t before = host_.LogLines().size();
  Lines lines =
      Run("filter subject=\"spam [01/10] C:\\x\"\n"
          "filter subject=\xE3\x82\xBD\n"  // "ソ" written in UTF-8
          "filter subject=hex:\\x83\\x5C\\x01\n"
          "filter null\n"
          "filter subject=short size=39\n");
  Lines logged = host_.LogLines();
  logged.erase(logged.begin(), logged.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(logged,
            (Lines{"subject spam [01/10] C:\\x", "subject \x83\x5C", "subject \x83\x5C\x01"}));
  EXPECT_TRUE(Contains(lines, "filter qorvprobe.dll index=0 \"spam [01/10] C:\\x\" -> 1"));
  EXPECT_TRUE(Contains(lines, "filter qorvprobe.dll index=0 \"\xE3\x82\xBD\" -> 0"));
  EXPECT_TRUE(
      Contains(lines, "filter qorvprobe.dll index=0 \"\xE3\x82\xBD\\x01\" hex=835C01 -> 0"));
  EXPECT_TRUE(Contains(lines, "filter qorvprobe.dll index=0 null -> 0"));
  EXPECT_TRUE(Contains(lines, "filter qorvprobe.dll index=0 \"short\" -> 0"));
  EXPECT_EQ(session_.Errors(), 0);
}

// Code 0x8100 is answered from the rule-folder patterns in order, so "*" only catches what "*.jpg"
// missed. Code 0x8101 is answered from the aliases. "C:\pics\" is 8 bytes: capacity 8 gets no
// terminator, 7 returns 2 untouched, and 0 returns 3.
TEST_F(HostSession, QueryAnswersFromFirstMatchingRule) {
  Run("rule-folder pattern=*.jpg folder=C:\\pics\\\n"
      "rule-folder pattern=* folder=C:\\other\\\n"
      "alias group=alt.binaries.x alias=x\n");
  hostabi::IHostService* host = host_.Interface();
  struct Case {
    int32_t code;
    const char* text;
    int32_t capacity;
    int32_t result;
    std::string buffer;  // the first capacity + 1 bytes afterwards ('#' = untouched)
  };
  const Case cases[] = {
      {0x8100, "A.JPG", 16, 0, std::string("C:\\pics\\\0########", 17)},
      {0x8100, "a.rar", 16, 0, std::string("C:\\other\\\0#######", 17)},
      {0x8100, "a.jpg", 8, 0, "C:\\pics\\#"},  // fits exactly: no terminator
      {0x8100, "a.jpg", 7, 2, "########"},     // too small: nothing written
      {0x8101, "alt.binaries.x", 4, 0, std::string("x\0##", 4) + "#"},
      {0x8101, "alt.binaries.xy", 4, 1, "#####"},
      {0x8102, "a.jpg", 4, 1, "#####"},
      {0x8100, "a.jpg", 0, 3, "#"},
  };
  // The '#' fill makes untouched bytes visible, and comparing capacity + 1 bytes catches a write
  // one past the end.
  for (const auto& c : cases) {
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(host->vtbl->Query(host, c.code, c.text, buffer, c.capacity), c.result) << c.text;
    EXPECT_EQ(std::string(buffer, c.buffer.size()), c.buffer) << c.text << " " << c.capacity;
  }
}

// QueryInterface hands back the same pointer for IID_IHostService. out is preset to its own
// address so the failed call is seen to write null.
TEST_F(HostSession, InterfaceIdentity) {
  hostabi::IHostService* host = host_.Interface();
  const hostabi::Guid other = {0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};  // IUnknown
  void* out = &out;
  EXPECT_EQ(host->vtbl->QueryInterface(host, &hostabi::IID_IHostService, &out), 0);
  EXPECT_EQ(out, host);
  EXPECT_NE(host->vtbl->QueryInterface(host, &other, &out), 0);
  EXPECT_EQ(out, nullptr);

  // The handle comes as 32 bits and is widened to HWND; the window is top-level and hidden.
  uint32_t window = 0;
  ASSERT_EQ(host->vtbl->GetMainWindow(host, &window), 0);
  HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetParent(hwnd), nullptr);
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(HostSession, ScriptProblemsAreErrorLinesWithTheirLineNumber) {
  Lines lines =
      Run("# comment\n"
          "host-redy\n"
          "file-check name=a.rar size=12x crc=1234ABCD\n"
          "file-check name=a.rar crc=1234ABCD colour=red\n"
          "filter subject=\"open\n"
          "unload nothing.dll\n"
          "load \"C:\\no\\such.dll\"\n"
          "rule index=3\n"
          "echo still here\n");
  Lines errors;
  for (const auto& line : lines)
    if (line.rfind("error:", 0) == 0) errors.push_back(line);
  const char* expected[] = {
      "error: line 2: unknown command \"host-redy\"",
      "error: line 3: \"12x\" is not a number",
      "error: line 4: unknown argument colour=",
      "error: line 5: missing closing quote",
      "error: line 6: unload nothing.dll: no such plug-in loaded",
      "error: line 7: load such.dll: cannot load the DLL",
      "error: line 8: no rule function with index 3",
  };
  // The count is asserted before indexing so errors[i] and expected[i] stay in range.
  ASSERT_EQ(errors.size(), std::size(expected));
  for (size_t i = 0; i < errors.size(); ++i)
    EXPECT_EQ(errors[i].rfind(expected[i], 0), 0u) << errors[i];
  EXPECT_EQ(lines.back(), "still here");
  EXPECT_EQ(session_.Errors(), 7);
}

}  // namespace
}  // namespace qorvhost
