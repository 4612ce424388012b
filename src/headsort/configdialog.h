// headsort's settings dialog: the eight switches and the About tab.
#pragma once

#include "headsort/settings.h"
#include "plugin_frame/settingsdialog.h"

namespace headsort {

class TFormConfigDialog : public plugin_frame::TSettingsDialog {
 public:
  TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version);

  // The check boxes from the switches, and back.
  void SetSettings(const HeadsortSettings& s);
  HeadsortSettings Settings() const;

  ui::TGroupBox GroupBox1;
  // Top to bottom as the user reads them, which is not the order the keys are written.
  ui::TCheckBox ChkRemoveFileName;
  ui::TCheckBox ChkRemoveDivCount;
  ui::TCheckBox ChkRemoveFileSize;
  ui::TCheckBox ChkRemoveQuoter;
  ui::TCheckBox ChkRemoveyEnc;
  ui::TCheckBox ChkRemoveOf;
  ui::TCheckBox ChkRemoveParenthesis;
  ui::TCheckBox ChkRemoveNumberAtLast;
};

}  // namespace headsort
