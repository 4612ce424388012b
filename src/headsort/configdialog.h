// headsort's settings dialog: the eight switches and the About tab.
#pragma once

#include "headsort/settings.h"
#include "plugin_common/plugincommon.h"
#include "plugin_frame/abouttab.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/pagecontrol.h"

namespace headsort {

class TFormConfigDialog : public ui::TForm {
 public:
  TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version);

  // The check boxes from the switches, and back.
  void SetSettings(const HeadsortSettings& s);
  HeadsortSettings Settings() const;

  ui::TPageControl PageControl1;
  ui::TTabSheet& TabSheet1;
  ui::TTabSheet& TabSheet2;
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
  plugin_frame::TAboutTab About;
  ui::TButton BtnOK;
  ui::TButton BtnCancel;
};

}  // namespace headsort
