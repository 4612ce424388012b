/*
 * Drives a modal dialog from a second thread through Win32 calls. Windows are found by caption,
 * and controls by class and text or by their position on screen. Clicks and text go in as sent
 * messages, which the dialog's own thread processes. UTF-8 strings are converted through code page
 * 932 to UTF-16 before they are compared or set. Each wait polls every 50 ms up to 200 times,
 * about 10 s.
 */
#include "dialogdriver.h"

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  const std::u16string u = platform::Cp932ToUtf16(platform::Utf8ToCp932(utf8));
  return std::wstring(u.begin(), u.end());
}

// Returning TRUE keeps the enumeration going; EnumChildWindows passes every descendant, not only
// direct children.
BOOL CALLBACK Collect(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> all;
  EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool IsClass(HWND window, const wchar_t* window_class) {
  wchar_t name[64];
  GetClassNameW(window, name, 64);
  // lstrcmpiW ignores case, so L"EDIT" matches the class name "Edit".
  return lstrcmpiW(name, window_class) == 0;
}

// The thread the driver works for, which shows the dialogs.
thread_local DWORD t_dialog_thread = 0;

}  // namespace

// owner is captured on the constructing thread; the thread_local is set inside the new thread, so
// WaitForDialog called from steps knows which thread to end.
DialogDriver::DialogDriver(std::function<void()> steps)
    : thread_([steps = std::move(steps), owner = GetCurrentThreadId()] {
        t_dialog_thread = owner;
        steps();
      }) {}

HWND WaitForDialog(const std::string& caption_utf8) {
  const std::wstring caption = Wide(caption_utf8);
  for (int i = 0; i < 200; ++i) {
    HWND w = FindWindowW(nullptr, caption.c_str());
    if (w && IsWindowVisible(w)) return w;
    Sleep(50);
  }
  // This is nonzero only on a driver thread. WM_QUIT ends that thread's modal loop so the test
  // fails instead of waiting forever.
  if (t_dialog_thread) PostThreadMessageW(t_dialog_thread, WM_QUIT, 0, 0);
  return nullptr;
}

void WaitUntilClosed(HWND window) {
  for (int i = 0; i < 200 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(50);
}

HWND FindControl(HWND dialog, const wchar_t* window_class, const std::string& text_utf8) {
  const std::wstring text = Wide(text_utf8);
  for (HWND child : Descendants(dialog)) {
    wchar_t buffer[256];
    GetWindowTextW(child, buffer, 256);
    // Text must match exactly, with case counted; the buffer keeps at most 255 characters.
    if (IsClass(child, window_class) && text == buffer) return child;
  }
  return nullptr;
}

HWND NthEdit(HWND dialog, int n) {
  std::vector<std::pair<POINT, HWND>> edits;
  for (HWND child : Descendants(dialog)) {
    if (!IsClass(child, L"EDIT")) continue;
    RECT r;
    GetWindowRect(child, &r);
    edits.push_back({{r.left, r.top}, child});
  }
  std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) {
    // Example: edits at (10,50), (200,20) and (10,20) sort as (10,20), (200,20), (10,50).
    return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
  });
  // An n outside the range gives null.
  return n >= 0 && n < static_cast<int>(edits.size()) ? edits[n].second : nullptr;
}

void ClickControl(HWND control) {
  // SendMessageW returns only after the dialog's thread has handled the click.
  SendMessageW(control, BM_CLICK, 0, 0);
}

void TypeText(HWND edit, const std::string& text_utf8) {
  // The temporary wide string lives until the end of this statement, and the send is synchronous,
  // so the pointer stays valid for the whole call.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text_utf8).c_str()));
}
