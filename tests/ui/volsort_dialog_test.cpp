/*
 * Tests the volsort settings dialog by putting settings in and reading them back, and checks its
 * fixed About texts. It checks that every control lies inside its page, and that OK and Enter
 * depend on the file description being non-empty.
 */
#include "volsort/configdialog.h"

#include "formtest.h"
#include "platform/text.h"

using volsort::TFormConfigDialog;
using volsort::VolsortSettings;

namespace {

TEST(VolsortDialog, ShowsTheSettingsAndGivesThemBack) {
  TFormConfigDialog dialog(nullptr, SampleVersion("volsort"));
  VolsortSettings s;
  // Fields that are not set keep their defaults, which the expectations show to be EnableFileType
  // on and the description "Parity Recovery Volumes".
  s.EnableFileMove = true;
  s.EnableShowLog = false;
  dialog.SetSettings(s);
  Picture(dialog, "volsort_config");
  EXPECT_TRUE(dialog.ChkEnableFileType.Checked());
  EXPECT_TRUE(dialog.ChkEnableFileMove.Checked());
  EXPECT_FALSE(dialog.ChkEnableShowLog.Checked());
  EXPECT_EQ(dialog.EditFileDesc.Text(), "Parity Recovery Volumes");
  dialog.ChkEnableFileType.SetChecked(false);
  dialog.EditFileDesc.SetText(std::string_view("PAR files"));
  // Starting from s means that only the two edited fields differ from what was put in.
  VolsortSettings expected = s;
  expected.EnableFileType = false;
  expected.FileDesc = "PAR files";
  EXPECT_EQ(dialog.Settings(), expected);

  // About: a fixed text where other plug-ins show their copyright.
  EXPECT_EQ(dialog.About.LbProductName.Text(), "volsort");
  EXPECT_EQ(dialog.About.LbVersion.Text(), "v1.0.0 Build 1 ");
  EXPECT_EQ(dialog.About.LbCopyright.Text(),
            "PAR 1.0 / PAR 2.0 " + platform::Utf8ToCp932(u8"対応"));
  dialog.PageControl1.SetActivePageIndex(1);
  Picture(dialog, "volsort_about");
}

// The dialog is small: every control must lie wholly inside its page.
TEST(VolsortDialog, EveryControlFitsItsPage) {
  TFormConfigDialog dialog(nullptr, SampleVersion("volsort"));
  const auto inside = [](const ui::TControl& page, const ui::TControl& c) {
    // Bounds are relative to the parent, so a control fits when it starts at 0 or beyond and ends
    // within the page's width and height.
    const ui::Rect p = page.Bounds(), r = c.Bounds();
    return r.Left >= 0 && r.Top >= 0 && r.Left + r.Width <= p.Width && r.Top + r.Height <= p.Height;
  };
  EXPECT_TRUE(inside(dialog.TabSheet1, dialog.ChkEnableFileType));
  EXPECT_TRUE(inside(dialog.TabSheet1, dialog.GroupBox1));
  EXPECT_TRUE(inside(dialog.TabSheet1, dialog.ChkEnableFileMove));
  EXPECT_TRUE(inside(dialog.TabSheet1, dialog.ChkEnableShowLog));
  EXPECT_TRUE(inside(dialog.GroupBox1, dialog.EditFileDesc));
  for (const ui::TControl* label : {&dialog.About.LbProductName, &dialog.About.LbForHost,
                                    &dialog.About.LbVersion, &dialog.About.LbCopyright})
    EXPECT_TRUE(inside(dialog.TabSheet2, *label));
}

// OK stands only while the description is not empty, whether the text came from the
// settings or from typing; Enter does nothing meanwhile.
TEST(VolsortDialog, OkNeedsADescription) {
  TFormConfigDialog dialog(nullptr, SampleVersion("volsort"));
  VolsortSettings s;
  s.FileDesc = "";
  dialog.SetSettings(s);
  ShowForm(dialog);
  EXPECT_FALSE(dialog.BtnOK.Enabled());
  // Enter does nothing while OK is disabled.
  PressKey(dialog, dialog.EditFileDesc.Handle(), VK_RETURN);
  EXPECT_EQ(dialog.ModalResult(), ui::TModalResult::None);
  dialog.EditFileDesc.SetText(std::string_view("x"));
  // Messages are pumped so that the edit's change notice updates OK before it is read.
  ui::TForm::ProcessMessages();
  EXPECT_TRUE(dialog.BtnOK.Enabled());
  dialog.EditFileDesc.SetText(std::string_view(""));
  ui::TForm::ProcessMessages();
  EXPECT_FALSE(dialog.BtnOK.Enabled());
  // Cancel stays available even while OK is disabled.
  dialog.BtnCancel.Click();
  EXPECT_EQ(dialog.ModalResult(), ui::TModalResult::Cancel);
}

}  // namespace
