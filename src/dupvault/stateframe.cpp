/*
 * Builds the status monitor's frame: four label-and-box rows placed by LabelAt and BoxAt, with
 * boxes the user cannot edit. ShowCounts writes the shared atomic counters into them as decimal
 * text. The panel wrapper creates the host-side panel first, then the frame inside it.
 */
#include "dupvault/stateframe.h"

#include <string>

namespace dupvault {

namespace {

// Labels left, boxes right, four rows.
constexpr int kLabelWidth = 170, kBoxLeft = 178, kBoxWidth = 80, kRowHeight = 21, kRowStep = 27;

// For row 2, the label top is 6 + 54 + 3 = 63 and the box top is 60. The 3-pixel offset roughly
// centres the 16-high text beside the 21-high box.
ui::Rect LabelAt(int row) {
  return {4, 6 + row * kRowStep + 3, kLabelWidth, 16};
}
ui::Rect BoxAt(int row) {
  return {kBoxLeft, 6 + row * kRowStep, kBoxWidth, kRowHeight};
}

}  // namespace

TStatusMonitorFrame::TStatusMonitorFrame(ui::TContainer* parent)
    : TPanel(parent, {0, 0, kWidth, kHeight}),
      Label1(this, LabelAt(0), u8"固定データベース エントリ数"),
      EditStaticEntriesCount(this, BoxAt(0)),
      Label2(this, LabelAt(1), u8"固定データベース ヒット数"),
      EditStaticHitCount(this, BoxAt(1)),
      Label3(this, LabelAt(2), u8"ダウンロードファイル エントリ数"),
      EditDLFileEntriesCount(this, BoxAt(2)),
      Label4(this, LabelAt(3), u8"ダウンロードファイル ヒット数"),
      EditDLFileHitCount(this, BoxAt(3)) {
  for (ui::TEdit* box :
       {&EditStaticEntriesCount, &EditStaticHitCount, &EditDLFileEntriesCount, &EditDLFileHitCount})
    box->SetReadOnly(true);
}

// Each counter is loaded separately, so the four numbers may come from slightly different moments.
void TStatusMonitorFrame::ShowCounts(const TCounters& counters) {
  EditStaticEntriesCount.SetText(std::to_string(counters.StaticEntries.load()));
  EditStaticHitCount.SetText(std::to_string(counters.StaticHits.load()));
  EditDLFileEntriesCount.SetText(std::to_string(counters.DLFileEntries.load()));
  EditDLFileHitCount.SetText(std::to_string(counters.DLFileHits.load()));
}

// panel_ is declared before frame_, so the panel exists before the frame is placed in it.
TStatusMonitorPanel::TStatusMonitorPanel(HWND host_window)
    : panel_(host_window, {0, 0, TStatusMonitorFrame::kWidth, TStatusMonitorFrame::kHeight}),
      frame_(std::make_unique<TStatusMonitorFrame>(&panel_)) {}

}  // namespace dupvault
