// What the plug-ins' settings dialogs share: a fixed dialog with the pages "設定" and
// "About" and the buttons OK (default, Enter) and Cancel (Esc) under them; and the run of
// such a dialog from a settings callback.
#pragma once

#include <windows.h>

#include "plugin_common/plugincommon.h"
#include "plugin_frame/abouttab.h"
#include "plugin_frame/plugin.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/pagecontrol.h"

namespace plugin_frame {

class TSettingsDialog : public ui::TForm {
 public:
  // The pages fill the client area above the buttons.
  TSettingsDialog(HWND parent, std::u8string_view caption, int client_width, int client_height,
                  const plugin_common::TVersionInfo& version,
                  std::string_view version_prefix = "v");

  ui::TPageControl PageControl1;
  ui::TTabSheet& TabSheet1;  // "設定"
  ui::TTabSheet& TabSheet2;  // "About"
  TAboutTab About;
  ui::TButton BtnOK;
  ui::TButton BtnCancel;
};

// A settings callback's work: the dialog, modal over the host's main window, shows the
// current settings; OK hands its settings to confirm (which saves and publishes them) and
// logs ".ini File save fail." when that fails; Cancel changes nothing. Nothing happens
// when the host gives no main window.
template <class Dialog, class Settings, class Confirm>
void RunSettingsDialog(const Settings& current, Confirm&& confirm) {
  auto* parent = static_cast<HWND>(Host().MainWindow());
  if (parent == nullptr) return;
  Dialog dialog(parent, Module().Version);
  dialog.SetSettings(current);
  if (dialog.ShowModal() == ui::TModalResult::OK && !confirm(dialog.Settings()))
    Host().WriteLog(".ini File save fail.");
}

}  // namespace plugin_frame
