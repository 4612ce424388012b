// The status monitor: a panel the host shows inside a window of its own, holding a frame
// of four numbers: the entries of static.db and download.db and the duplicates each has
// caught since the host started.
#pragma once

#include "dupvault/vault.h"
#include "ui/controls.h"

namespace dupvault {

class TStatusMonitorFrame : public ui::TPanel {
 public:
  static constexpr int kWidth = 264, kHeight = 112;
  explicit TStatusMonitorFrame(ui::TContainer* parent);

  // Each box shows its counter in decimal ("-1" until counted).
  void ShowCounts(const TCounters& counters);

  ui::TLabel Label1;
  ui::TEdit EditStaticEntriesCount;
  ui::TLabel Label2;
  ui::TEdit EditStaticHitCount;
  ui::TLabel Label3;
  ui::TEdit EditDLFileEntriesCount;
  ui::TLabel Label4;
  ui::TEdit EditDLFileHitCount;
};

// The panel in the host's window, sized to the frame it holds, without bevels.
class TStatusMonitorPanel {
 public:
  explicit TStatusMonitorPanel(HWND host_window);
  // The frame goes before the panel.
  ~TStatusMonitorPanel() { frame_.reset(); }

  TStatusMonitorFrame& Frame() { return *frame_; }
  HWND Handle() const { return panel_.Handle(); }

 private:
  ui::TPanel panel_;
  std::unique_ptr<TStatusMonitorFrame> frame_;
};

}  // namespace dupvault
