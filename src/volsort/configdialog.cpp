/*
 * Places volsort's settings controls on TabSheet1 of the shared settings dialog and moves the
 * About tab's labels to fit its height. It also copies values between the controls and
 * VolsortSettings. Loading settings and every edit of the description both recompute whether OK is
 * enabled.
 */
#include "volsort/configdialog.h"

namespace volsort {

TFormConfigDialog::TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version)
    : TSettingsDialog(parent, u8"PARファイル分類支援の設定", 354, 146, version),
      ChkEnableFileType(&TabSheet1, {8, 3, 320, 16}, u8"ファイル種別を指定する(保存ルール用)"),
      GroupBox1(&TabSheet1, {8, 20, 322, 31}, u8""),
      Label1(&GroupBox1, {10, 11, 44, 14}, u8"種別名"),
      EditFileDesc(&GroupBox1, {58, 7, 256, 20}),
      ChkEnableFileMove(&TabSheet1, {8, 53, 320, 16}, u8"格納されたファイル名で再分類"),
      ChkEnableShowLog(&TabSheet1, {24, 70, 304, 16}, u8"再分類時にメッセージを表示") {
  // The dialog is too low for the About tab's usual rows.
  About.LbProductName.SetBounds({16, 6, 320, 18});
  About.LbForHost.SetBounds({16, 26, 320, 16});
  About.LbVersion.SetBounds({16, 46, 320, 16});
  About.LbCopyright.SetBounds({16, 64, 320, 16});
  // The copyright's place shows what the plug-in reads.
  About.LbCopyright.SetText(u8"PAR 1.0 / PAR 2.0 対応");
  EditFileDesc.OnChange = [this] { EditFileDescChange(); };
}

void TFormConfigDialog::SetSettings(const VolsortSettings& s) {
  ChkEnableFileType.SetChecked(s.EnableFileType);
  EditFileDesc.SetText(s.FileDesc);
  ChkEnableFileMove.SetChecked(s.EnableFileMove);
  ChkEnableShowLog.SetChecked(s.EnableShowLog);
  // Recomputes OK from the loaded description, so an empty one starts with OK disabled.
  EditFileDescChange();
}

VolsortSettings TFormConfigDialog::Settings() const {
  VolsortSettings s;
  s.EnableFileType = ChkEnableFileType.Checked();
  s.FileDesc = EditFileDesc.Text();
  s.EnableFileMove = ChkEnableFileMove.Checked();
  s.EnableShowLog = ChkEnableShowLog.Checked();
  return s;
}

void TFormConfigDialog::EditFileDescChange() {
  // An empty description disables OK whatever the check boxes hold.
  BtnOK.SetEnabled(!EditFileDesc.Text().empty());
}

}  // namespace volsort
