/*
 * Tests the headsort settings dialog by putting settings in and reading them back, one check box
 * at a time, and confirms that the About page shows the version. It also checks that Enter and
 * Escape set OK and Cancel.
 */
#include "headsort/configdialog.h"

#include "formtest.h"

using headsort::HeadsortSettings;
using headsort::TFormConfigDialog;

namespace {

TEST(HeadsortDialog, EachCheckBoxCarriesItsOwnSwitch) {
  TFormConfigDialog dialog(nullptr, SampleVersion("headsort"));
  dialog.SetSettings(HeadsortSettings{});
  Picture(dialog, "headsort_config");
  EXPECT_EQ(dialog.Settings(), HeadsortSettings{});
  // One switch at a time, so that two crossed check boxes cannot hide each other.
  bool HeadsortSettings::*switches[] = {
      &HeadsortSettings::RemoveFileName,     &HeadsortSettings::RemoveDivCount,
      &HeadsortSettings::RemoveFileSize,     &HeadsortSettings::RemoveyEnc,
      &HeadsortSettings::RemoveQuoter,       &HeadsortSettings::RemoveOf,
      &HeadsortSettings::RemoveNumberAtLast, &HeadsortSettings::RemoveParenthesis};
  for (auto field : switches) {
    // All eight fields are spelled out as false, so exactly one switch is on in each round.
    HeadsortSettings s{false, false, false, false, false, false, false, false};
    s.*field = true;
    dialog.SetSettings(s);
    EXPECT_EQ(dialog.Settings(), s);
  }
  // The label puts "Version " in front of the first version text that SampleVersion supplies.
  EXPECT_EQ(dialog.About.LbVersion.Text(), "Version 1.0.0 Build 1 ");
  dialog.PageControl1.SetActivePageIndex(1);
  Picture(dialog, "headsort_about");
}

TEST(HeadsortDialog, EnterConfirmsAndEscapeCancels) {
  TFormConfigDialog ok(nullptr, SampleVersion("headsort"));
  ShowForm(ok);
  // The keys are pressed while a check box has the focus, not a button, so the form itself must
  // handle Enter and Escape.
  PressKey(ok, ok.ChkRemoveOf.Handle(), VK_RETURN);
  EXPECT_EQ(ok.ModalResult(), ui::TModalResult::OK);
  TFormConfigDialog cancel(nullptr, SampleVersion("headsort"));
  ShowForm(cancel);
  PressKey(cancel, cancel.ChkRemoveOf.Handle(), VK_ESCAPE);
  EXPECT_EQ(cancel.ModalResult(), ui::TModalResult::Cancel);
}

}  // namespace
