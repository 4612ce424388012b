// junkgate's settings dialog: the two switches and the About tab.
#pragma once

#include "junkgate/spamcheck.h"
#include "plugin_frame/settingsdialog.h"

namespace junkgate {

class TFormConfigDialog : public plugin_frame::TSettingsDialog {
 public:
  TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version);

  // The check boxes from the switches, and back.
  void SetSettings(const JunkgateSettings& s);
  JunkgateSettings Settings() const;

  ui::TGroupBox GroupBox1;
  ui::TCheckBox ChkDivideCountCheck;
  ui::TCheckBox ChkDigitCheck;
};

}  // namespace junkgate
