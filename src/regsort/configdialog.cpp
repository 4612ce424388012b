/*
 * Builds the settings dialog over a copy of the table that the caller owns, and keeps its buttons
 * in step with the list's selection. The list is owner-data: Reload sets its row count from the
 * table, and Refresh makes it ask PCREListViewData for each row again, so every change to the
 * table must be followed by one of them. The Add, Edit, Delete, Up and Down buttons change the
 * table directly, and the pattern editor is reached through EditEntry. The test tab runs the
 * table's Match on the texts typed in, using the policy currently chosen.
 */
#include "regsort/configdialog.h"

#include "regsort/editpcre.h"

namespace regsort {
namespace {

// The test tab's rows: a label and its field.
ui::Rect LabelAt(int row) {
  // Rows are 28 pixels apart, and each label sits 4 pixels below its field's top. For row 2 the
  // label is at y 72 and the field at y 68. Row 5 is left free for the Test button at y 152, so
  // the result uses row 6.
  return {16, 16 + row * 28, 90, 16};
}
ui::Rect FieldAt(int row) {
  return {110, 12 + row * 28, 330, 22};
}

}  // namespace

// Members are built in the header's declaration order. PageControl1 therefore exists before
// AddPage binds the tab references, and each tab and group box exists before the controls placed
// on it.
TFormConfigDialog::TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version,
                                     TPCREManager& table, AliasQuery alias)
    : TForm(parent, u8"「PCRE」保存ルールの設定", 476, 278),
      PageControl1(this, {4, 4, 468, 236}),
      TabSheet1(PageControl1.AddPage(u8"設定")),
      TabTest(PageControl1.AddPage(u8"テスト")),
      TabAbout(PageControl1.AddPage(u8"About")),
      PCREListView(&TabSheet1, {4, 4, 384, 130},
                   {{u8"マッチング対象", 120}, {u8"正規表現パターン", 130}, {u8"出力文字列", 130}}),
      BtnAdd(&TabSheet1, {394, 4, 60, 24}, u8"追加"),
      BtnEdit(&TabSheet1, {394, 30, 60, 24}, u8"編集"),
      BtnDelete(&TabSheet1, {394, 56, 60, 24}, u8"削除"),
      BtnUp(&TabSheet1, {394, 84, 60, 24}, u8"上へ"),
      BtnDown(&TabSheet1, {394, 110, 60, 24}, u8"下へ"),
      RgMatchPolicy(&TabSheet1, {4, 138, 220, 64}, u8"マッチ結果の処理",
                    {u8"最初にマッチしたら終了", u8"すべてのマッチ結果を連結"}),
      GbNoMatch(&TabSheet1, {230, 138, 224, 64}, u8"マッチしなかった場合の文字列"),
      EditPCRENoMatch(&GbNoMatch, {10, 26, 204, 22}),
      LbGroupName(&TabTest, LabelAt(0), u8"グループ名"),
      LbGroupAlias(&TabTest, LabelAt(1), u8"エイリアス名"),
      LbSubject(&TabTest, LabelAt(2), u8"Subject"),
      LbFrom(&TabTest, LabelAt(3), u8"From"),
      LbFileName(&TabTest, LabelAt(4), u8"ファイル名"),
      LbResult(&TabTest, LabelAt(6), u8"マッチ結果"),
      EditGroupName(&TabTest, FieldAt(0)),
      EditGroupAlias(&TabTest, FieldAt(1)),
      EditSubject(&TabTest, FieldAt(2)),
      EditFrom(&TabTest, FieldAt(3)),
      EditFileName(&TabTest, FieldAt(4)),
      BtnTest(&TabTest, {110, 152, 75, 24}, u8"テスト"),
      EditResult(&TabTest, FieldAt(6)),
      About(&TabAbout, version),
      BtnOK(this, {397, 248, 75, 25}, u8"OK"),
      table_(table),
      alias_(std::move(alias)) {
  // This is the default editor, shown modally over this dialog; since it is a public member, it
  // can be replaced after construction.
  EditEntry = [this](int32_t index) { return regsort::EditEntry(Handle(), table_, index); };
  // Buttons that act on a selection start disabled; only PCREListViewSelectItem turns them on.
  BtnEdit.SetEnabled(false);
  BtnDelete.SetEnabled(false);
  BtnUp.SetEnabled(false);
  BtnDown.SetEnabled(false);
  EditGroupAlias.SetReadOnly(true);
  EditResult.SetReadOnly(true);
  // OK is both the default and the cancel button: Enter and Esc confirm; only the close
  // box cancels.
  BtnOK.ModalResult = ui::TModalResult::OK;
  SetDefaultButton(&BtnOK);
  SetCancelButton(&BtnOK);

  PCREListView.OnData = [this](int row) { return PCREListViewData(row); };
  PCREListView.OnSelectItem = [this](int row, bool selected) {
    PCREListViewSelectItem(row, selected);
  };
  BtnAdd.OnClick = [this] { BtnAddClick(); };
  BtnEdit.OnClick = [this] { BtnEditClick(); };
  BtnDelete.OnClick = [this] { BtnDeleteClick(); };
  BtnUp.OnClick = [this] { BtnUpClick(); };
  BtnDown.OnClick = [this] { BtnDownClick(); };
  BtnTest.OnClick = [this] { BtnTestClick(); };
  EditPCRENoMatch.OnChange = [this] { EditPCRENoMatchChange(); };
  Reload();
}

void TFormConfigDialog::SetSettings(const RegsortSettings& s) {
  // Any stored policy other than 0 shows as the second choice, and Settings maps it back to 1. A
  // stored 2, for example, is saved again as 1.
  RgMatchPolicy.SetItemIndex(s.Policy == 0 ? 0 : 1);
  EditPCRENoMatch.SetText(s.PCRENoMatch);
  // Called directly so that OK follows the loaded text whether or not SetText raises OnChange.
  EditPCRENoMatchChange();
}

RegsortSettings TFormConfigDialog::Settings() const {
  return {RgMatchPolicy.ItemIndex() == 1 ? 1 : 0, EditPCRENoMatch.Text()};
}

void TFormConfigDialog::Reload() {
  PCREListView.SetItemCount(table_.Count());
  PCREListView.Refresh();
}

std::vector<std::string> TFormConfigDialog::PCREListViewData(int row) const {
  // A row outside the table yields empty cells instead of reaching the table.
  if (row < 0 || row >= table_.Count()) return {};
  const auto cells = table_.FillListItem(row);
  return {cells.begin(), cells.end()};
}

void TFormConfigDialog::PCREListViewSelectItem(int row, bool selected) {
  // Up needs a row above and Down a row below. With 3 rows and row 2 selected, Up is enabled and
  // Down is not.
  const bool any = selected && row >= 0;
  BtnUp.SetEnabled(any && row > 0);
  BtnDown.SetEnabled(any && row < table_.Count() - 1);
  BtnEdit.SetEnabled(any);
  BtnDelete.SetEnabled(any);
}

void TFormConfigDialog::BtnAddClick() {
  // A blank entry is appended and then edited. If the editor is cancelled, the entry is deleted,
  // so an aborted add leaves the table as it was.
  const int32_t index = table_.Add("", "", 0);
  if (!EditEntry(index)) table_.Delete(index);
  Reload();
}

void TFormConfigDialog::BtnEditClick() {
  // The row count is unchanged, so redrawing is enough. The button is only enabled while a row is
  // selected.
  EditEntry(PCREListView.Selected());
  PCREListView.Refresh();
}

void TFormConfigDialog::BtnDeleteClick() {
  const int row = PCREListView.Selected();
  if (row < 0) return;
  table_.Delete(row);
  // The list forgets its selection when rows go; the buttons follow it.
  PCREListView.SetSelected(-1);
  PCREListViewSelectItem(-1, false);
  Reload();
}

void TFormConfigDialog::BtnUpClick() {
  const int row = PCREListView.Selected();
  // Selecting the moved row keeps repeated clicks moving the same entry.
  if (row <= 0) return;
  table_.Exchange(row, row - 1);
  PCREListView.Refresh();
  PCREListView.SetSelected(row - 1);
}

void TFormConfigDialog::BtnDownClick() {
  const int row = PCREListView.Selected();
  // Row Count-1 has nothing below it, so it stays where it is.
  if (row < 0 || row >= table_.Count() - 1) return;
  table_.Exchange(row, row + 1);
  PCREListView.Refresh();
  PCREListView.SetSelected(row + 1);
}

void TFormConfigDialog::BtnTestClick() {
  TMatchTarget target;
  target.GroupName = EditGroupName.Text();
  // The alias starts as the group name and is replaced only by a non-empty answer from the host's
  // query.
  target.GroupAlias = target.GroupName;
  target.Subject = EditSubject.Text();
  target.From = EditFrom.Text();
  target.FileName = EditFileName.Text();
  if (alias_) {
    const std::string alias = alias_(target.GroupName);
    if (!alias.empty()) target.GroupAlias = alias;
  }
  EditGroupAlias.SetText(target.GroupAlias);
  // The policy chosen now, not the saved one; the result is neither trimmed nor replaced
  // by the no-match text.
  const std::string result = table_.Match(target, RgMatchPolicy.ItemIndex() == 1 ? 1 : 0);
  // An empty result shows as No Match, whether no entry matched or the matches expanded to
  // nothing.
  if (result.empty())
    EditResult.SetText(u8"No Match");
  else
    EditResult.SetText(result);
}

void TFormConfigDialog::EditPCRENoMatchChange() {
  // While the no-match text is empty, OK is disabled, so the dialog cannot be confirmed with an
  // empty text.
  BtnOK.SetEnabled(!EditPCRENoMatch.Text().empty());
}

}  // namespace regsort
