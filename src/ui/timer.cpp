/*
 * Calls OnTimer from WM_TIMER ticks sent to a message-only window, setting or killing the Win32
 * timer as the enabled state changes.
 */
#include "ui/timer.h"

namespace ui {

namespace {
constexpr UINT_PTR kTimerId = 1;
}

// A message-only window of ours receives the ticks.
TTimer::TTimer(unsigned interval_ms) : interval_(interval_ms) {
  CreateIn(HWND_MESSAGE, ContainerClassName(), 0, 0, {});
}

void TTimer::SetInterval(unsigned interval_ms) {
  interval_ = interval_ms;
  // A running timer is set again so the new interval applies; a stopped one only keeps the value.
  if (enabled_) SetTimer(Handle(), kTimerId, interval_, nullptr);
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled)
    SetTimer(Handle(), kTimerId, interval_, nullptr);
  else
    KillTimer(Handle(), kTimerId);
}

bool TTimer::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message != WM_TIMER || wparam != kTimerId) return false;
  // A tick already queued when the timer was disabled is dropped here.
  if (enabled_ && OnTimer) OnTimer();
  result = 0;
  return true;
}

}  // namespace ui
