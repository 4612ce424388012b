/*
 * The conversion window's form and the wrapper the conversion drives through IConvertProgress.
 * Show creates the form, Report and Repaint forward to it only while it exists, and Close destroys
 * it. Each report refreshes the bar and the labels and then paints at once, because the converting
 * thread is not dispatching messages.
 */
#include "dupvault/progress.h"

#include <string>

#include "dupvault/estimate.h"

namespace dupvault {

TFormConvertProgress::TFormConvertProgress()
    : TForm(nullptr, u8"重複ファイルデータベース", 380, 200),
      Label1(this, {16, 12, 348, 16}, u8"旧式のデータベースを変換しています。"),
      ProgressBar1(this, {16, 34, 348, 18}),
      LbProgress(this, {16, 58, 100, 16}, u8"カウント中"),
      LbEstimate(this, {120, 58, 140, 16}),
      LbCounter(this, {264, 58, 100, 16}),
      GroupBox1(this, {16, 84, 348, 100}, u8"お知らせ"),
      Label2(&GroupBox1, {12, 22, 328, 16},
             u8"新たに、記録されたファイル名から記事をフィルタする機能が"),
      Label3(&GroupBox1, {12, 44, 328, 16}, u8"搭載されました。"),
      Label4(&GroupBox1, {12, 66, 328, 16},
             u8"有効にするには、Qorv2のフィルタの設定をご確認ください。") {
  SetStayOnTop(true);
}

void TFormConvertProgress::ReportProgress(int percent, int count, int total) {
  const auto now = std::chrono::steady_clock::now();
  // The first report only starts the clock, so it never shows an estimate.
  if (!started_) {
    started_ = true;
    start_ = now;
  } else if (percent > 0 && percent != ProgressBar1.Position()) {
    // The estimate gets the elapsed seconds and the share, for example 30.0 and 10. A zero share
    // never reaches it.
    LbEstimate.SetText(EstimateText(std::chrono::duration<double>(now - start_).count(), percent));
  }
  // The bar moves only after the comparison above. Setting it first would make every report look
  // unchanged, and the estimate would never be renewed.
  ProgressBar1.SetPosition(percent);
  // The counter reads, for example, "1200 / 5000".
  LbCounter.SetText(std::to_string(count) + " / " + std::to_string(total));
  LbProgress.SetText(std::to_string(percent) + " %");
  Repaint();
}

// The redraw invalidates and erases the window and all its children, then paints them before
// returning.
void TFormConvertProgress::Repaint() {
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TConvertProgressWindow::Show() {
  // Calling Show again replaces the form, and the earlier one is destroyed.
  form_ = std::make_unique<TFormConvertProgress>();
  form_->Show();
}

void TConvertProgressWindow::Repaint() {
  if (form_) form_->Repaint();
}

void TConvertProgressWindow::Report(int percent, int count, int total) {
  // Reports made before Show or after Close are ignored.
  if (form_) form_->ReportProgress(percent, count, total);
}

void TConvertProgressWindow::Close() {
  form_.reset();
}

}  // namespace dupvault
