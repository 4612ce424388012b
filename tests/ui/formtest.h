// Forms under test: shown non-modally, driven by their handlers and by messages, then
// read back. Each form's picture goes to the build folder for review.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "plugin_common/plugincommon.h"
#include "screenshot.h"
#include "ui/form.h"

// Shows the form and lets it paint.
inline void ShowForm(ui::TForm& form) {
  form.Show();
  ui::TForm::ProcessMessages();
  UpdateWindow(form.Handle());
  ui::TForm::ProcessMessages();
}

// Shows the form and writes its picture as <name>.png beside the test program.
inline void Picture(ui::TForm& form, const std::string& name) {
  ShowForm(form);
  Sleep(50);  // the X server draws asynchronously
  ui::TForm::ProcessMessages();
  EXPECT_TRUE(SaveWindowPicture(form.Handle(), PicturePath(name))) << name;
}

// A key pressed in the focused control of the form, as the user would.
inline void PressKey(ui::TForm& form, HWND focus, WPARAM key) {
  SetForegroundWindow(form.Handle());
  SetFocus(focus);
  PostMessageW(focus, WM_KEYDOWN, key, 0);
  PostMessageW(focus, WM_KEYUP, key, 0xC0000000);
  ui::TForm::ProcessMessages();
}

inline plugin_common::TVersionInfo SampleVersion(const char* product) {
  plugin_common::TVersionInfo v;
  v.Text = {"1.0.0 Build 1 ", product, "", "Copyright (C) 2026 Qorv companion suite developers",
            ""};
  return v;
}
