// The conversion window: shown on top of everything while an old-format dlfile.db is
// converted into download.db on the host's thread, with the share done, the rows counted
// and an estimate of the time left.
#pragma once

#include <chrono>
#include <memory>

#include "dupvault/dbman.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace dupvault {

class TFormConvertProgress : public ui::TForm {
 public:
  TFormConvertProgress();

  // percent of count rows of total done. The first report starts the clock; later ones
  // that move the bar renew the estimate.
  void ReportProgress(int percent, int count, int total);
  // Paints the window now: the host's thread is busy converting, not dispatching.
  void Repaint();

  ui::TLabel Label1;
  ui::TProgressBar ProgressBar1;
  ui::TLabel LbProgress;
  ui::TLabel LbEstimate;
  ui::TLabel LbCounter;
  ui::TGroupBox GroupBox1;
  ui::TLabel Label2;
  ui::TLabel Label3;
  ui::TLabel Label4;

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
};

// The window as the conversion sees it: made when it is shown, gone when it is closed.
class TConvertProgressWindow : public IConvertProgress {
 public:
  void Show() override;
  void Repaint() override;
  void Report(int percent, int count, int total) override;
  void Close() override;
  TFormConvertProgress* Form() const { return form_.get(); }

 private:
  std::unique_ptr<TFormConvertProgress> form_;
};

}  // namespace dupvault
