/*
 * The headsort settings dialog: a group box on the first tab holding eight check boxes stacked by
 * Row. SetSettings copies each switch into its box, and Settings reads the boxes back into a fresh
 * HeadsortSettings. The two methods map the same eight fields one to one, so a new switch needs a
 * box, a line in each method and a row.
 */
#include "headsort/configdialog.h"

namespace headsort {
namespace {

constexpr int kRow = 22;  // check boxes stand one row apart

// For example, Row(7) spans 174 to 194, which fits inside the 196-high group box.
ui::Rect Row(int i) {
  return {12, 20 + i * kRow, 300, 20};
}

}  // namespace

// The base dialog receives the title, the size, the version information and the prefix shown
// before the version.
TFormConfigDialog::TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version)
    : TSettingsDialog(parent, u8"「サブジェクト」保存ルールの設定", 360, 290, version, "Version "),
      GroupBox1(&TabSheet1, {8, 8, 320, 196}, u8"サブジェクトから除去する項目"),
      ChkRemoveFileName(&GroupBox1, Row(0), u8"ファイル名"),
      ChkRemoveDivCount(&GroupBox1, Row(1), u8"分割情報  (x/y) または [x/y]"),
      ChkRemoveFileSize(&GroupBox1, Row(2), u8"ファイルサイズ  (xxxxxx Bytes)"),
      ChkRemoveQuoter(&GroupBox1, Row(3), u8"クォーテーション記号   \"\" または ''"),
      ChkRemoveyEnc(&GroupBox1, Row(4), u8"「yEnc」"),
      ChkRemoveOf(&GroupBox1, Row(5), u8"セット番号    (xx of xx)"),
      ChkRemoveParenthesis(&GroupBox1, Row(6), u8"カッコつきの数字   [xxxx] または (xxxx)"),
      ChkRemoveNumberAtLast(&GroupBox1, Row(7), u8"末尾の数字") {}

void TFormConfigDialog::SetSettings(const HeadsortSettings& s) {
  ChkRemoveFileName.SetChecked(s.RemoveFileName);
  ChkRemoveDivCount.SetChecked(s.RemoveDivCount);
  ChkRemoveFileSize.SetChecked(s.RemoveFileSize);
  ChkRemoveQuoter.SetChecked(s.RemoveQuoter);
  ChkRemoveyEnc.SetChecked(s.RemoveyEnc);
  ChkRemoveOf.SetChecked(s.RemoveOf);
  ChkRemoveParenthesis.SetChecked(s.RemoveParenthesis);
  ChkRemoveNumberAtLast.SetChecked(s.RemoveNumberAtLast);
}

// The result starts from a default HeadsortSettings, and each of the eight switches is then
// overwritten from its box.
HeadsortSettings TFormConfigDialog::Settings() const {
  HeadsortSettings s;
  s.RemoveFileName = ChkRemoveFileName.Checked();
  s.RemoveDivCount = ChkRemoveDivCount.Checked();
  s.RemoveFileSize = ChkRemoveFileSize.Checked();
  s.RemoveQuoter = ChkRemoveQuoter.Checked();
  s.RemoveyEnc = ChkRemoveyEnc.Checked();
  s.RemoveOf = ChkRemoveOf.Checked();
  s.RemoveParenthesis = ChkRemoveParenthesis.Checked();
  s.RemoveNumberAtLast = ChkRemoveNumberAtLast.Checked();
  return s;
}

}  // namespace headsort
