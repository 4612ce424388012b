/*
 * Tests the regsort settings dialog, whose list rows and button states follow a TPCREManager
 * table, along with its test tab and the single-entry editor. The fixture builds the dialog on the
 * table with an alias lookup and shows it before each test. Adding goes through the EditEntry
 * hook, so each test swaps in its own editor behaviour. The helper reads the enabled state of the
 * four row buttons after a selection.
 */
#include <memory>

#include "formtest.h"
#include "platform/text.h"
#include "regsort/configdialog.h"
#include "regsort/editpcre.h"

using namespace regsort;

namespace {

class RegsortDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = std::make_unique<TFormConfigDialog>(
        nullptr, SampleVersion("regsort"), table,
        [](const std::string& group) { return group == "alt.pics" ? "pics" : ""; });
    // The no-match text is given a non-empty value at the start.
    dialog->SetSettings({0, "PCRENoMatch"});
    ShowForm(*dialog);
  }
  // Buttons in the order 編集, 削除, 上へ, 下へ.
  std::vector<bool> Enabled() const {
    return {dialog->BtnEdit.Enabled(), dialog->BtnDelete.Enabled(), dialog->BtnUp.Enabled(),
            dialog->BtnDown.Enabled()};
  }
  void Select(int row) {
    // Messages are pumped after selecting, so the selection notice reaches the dialog and the
    // buttons are updated before they are read.
    dialog->PCREListView.SetSelected(row);
    ui::TForm::ProcessMessages();
  }

  // The table is declared before the dialog, so the dialog is destroyed first.
  TPCREManager table;
  std::unique_ptr<TFormConfigDialog> dialog;
};

TEST_F(RegsortDialog, AddingShowsTheEntryAndCancellingRemovesIt) {
  EXPECT_TRUE(dialog->BtnAdd.Enabled());
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
  dialog->EditEntry = [&](int32_t index) {
    return table.Edit(index, [](TPCREManager::EditedEntry& e) {
      // The entry targets the subject, which column 0 shows as サブジェクト.
      e = {"(.+)", "$1", TMatchTarget::kSubject};
      return true;
    });
  };
  dialog->BtnAdd.Click();
  ASSERT_EQ(dialog->PCREListView.ItemCount(), 1);
  EXPECT_EQ(dialog->PCREListView.CellText(0, 0), platform::Utf8ToCp932(u8"サブジェクト"));
  EXPECT_EQ(dialog->PCREListView.CellText(0, 1), "(.+)");
  EXPECT_EQ(dialog->PCREListView.CellText(0, 2), "$1");
  Picture(*dialog, "regsort_config");

  // An editor that refuses leaves the table and the list at one row, so a cancelled add leaves no
  // row behind.
  dialog->EditEntry = [](int32_t) { return false; };
  dialog->BtnAdd.Click();
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(dialog->PCREListView.ItemCount(), 1);
}

TEST_F(RegsortDialog, ButtonsFollowTheSelectionAndMovesKeepIt) {
  Select(-1);
  table.Add("(a)", "$1", 0);
  dialog->BtnAdd.OnClick = nullptr;  // rows come from the table directly here
  dialog->EditEntry = [](int32_t) { return true; };
  // With one row both moves are impossible.
  dialog->PCREListView.SetItemCount(1);
  Select(0);
  // With one row selected, editing and deleting are allowed but neither move is.
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false}));
  table.Add("(b)", "$1", 1);
  table.Add("(c)", "$1", 2);
  dialog->PCREListView.SetItemCount(3);
  Select(0);
  // The first row cannot move up; the last row cannot move down.
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, true}));
  Select(2);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, false}));
  Select(1);
  // Moving row 1 up swaps it with row 0, and the selection follows it to row 0.
  dialog->BtnUp.Click();
  ui::TForm::ProcessMessages();
  EXPECT_EQ(table.Item(0).GetPattern(), "(b)");
  EXPECT_EQ(dialog->PCREListView.Selected(), 0);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, true}));
  dialog->BtnDown.Click();
  ui::TForm::ProcessMessages();
  EXPECT_EQ(table.Item(1).GetPattern(), "(b)");
  EXPECT_EQ(dialog->PCREListView.Selected(), 1);
  // After a delete nothing is selected, so all four row buttons are disabled.
  dialog->BtnDelete.Click();
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(RegsortDialog, EmptyNoMatchTextDisablesOkAndEscapeConfirms) {
  dialog->EditPCRENoMatch.SetText("");
  EXPECT_FALSE(dialog->BtnOK.Enabled());
  PressKey(*dialog, dialog->EditPCRENoMatch.Handle(), VK_ESCAPE);
  // While OK is disabled, Escape leaves the result at None; once OK is enabled, Escape confirms
  // with OK instead of cancelling.
  EXPECT_EQ(dialog->ModalResult(), ui::TModalResult::None);
  dialog->EditPCRENoMatch.SetText("misc");
  EXPECT_TRUE(dialog->BtnOK.Enabled());
  PressKey(*dialog, dialog->EditPCRENoMatch.Handle(), VK_ESCAPE);
  EXPECT_EQ(dialog->ModalResult(), ui::TModalResult::OK);
  EXPECT_EQ(dialog->Settings().PCRENoMatch, "misc");
  // The result is reset first, so the Cancel that follows can only come from WM_CLOSE.
  dialog->SetModalResult(ui::TModalResult::None);
  SendMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog->ModalResult(), ui::TModalResult::Cancel);  // only the close box cancels
}

TEST_F(RegsortDialog, TestTabAsksForTheAliasAndUsesTheChosenPolicy) {
  table.Add("(pics)", "[$1]", TMatchTarget::kGroupAlias);
  table.Add("^(\\w+)", "$1", TMatchTarget::kSubject);
  dialog->PageControl1.SetActivePageIndex(1);
  dialog->EditGroupName.SetText("alt.pics");
  dialog->EditSubject.SetText("holiday photos");
  dialog->BtnTest.Click();
  EXPECT_EQ(dialog->EditGroupAlias.Text(), "pics");
  // Group "alt.pics" gets the alias "pics", and "(pics)" with format "[$1]" gives "[pics]". With
  // policy 1 the subject entry's "holiday", from ^(\w+) on "holiday photos", is added after it.
  EXPECT_EQ(dialog->EditResult.Text(), "[pics]");
  dialog->RgMatchPolicy.SetItemIndex(1);  // not yet saved, used all the same
  dialog->BtnTest.Click();
  EXPECT_EQ(dialog->EditResult.Text(), "[pics]holiday");
  Picture(*dialog, "regsort_test_tab");
  dialog->EditGroupName.SetText("misc");
  dialog->EditSubject.SetText("  ");
  dialog->BtnTest.Click();
  // With no alias for "misc", the alias field shows the group name itself, and a subject of blanks
  // matches nothing.
  EXPECT_EQ(dialog->EditGroupAlias.Text(), "misc");
  EXPECT_EQ(dialog->EditResult.Text(), "No Match");
}

TEST_F(RegsortDialog, TenThousandRowsComeFromTheTable) {
  // i % 5 cycles the target through the values 0 to 4.
  for (int i = 0; i < 10000; ++i) table.Add("(" + std::to_string(i) + ")", "$1", i % 5);
  dialog->BtnAdd.OnClick = nullptr;
  dialog->PCREListView.SetItemCount(table.Count());
  Select(9999);
  EXPECT_EQ(dialog->PCREListView.Selected(), 9999);
  // Column 1 holds the pattern, here read from the table for the last of 10000 rows.
  EXPECT_EQ(dialog->PCREListView.CellText(9999, 1), "(9999)");
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, false}));
}

TEST(RegsortEditor, InvalidPatternsCannotBeConfirmedAndTheTestUsesTheFields) {
  TFormEditPCRE editor(nullptr);
  editor.SetEntry({"", "", 0});
  ShowForm(editor);
  // An empty pattern compiles, so OK is enabled; "(" fails to compile, disables OK and shows
  // LbInvalid.
  EXPECT_TRUE(editor.BtnOK.Enabled());  // an empty pattern compiles
  EXPECT_FALSE(editor.LbInvalid.Visible());
  EXPECT_FALSE(editor.BtnTest.Enabled());
  editor.EditPattern.SetText("(");
  EXPECT_FALSE(editor.BtnOK.Enabled());
  EXPECT_TRUE(editor.LbInvalid.Visible());
  Picture(editor, "regsort_editor_invalid");
  editor.EditPattern.SetText("()");
  EXPECT_TRUE(editor.BtnOK.Enabled());
  EXPECT_FALSE(editor.LbInvalid.Visible());

  editor.EditPattern.SetText("(\\d+)");
  editor.EditFormat.SetText("n$1");
  editor.EditTest.SetText("abc 42");
  EXPECT_TRUE(editor.BtnTest.Enabled());
  editor.BtnTest.Click();
  // "(\d+)" captures "42" from "abc 42", and the format "n$1" turns it into "n42".
  EXPECT_EQ(editor.EditMatchResult.Text(), "n42");
  editor.EditTest.SetText("none");
  editor.BtnTest.Click();
  EXPECT_EQ(editor.EditMatchResult.Text(), "");  // no match shows as nothing
  // Choosing radio item 3 comes back as Target 3 in the entry.
  editor.RgTarget.SetItemIndex(3);
  const TPCREManager::EditedEntry e = editor.Entry();
  EXPECT_EQ(e.Pattern, "(\\d+)");
  EXPECT_EQ(e.Format, "n$1");
  EXPECT_EQ(e.Target, 3);
  Picture(editor, "regsort_editor");
}

TEST(RegsortEditor, EnterDoesNotConfirmButEscapeCancels) {
  TFormEditPCRE editor(nullptr);
  editor.SetEntry({"(a)", "$1", 2});
  ShowForm(editor);
  PressKey(editor, editor.EditPattern.Handle(), VK_RETURN);
  EXPECT_EQ(editor.ModalResult(), ui::TModalResult::None);  // OK is not the default button
  PressKey(editor, editor.EditPattern.Handle(), VK_ESCAPE);
  EXPECT_EQ(editor.ModalResult(), ui::TModalResult::Cancel);
}

}  // namespace
