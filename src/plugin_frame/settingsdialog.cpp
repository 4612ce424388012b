/*
 * Lays out the shared settings dialog from its client size. The pages fill the area inside a
 * 4-pixel margin, above a row of buttons set against the bottom right. For example, a 400 by 300
 * client puts the pages at (4,4), sized 392 by 266 (300-8-23-3). OK goes at x 240 and Cancel at x
 * 321, both at y 273.
 */
#include "plugin_frame/settingsdialog.h"

namespace plugin_frame {
namespace {

constexpr int kMargin = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kPageGap = 3;  // between the pages and the buttons

}  // namespace

// Members are built in declaration order: TabSheet2 must exist before About is placed on it, so
// the order of members in the header has to be kept.
TSettingsDialog::TSettingsDialog(HWND parent, std::u8string_view caption, int client_width,
                                 int client_height, const plugin_common::TVersionInfo& version,
                                 std::string_view version_prefix)
    : TForm(parent, caption, client_width, client_height),
      PageControl1(this, {kMargin, kMargin, client_width - 2 * kMargin,
                          client_height - 2 * kMargin - kButtonHeight - kPageGap}),
      TabSheet1(PageControl1.AddPage(u8"設定")),
      TabSheet2(PageControl1.AddPage(u8"About")),
      About(&TabSheet2, version, version_prefix),
      BtnOK(this,
            {client_width - kMargin - 2 * kButtonWidth - kButtonGap,
             client_height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight},
            u8"OK"),
      BtnCancel(this,
                {client_width - kButtonWidth - kMargin, client_height - kMargin - kButtonHeight,
                 kButtonWidth, kButtonHeight},
                u8"Cancel") {
  // Either button ends ShowModal with its modal result, which the caller compares with OK.
  BtnOK.ModalResult = ui::TModalResult::OK;
  BtnCancel.ModalResult = ui::TModalResult::Cancel;
  SetDefaultButton(&BtnOK);
  SetCancelButton(&BtnCancel);
}

}  // namespace plugin_frame
