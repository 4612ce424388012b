// A user at the keyboard, on a thread of its own: while the test host's main thread sits
// in a plug-in's modal dialog, the driver finds the dialog by its caption and works its
// controls through messages, as clicks and typing would.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

// Waits (up to 10 s) for a visible top-level window of this process with the caption
// (UTF-8); null when none came.
HWND WaitForDialog(const std::string& caption_utf8);
// Waits until the window is gone (or 10 s have passed).
void WaitUntilClosed(HWND window);
// The child window of the class with the text (UTF-8), searched through every level.
HWND FindControl(HWND dialog, const wchar_t* window_class, const std::string& text_utf8);
// The n-th EDIT of the dialog, counted from the top of the window, then from the left.
HWND NthEdit(HWND dialog, int n);
// A click on a button or check box, as the user makes it.
void ClickControl(HWND control);
void TypeText(HWND edit, const std::string& text_utf8);

// Runs the steps on a thread of its own and joins it when it goes out of scope. Made on
// the thread that will sit in the modal dialog: when the dialog it waits for never comes,
// WaitForDialog ends that thread's modal loop (WM_QUIT), so a test fails instead of
// hanging.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void()> steps);
  ~DialogDriver() { thread_.join(); }

 private:
  std::thread thread_;
};
