// volsort's settings dialog: the file type and its description, the re-filing switches and
// the About tab.
#pragma once

#include "plugin_frame/settingsdialog.h"
#include "volsort/settings.h"

namespace volsort {

class TFormConfigDialog : public plugin_frame::TSettingsDialog {
 public:
  TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version);

  // The controls from the settings, and back.
  void SetSettings(const VolsortSettings& s);
  VolsortSettings Settings() const;

  // OK only while there is a description to give the file type.
  void EditFileDescChange();

  ui::TCheckBox ChkEnableFileType;
  ui::TGroupBox GroupBox1;
  ui::TLabel Label1;
  ui::TEdit EditFileDesc;
  ui::TCheckBox ChkEnableFileMove;
  ui::TCheckBox ChkEnableShowLog;
};

}  // namespace volsort
