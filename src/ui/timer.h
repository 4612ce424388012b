// A timer that calls back on the thread that made it, through its message loop.
#pragma once

#include <functional>

#include "ui/control.h"

namespace ui {

class TTimer : public TContainer {
 public:
  // Off at first.
  explicit TTimer(unsigned interval_ms = 1000);
  void SetInterval(unsigned interval_ms);
  unsigned Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  std::function<void()> OnTimer;

  bool HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  unsigned interval_;
  bool enabled_ = false;
};

}  // namespace ui
