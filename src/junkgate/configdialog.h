// junkgate's settings dialog: the two switches and the About tab.
#pragma once

#include "junkgate/spamcheck.h"
#include "plugin_common/plugincommon.h"
#include "plugin_frame/abouttab.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/pagecontrol.h"

namespace junkgate {

class TFormConfigDialog : public ui::TForm {
 public:
  TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version);

  // The check boxes from the switches, and back.
  void SetSettings(const JunkgateSettings& s);
  JunkgateSettings Settings() const;

  ui::TPageControl PageControl1;
  ui::TTabSheet& TabSheet1;
  ui::TTabSheet& TabSheet2;
  ui::TGroupBox GroupBox1;
  ui::TCheckBox ChkDivideCountCheck;
  ui::TCheckBox ChkDigitCheck;
  plugin_frame::TAboutTab About;
  ui::TButton BtnOK;
  ui::TButton BtnCancel;
};

}  // namespace junkgate
