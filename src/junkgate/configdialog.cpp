/*
 * Builds junkgate's dialog as a group box on the first tab holding the two check boxes, and copies
 * the two switches into those boxes and back out.
 */
#include "junkgate/configdialog.h"

namespace junkgate {

TFormConfigDialog::TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version)
    : TSettingsDialog(parent, u8"典型SPAMフィルタ", 360, 190, version),
      GroupBox1(&TabSheet1, {8, 8, 320, 80}, u8"フィルタ対象の選択"),
      ChkDivideCountCheck(&GroupBox1, {12, 20, 296, 20},
                          u8"サブジェクトの無効な分割数 : [a/b] のとき a > b"),
      ChkDigitCheck(&GroupBox1, {12, 48, 296, 20}, u8"サブジェクトの末尾に4桁以上の数字") {}

void TFormConfigDialog::SetSettings(const JunkgateSettings& s) {
  ChkDivideCountCheck.SetChecked(s.DivideCountCheck);
  ChkDigitCheck.SetChecked(s.DigitCheck);
}

JunkgateSettings TFormConfigDialog::Settings() const {
  // The values go in the order of JunkgateSettings' members, so this list must follow that order.
  return {ChkDivideCountCheck.Checked(), ChkDigitCheck.Checked()};
}

}  // namespace junkgate
