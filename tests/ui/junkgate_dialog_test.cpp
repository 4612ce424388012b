/*
 * Tests the junkgate dialog by putting its two switches in and reading them back, and by checking
 * the About page labels and the switching of tab sheets. It also checks every way of closing the
 * dialog against the modal result it leaves.
 */
#include "junkgate/configdialog.h"

#include "formtest.h"

using junkgate::TFormConfigDialog;
using ui::TModalResult;

namespace {

TEST(JunkgateDialog, ShowsTheSwitchesAndGivesThemBack) {
  TFormConfigDialog dialog(nullptr, SampleVersion("junkgate"));
  // The braces fill DivideCountCheck and then DigitCheck, as the check box expectations below
  // show.
  dialog.SetSettings({true, false});
  Picture(dialog, "junkgate_config");
  EXPECT_TRUE(dialog.ChkDivideCountCheck.Checked());
  EXPECT_FALSE(dialog.ChkDigitCheck.Checked());
  dialog.ChkDigitCheck.SetChecked(true);
  const junkgate::JunkgateSettings s = dialog.Settings();
  EXPECT_TRUE(s.DivideCountCheck && s.DigitCheck);
  EXPECT_EQ(dialog.About.LbProductName.Text(), "junkgate");
  EXPECT_EQ(dialog.About.LbForHost.Text(), "for Qorv");
  // This label uses a "v" prefix, unlike headsort's "Version ".
  EXPECT_EQ(dialog.About.LbVersion.Text(), "v1.0.0 Build 1 ");
  dialog.PageControl1.SetActivePageIndex(1);
  Picture(dialog, "junkgate_about");
  // Showing page 1 makes TabSheet2 visible and hides TabSheet1.
  EXPECT_TRUE(dialog.TabSheet2.Visible());
  EXPECT_FALSE(dialog.TabSheet1.Visible());
}

TEST(JunkgateDialog, OkAndCancelByButtonAndKey) {
  struct Case {
    const char* how;
    TModalResult expected;
  } cases[] = {{"ok", TModalResult::OK},
               {"cancel", TModalResult::Cancel},
               {"enter", TModalResult::OK},
               {"escape", TModalResult::Cancel},
               {"close", TModalResult::Cancel}};
  // Each case uses a fresh dialog, so a modal result left by an earlier case cannot carry over.
  for (const Case& c : cases) {
    TFormConfigDialog dialog(nullptr, SampleVersion("junkgate"));
    ShowForm(dialog);
    const std::string how = c.how;
    if (how == "ok")
      SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                   reinterpret_cast<LPARAM>(dialog.BtnOK.Handle()));
    if (how == "cancel") dialog.BtnCancel.Click();
    if (how == "enter") PressKey(dialog, dialog.ChkDigitCheck.Handle(), VK_RETURN);
    if (how == "escape") PressKey(dialog, dialog.ChkDigitCheck.Handle(), VK_ESCAPE);
    // Closing the window through WM_CLOSE counts as Cancel.
    if (how == "close") SendMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.ModalResult(), c.expected) << c.how;
  }
}

}  // namespace
