// The host's plug-in interface: event codes, the IHostService slot table and the records
// the host passes to handlers. 32-bit x86 only: records hold 32-bit pointers and every
// call uses __stdcall.
//
// Ownership: every pointer the host passes (records, texts, buffers) belongs to the host
// and is valid only during the call. Text is code page 932, zero-terminated unless a
// capacity is given; text written into a host buffer goes through CopyToHostBuffer.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 4, "the host ABI is 32-bit x86 only");

#define QORV_STDCALL __stdcall

namespace plugin_common::hostabi {

// A handler: a1 unused by plug-ins, a2 the registration index, a3-a5 the event's data.
using Handler = int32_t(QORV_STDCALL*)(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);

enum Event : int32_t {
  kDownloadStart = 1,        // -> 1
  kDownloadEnd = 2,          // -> 1
  kHostReady = 4,            // -> 1
  kExpire = 5,               // -> 1
  kFileTypeQuery = 256,      // a3 file name, a4 buffer, a5 capacity -> 1 = written
  kFileCheck = 259,          // a3 FileRecord* -> 0 = duplicate
  kFileSaved = 512,          // a3 FileRecord*, a4 saved path
  kFilterCall = 769,         // a3 FilterArticle* -> 1 = filter it
  kSettingsFolder = 1025,    // a3 folder path -> 1
  kSaveRuleRegister = 1280,  // a3 RuleDescriptor* -> 1 = done
  kStatusMonitor = 1282,     // a3 parent window, a4 buffer, a5 capacity -> 1 = created
  kFilterRegister = 1283,    // a3 FilterDescriptor* -> 1 = done
  kStatusRefresh = 4096,     // -> 1
};

enum QueryCode : int32_t {
  kQuerySaveRuleFolder = 0x8100,  // text: file name -> save-rule folder
  kQueryGroupAlias = 0x8101,      // text: group -> alias
};

// {8564AF17-FD7B-46EF-AC5C-16188F96CB57}
struct Guid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
inline constexpr Guid IID_IHostService = {
    0x8564AF17, 0xFD7B, 0x46EF, {0xAC, 0x5C, 0x16, 0x18, 0x8F, 0x96, 0xCB, 0x57}};

inline bool SameGuid(const Guid& a, const Guid& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

struct IHostService;

// The slot table of IHostService, a COM-style object: its first member points here.
// Every slot takes the interface pointer first and returns 0 for success.
struct IHostServiceVtbl {
  // 0: out <- the object's interface for *iid.
  int32_t(QORV_STDCALL* QueryInterface)(IHostService* self, const Guid* iid, void** out);
  // 1: never called by the plug-ins.
  uint32_t(QORV_STDCALL* AddRef)(IHostService* self);
  // 2: the plug-in's last call, at unload.
  uint32_t(QORV_STDCALL* Release)(IHostService* self);
  // 3: out <- the host's main window (an HWND), parent of settings dialogs.
  int32_t(QORV_STDCALL* GetMainWindow)(IHostService* self, uint32_t* out_hwnd);
  // 4: entry is a SettingsEntry; last argument 18.
  int32_t(QORV_STDCALL* RegisterSettingsEntry)(IHostService* self, int32_t plugin, int32_t zero,
                                               const void* entry, int32_t kind);
  // 5
  int32_t(QORV_STDCALL* UnregisterSettingsEntry)(IHostService* self, int32_t plugin, int32_t zero);
  // 6: never called by the plug-ins.
  int32_t(QORV_STDCALL* Reserved6)(IHostService* self);
  // 7: one log line; the host copies the text.
  int32_t(QORV_STDCALL* WriteLog)(IHostService* self, const char* text, int32_t zero);
  // 8: flag 0/1 is the host's.
  int32_t(QORV_STDCALL* RegisterHandler)(IHostService* self, int32_t plugin, int32_t event,
                                         Handler handler, int32_t index, int32_t flag);
  // 9
  int32_t(QORV_STDCALL* UnregisterHandler)(IHostService* self, int32_t plugin, int32_t event,
                                           Handler handler, int32_t index);
  // 10: the answer goes into out (capacity bytes); 0 = answered.
  int32_t(QORV_STDCALL* Query)(IHostService* self, int32_t code, const char* text, char* out,
                               int32_t capacity);
};

struct IHostService {
  const IHostServiceVtbl* vtbl;
};

// Settings entry, passed to RegisterSettingsEntry; the host keeps the pointer, so the
// record and its texts must live until UnregisterSettingsEntry.
struct SettingsEntry {
  int32_t Size;  // 20
  const char* Name;
  const char* Description;
  int32_t Reserved;  // 0
  Handler Callback;  // a2 = 1 asks for the filter page; returns 0
};

// File record of events 259 and 512.
struct FileRecord {
  int32_t Value;           // +0x00
  uint8_t Unknown1[0x20];  // +0x04
  const char* FileName;    // +0x24
  uint8_t Unknown2[0x08];  // +0x28
  int64_t Size;            // +0x30 (4-byte aligned in the host's layout)
  uint8_t Unknown3[0x04];  // +0x38
  uint32_t CRC;            // +0x3C
};

// Article passed to the filter function (event 769).
struct FilterArticle {
  int32_t Size;  // +0x00, at least 40
  uint8_t Unknown1[0x0C];
  const char* Subject;     // +0x10
  uint8_t Unknown2[0x14];  // up to the minimum size of 40
};

// Article passed to a save-rule function.
struct RuleArticle {
  int32_t Unknown0;     // +0x00
  const char* Subject;  // +0x04
  const char* Poster;   // +0x08
  uint8_t Unknown1[0x14];
  const char* Group;     // +0x20
  const char* FileName;  // +0x24
};

// Save-rule descriptor of event 1280.
struct RuleDescriptor {
  int32_t Unknown0;  // +0
  char* NameBuffer;  // +4
  int32_t Capacity;  // +8
  int32_t Zero;      // +12, set to 0
  Handler Rule;      // +16: a3 RuleArticle*, a4 buffer, a5 capacity; 1 = text written
};

// Filter descriptor of event 1283.
struct FilterDescriptor {
  int32_t Size;      // +0, at least 32
  char* NameBuffer;  // +4
  int32_t Capacity;  // +8
  int32_t Kind;      // +12, set to 769
  int32_t Field16;   // +16, set to 0
  Handler Filter;    // +20
  int32_t Flag;      // +24
  Handler Settings;  // +28
};

}  // namespace plugin_common::hostabi

static_assert(offsetof(plugin_common::hostabi::SettingsEntry, Callback) == 16 &&
              sizeof(plugin_common::hostabi::SettingsEntry) == 20);
static_assert(offsetof(plugin_common::hostabi::FileRecord, FileName) == 0x24);
static_assert(offsetof(plugin_common::hostabi::FileRecord, Size) == 0x30);
static_assert(offsetof(plugin_common::hostabi::FileRecord, CRC) == 0x3C);
static_assert(offsetof(plugin_common::hostabi::FilterArticle, Subject) == 0x10 &&
              sizeof(plugin_common::hostabi::FilterArticle) == 40);
static_assert(offsetof(plugin_common::hostabi::RuleArticle, Subject) == 4);
static_assert(offsetof(plugin_common::hostabi::RuleArticle, Poster) == 8);
static_assert(offsetof(plugin_common::hostabi::RuleArticle, Group) == 0x20);
static_assert(offsetof(plugin_common::hostabi::RuleArticle, FileName) == 0x24);
static_assert(offsetof(plugin_common::hostabi::RuleDescriptor, Capacity) == 8);
static_assert(offsetof(plugin_common::hostabi::RuleDescriptor, Rule) == 16);
static_assert(offsetof(plugin_common::hostabi::FilterDescriptor, Kind) == 12);
static_assert(offsetof(plugin_common::hostabi::FilterDescriptor, Filter) == 20);
static_assert(offsetof(plugin_common::hostabi::FilterDescriptor, Settings) == 28 &&
              sizeof(plugin_common::hostabi::FilterDescriptor) == 32);
static_assert(sizeof(plugin_common::hostabi::IHostServiceVtbl) == 11 * 4);
