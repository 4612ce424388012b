// volsort's settings dialog: the file type and its description, the re-filing switches and
// the About tab.
#pragma once

#include "plugin_common/plugincommon.h"
#include "plugin_frame/abouttab.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/pagecontrol.h"
#include "volsort/settings.h"

namespace volsort {

class TFormConfigDialog : public ui::TForm {
 public:
  TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version);

  // The controls from the settings, and back.
  void SetSettings(const VolsortSettings& s);
  VolsortSettings Settings() const;

  // OK only while there is a description to give the file type.
  void EditFileDescChange();

  ui::TPageControl PageControl1;
  ui::TTabSheet& TabSheet1;
  ui::TTabSheet& TabSheet2;
  ui::TCheckBox ChkEnableFileType;
  ui::TGroupBox GroupBox1;
  ui::TLabel Label1;
  ui::TEdit EditFileDesc;
  ui::TCheckBox ChkEnableFileMove;
  ui::TCheckBox ChkEnableShowLog;
  plugin_frame::TAboutTab About;
  ui::TButton BtnOK;
  ui::TButton BtnCancel;
};

}  // namespace volsort
