// The window layer's controls beyond the settings dialogs: what the status panel, the
// conversion window and the finder's main window are built from.
#include "ui/controls.h"
#include "formtest.h"
#include "platform/text.h"
#include "ui/inputbox.h"
#include "ui/menu.h"
#include "ui/timer.h"

using namespace ui;

namespace {

// Binding hands the action's caption, enabled state and check mark to both the button and the menu
// item, and OnExecute counts each invocation that gets through.
TEST(WindowLayer, ActionsDriveTheirButtonsAndMenuItems) {
  TForm form(nullptr, u8"フォーム", 300, 120, TForm::TBorderStyle::Sizeable);
  TMenu menu(TMenu::Kind::MainMenu);
  TMenuItem& file = menu.Add(u8"ファイル(&F)");
  TMenuItem& search = file.Add(u8"検索");
  file.AddSeparator();
  TMenuItem& option = file.Add(u8"移動後に削除");
  option.AutoCheck = true;
  form.SetMenu(menu);
  // The button's own caption "?" is expected to be replaced by the action's caption once it is
  // bound.
  TButton button(&form, {8, 8, 120, 25}, u8"?");
  TAction action(u8"検索する");
  int runs = 0;
  action.OnExecute = [&] { ++runs; };
  action.Bind(button);
  search.SetAction(&action);
  Picture(form, "ui_actions");

  EXPECT_EQ(button.Text(), platform::Utf8ToCp932(u8"検索する"));
  EXPECT_EQ(search.Caption(), platform::Utf8ToCp932(u8"検索する"));
  EXPECT_EQ(file.Caption(), platform::Utf8ToCp932(u8"ファイル(&F)"));
  button.Click();
  // The menu command arrives as WM_COMMAND carrying the ID of item 0 of submenu 0, which is 検索
  // under ファイル, as if the user had chosen it.
  SendMessageW(form.Handle(), WM_COMMAND,
               MAKEWPARAM(GetMenuItemID(GetSubMenu(menu.Handle(), 0), 0), 0), 0);
  // Two runs: one from the button click and one from the menu command.
  EXPECT_EQ(runs, 2);
  action.SetEnabled(false);
  EXPECT_FALSE(button.Enabled());
  EXPECT_FALSE(search.Enabled());
  search.Click();
  EXPECT_EQ(runs, 2);  // a disabled action does nothing
  // Checking the action puts the check mark on the bound menu item.
  action.SetChecked(true);
  EXPECT_TRUE(search.Checked());
  // An AutoCheck item with no action flips its own check mark on each click.
  option.Click();
  EXPECT_TRUE(option.Checked());
  option.Click();
  EXPECT_FALSE(option.Checked());
}

TEST(WindowLayer, ListsBarsArrowsAndTimers) {
  TForm form(nullptr, u8"部品", 300, 200);
  TListBox list(&form, {8, 8, 140, 80});
  TProgressBar bar(&form, {8, 96, 280, 16});
  TEdit number(&form, {160, 8, 60, 22});
  // The up-down is tied to the edit with a range of 1 to 20, and its position is written into the
  // edit as text.
  TUpDown arrows(&form, number, 1, 20);
  form.SetStayOnTop(true);
  EXPECT_TRUE(form.StayOnTop());

  int clicks = 0;
  list.OnClick = [&] { ++clicks; };
  list.Add(platform::Utf8ToCp932(u8"表ソ"));
  list.Add("b");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0), platform::Utf8ToCp932(u8"表ソ"));
  list.SetItemIndex(1);
  EXPECT_EQ(list.ItemIndex(), 1);
  bar.SetPosition(42);
  EXPECT_EQ(bar.Position(), 42);
  arrows.SetPosition(5);
  EXPECT_EQ(number.Text(), "5");
  arrows.SetPosition(99);
  EXPECT_EQ(arrows.Position(), 20);  // kept within its range
  int changes = 0;
  arrows.OnChange = [&] { ++changes; };
  // This mimics the up-down's own notification to its parent, with the control's handle in lParam,
  // and it must reach OnChange exactly once.
  SendMessageW(form.Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3),
               reinterpret_cast<LPARAM>(arrows.Handle()));
  EXPECT_EQ(changes, 1);
  Picture(form, "ui_parts");

  TTimer timer(10);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  // WM_TIMER arrives only through the message loop, so the loop pumps messages for at most 100
  // rounds of 10 ms and stops as soon as two ticks are seen.
  for (int i = 0; i < 100 && ticks < 2; ++i) {
    Sleep(10);
    TForm::ProcessMessages();
  }
  EXPECT_GE(ticks, 2);
  timer.SetEnabled(false);
  const int stopped = ticks;
  // 40 ms spans four 10 ms intervals, so a timer that was still running would tick here.
  Sleep(40);
  TForm::ProcessMessages();
  EXPECT_EQ(ticks, stopped);
}

TEST(WindowLayer, PanelInsideAForeignWindow) {
  // The host is a plain STATIC window built with the Win32 API rather than a form, so the panel
  // takes a bare HWND as its parent.
  HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  {
    TPanel panel(host, {0, 0, 264, 112});
    TEdit count(&panel, {8, 8, 100, 22});
    count.SetReadOnly(true);
    count.SetText("12");
    EXPECT_EQ(GetParent(panel.Handle()), host);
    EXPECT_EQ(count.Text(), "12");
    EXPECT_TRUE(count.ReadOnly());
  }
  DestroyWindow(host);
}

TEST(WindowLayer, InputBoxGivesTheTextOnlyWhenConfirmed) {
  TFormInputBox box(nullptr, u8"フォルダ名称の入力", u8"リストに表示される名称を入力してください",
                    "C:\\data");
  ShowForm(box);
  Picture(box, "ui_inputbox");
  EXPECT_EQ(box.EditValue.Text(), "C:\\data");
  box.EditValue.SetText(platform::Utf8ToCp932(u8"写真"));
  // Enter in the edit confirms with OK, and Escape in the second box gives Cancel.
  PressKey(box, box.EditValue.Handle(), VK_RETURN);
  EXPECT_EQ(box.ModalResult(), TModalResult::OK);
  TFormInputBox cancelled(nullptr, u8"入力", u8"名称", "x");
  ShowForm(cancelled);
  PressKey(cancelled, cancelled.EditValue.Handle(), VK_ESCAPE);
  EXPECT_EQ(cancelled.ModalResult(), TModalResult::Cancel);
}

}  // namespace
