/*
 * Builds the pattern editor and runs it for one entry of the table. EditEntry hands the table's
 * Edit a callback that fills a fresh editor from the entry and shows it modally. Only when the
 * editor closes with OK does the callback write the fields back into the entry. While the editor
 * is open, each pattern change compiles the pattern to decide whether OK is enabled and the
 * invalid label is shown.
 */
#include "regsort/editpcre.h"

#include "regex/compiledregex.h"

namespace regsort {

TFormEditPCRE::TFormEditPCRE(HWND owner)
    : TForm(owner, u8"正規表現の編集", 408, 266),
      Panel1(this, {0, 0, 316, 266}),
      LbPattern(&Panel1, {8, 8, 160, 16}, u8"マッチパターン（正規表現）"),
      LbInvalid(&Panel1, {176, 8, 132, 16}, u8"無効な表現です"),
      EditPattern(&Panel1, {8, 26, 300, 22}),
      LbFormat(&Panel1, {8, 54, 300, 16}, u8"出力パターン ($1 ～ $9 はマッチ文字列に置換されます)"),
      EditFormat(&Panel1, {8, 72, 300, 22}),
      RgTarget(&Panel1, {8, 100, 300, 72}, u8"マッチ対象",
               {u8"グループ名", u8"グループエイリアス名", u8"サブジェクト", u8"投稿者名",
                u8"ファイル名"},
               2),
      GbTest(&Panel1, {8, 178, 300, 82}, u8"マッチングテスト"),
      LbTest(&GbTest, {10, 22, 80, 16}, u8"文字列"),
      EditTest(&GbTest, {96, 18, 130, 22}),
      BtnTest(&GbTest, {232, 18, 58, 22}, u8"テスト"),
      LbMatchResult(&GbTest, {10, 52, 80, 16}, u8"マッチング結果"),
      EditMatchResult(&GbTest, {96, 48, 194, 22}),
      BtnOK(this, {324, 8, 75, 25}, u8"OK"),
      BtnCancel(this, {324, 40, 75, 25}, u8"Cancel") {
  // The red warning stays hidden until a pattern fails to compile.
  LbInvalid.SetColor(RGB(255, 0, 0));
  LbInvalid.SetVisible(false);
  EditPattern.SetHint(u8"()で囲んだ部分にマッチすると、出力パターンの$1～$9に代入されます");
  EditFormat.SetHint(u8"$1 ～ $9を使って、出力結果を制御します");
  RgTarget.SetItemIndex(0);
  BtnTest.SetEnabled(false);
  EditMatchResult.SetReadOnly(true);
  BtnOK.ModalResult = ui::TModalResult::OK;
  BtnCancel.ModalResult = ui::TModalResult::Cancel;
  SetCancelButton(&BtnCancel);
  EditPattern.OnChange = [this] { EditPatternChange(); };
  EditTest.OnChange = [this] { EditTestChange(); };
  BtnTest.OnClick = [this] { BtnTestClick(); };
}

void TFormEditPCRE::SetEntry(const TPCREManager::EditedEntry& entry) {
  EditPattern.SetText(entry.Pattern);
  EditPatternChange();  // also for an empty pattern, which sends no change
  EditFormat.SetText(entry.Format);
  RgTarget.SetItemIndex(entry.Target);
  // Kept so that Entry can return this target when the radio group has no choice selected.
  target_ = entry.Target;
}

TPCREManager::EditedEntry TFormEditPCRE::Entry() const {
  // A target outside the five choices (from a hand-edited table) stays unless one is chosen.
  const int chosen = RgTarget.ItemIndex();
  return {EditPattern.Text(), EditFormat.Text(), chosen >= 0 ? chosen : target_};
}

void TFormEditPCRE::EditPatternChange() {
  // The compiled code is discarded; only whether it compiled is used here.
  const bool valid = regex::CompiledRegex::Compiles(EditPattern.Text());
  BtnOK.SetEnabled(valid);
  LbInvalid.SetVisible(!valid);
}

void TFormEditPCRE::EditTestChange() {
  BtnTest.SetEnabled(!EditTest.Text().empty());
}

void TFormEditPCRE::BtnTestClick() {
  BtnTest.SetEnabled(false);
  // A temporary entry built from the current, unsaved fields shows what this entry would output.
  // It gives an empty result when the pattern has no capturing group or the output pattern is
  // empty.
  const TPCRE entry(EditPattern.Text(), EditFormat.Text());
  EditMatchResult.SetText(entry.Apply(EditTest.Text()));
  BtnTest.SetEnabled(true);
}

bool EditEntry(HWND owner, TPCREManager& table, int32_t index) {
  // The editor lives only inside the callback, and the entry is overwritten only on OK. Whatever
  // table.Edit returns is passed on unchanged.
  return table.Edit(index, [&](TPCREManager::EditedEntry& entry) {
    TFormEditPCRE editor(owner);
    editor.SetEntry(entry);
    if (editor.ShowModal() != ui::TModalResult::OK) return false;
    entry = editor.Entry();
    return true;
  });
}

}  // namespace regsort
