#include "junkgate/configdialog.h"

namespace junkgate {

TFormConfigDialog::TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version)
    : TForm(parent, u8"典型SPAMフィルタ", 360, 190),
      PageControl1(this, {8, 8, 344, 140}),
      TabSheet1(PageControl1.AddPage(u8"設定")),
      TabSheet2(PageControl1.AddPage(u8"About")),
      GroupBox1(&TabSheet1, {8, 8, 320, 80}, u8"フィルタ対象の選択"),
      ChkDivideCountCheck(&GroupBox1, {12, 20, 296, 20},
                          u8"サブジェクトの無効な分割数 : [a/b] のとき a > b"),
      ChkDigitCheck(&GroupBox1, {12, 48, 296, 20}, u8"サブジェクトの末尾に4桁以上の数字"),
      About(&TabSheet2, version),
      BtnOK(this, {196, 156, 75, 25}, u8"OK"),
      BtnCancel(this, {277, 156, 75, 25}, u8"Cancel") {
  BtnOK.ModalResult = ui::TModalResult::OK;
  BtnCancel.ModalResult = ui::TModalResult::Cancel;
  SetDefaultButton(&BtnOK);
  SetCancelButton(&BtnCancel);
}

void TFormConfigDialog::SetSettings(const JunkgateSettings& s) {
  ChkDivideCountCheck.SetChecked(s.DivideCountCheck);
  ChkDigitCheck.SetChecked(s.DigitCheck);
}

JunkgateSettings TFormConfigDialog::Settings() const {
  return {ChkDivideCountCheck.Checked(), ChkDigitCheck.Checked()};
}

}  // namespace junkgate
