// dupvault's windows: the conversion window during a real conversion, and the status
// monitor's frame in a panel inside another program's window.
#include <gtest/gtest.h>

#include "dupvault/dbman.h"
#include "dupvault/fixture.h"
#include "dupvault/progress.h"
#include "dupvault/stateframe.h"
#include "formtest.h"
#include "support/tempdir.h"

using dupvault::TConvertProgressWindow;
using dupvault::TFormConvertProgress;

namespace {

// Expected texts are converted to code page 932, the encoding the controls report.
std::string Cp932(const char8_t* s) {
  return platform::Utf8ToCp932(s);
}

TEST(ConvertProgress, BarCounterAndEstimate) {
  TFormConvertProgress form;
  ShowForm(form);
  EXPECT_EQ(form.LbProgress.Text(), Cp932(u8"カウント中"));
  EXPECT_TRUE(GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The first report, 0 of 250, starts the clock and leaves the estimate empty.
  form.ReportProgress(0, 0, 250);  // starts the clock
  EXPECT_EQ(form.LbEstimate.Text(), "");
  form.ReportProgress(40, 100, 250);
  EXPECT_EQ(form.ProgressBar1.Position(), 40);
  EXPECT_EQ(form.LbCounter.Text(), "100 / 250");
  EXPECT_EQ(form.LbProgress.Text(), "40 %");
  // Right after the clock starts, the estimate for 100 of 250 rounds to 0 hours 0 minutes.
  EXPECT_EQ(form.LbEstimate.Text(), Cp932(u8"推定 あと 0時間 0分"));
  Picture(form, "dupvault_convert");
}

// The window as the conversion drives it: shown, on top, and told of every batch of 100.
class WatchedWindow : public dupvault::IConvertProgress {
 public:
  void Show() override { window_.Show(); }
  void Repaint() override { window_.Repaint(); }
  // A counter text is recorded only while the window is visible and topmost, so `shown` lists
  // exactly the reports the user could see on top.
  void Report(int percent, int count, int total) override {
    window_.Report(percent, count, total);
    HWND h = window_.Form()->Handle();
    if (IsWindowVisible(h) && (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
      shown.push_back(window_.Form()->LbCounter.Text());
    // One picture is taken partway through, at 200 of 250.
    if (count == 200) Picture(*window_.Form(), "dupvault_convert_200");
  }
  void Close() override {
    window_.Close();
    // `closed` is true only if Close released the form, leaving Form() null.
    closed = window_.Form() == nullptr;
  }
  std::vector<std::string> shown;
  bool closed = false;

 private:
  TConvertProgressWindow window_;
};

TEST(ConvertProgress, ShownThroughoutAConversion) {
  TempDir dir;
  // The old database holds 250 rows, so reports come at 0, 100 and 200; no report at 250 is
  // expected.
  MakeOldDownloadDB(dir / "dlfile.db", 250, "C:\\old\\");
  WatchedWindow window;
  dupvault::CreateOrConvertDownloadDB(dupvault::TDatabasePaths::In(dir.path()), nullptr, &window);
  EXPECT_EQ(window.shown, (std::vector<std::string>{"0 / 250", "100 / 250", "200 / 250"}));
  EXPECT_TRUE(window.closed);
  EXPECT_EQ(DownloadRows(dir / "download.db").size(), 250u);
}

TEST(StatusMonitor, FourCountersInAPanelOfTheHostsWindow) {
  ui::TForm host(nullptr, u8"host", 300, 140);
  // The panel is created on the host's raw window handle, in the same way another program's window
  // would be used.
  dupvault::TStatusMonitorPanel panel(host.Handle());
  EXPECT_EQ(GetParent(panel.Handle()), host.Handle());
  RECT r;
  GetClientRect(panel.Handle(), &r);
  // The client area must match the frame's fixed size exactly.
  EXPECT_EQ(r.right, dupvault::TStatusMonitorFrame::kWidth);
  EXPECT_EQ(r.bottom, dupvault::TStatusMonitorFrame::kHeight);
  dupvault::TCounters counters;
  counters.StaticHits = 3;
  counters.DLFileEntries = 123456;
  auto& frame = panel.Frame();
  frame.ShowCounts(counters);
  // StaticEntries was never set and shows -1, while the unset DLFileHits shows 0, so these two
  // counters start from different values.
  EXPECT_EQ(frame.EditStaticEntriesCount.Text(), "-1");
  EXPECT_EQ(frame.EditStaticHitCount.Text(), "3");
  EXPECT_EQ(frame.EditDLFileEntriesCount.Text(), "123456");
  EXPECT_EQ(frame.EditDLFileHitCount.Text(), "0");
  EXPECT_TRUE(frame.EditDLFileHitCount.ReadOnly());
  EXPECT_EQ(frame.Label3.Text(), Cp932(u8"ダウンロードファイル エントリ数"));
  Picture(host, "dupvault_status_monitor");
}

}  // namespace
