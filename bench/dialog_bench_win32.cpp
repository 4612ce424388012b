// How long the settings dialogs take to open: made, shown and painted, as the user waits
// for them. Wall-clock time, since the window system's own work is what the user waits
// for; the median of 15 openings of each, and as a ratio against an empty form of the
// same size opened in the same rounds. The goal is well under 100 ms; the regsort dialog
// is also opened over a table of 10,000 entries.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "headsort/configdialog.h"
#include "junkgate/configdialog.h"
#include "regsort/configdialog.h"
#include "ui/form.h"

namespace {

double Milliseconds(const std::function<void()>& open) {
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  open();
  QueryPerformanceCounter(&b);
  return (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart;
}

template <class Form>
void Shown(Form& form) {
  form.Show();
  UpdateWindow(form.Handle());
  ui::TForm::ProcessMessages();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  plugin_common::TVersionInfo version;
  version.Text = {"1.0.0 Build 1 ", "product", "", "(C)", ""};
  regsort::TPCREManager empty, large;
  for (int i = 0; i < 10000; ++i) large.Add("(" + std::to_string(i) + ")", "$1", i % 5);

  struct Subject {
    const char* name;
    std::function<void()> open;
    std::vector<double> ms, baseline;
  } subjects[] = {
      {"junkgate",
       [&] {
         junkgate::TFormConfigDialog d(nullptr, version);
         Shown(d);
       }},
      {"headsort",
       [&] {
         headsort::TFormConfigDialog d(nullptr, version);
         Shown(d);
       }},
      {"regsort, empty table",
       [&] {
         regsort::TFormConfigDialog d(nullptr, version, empty, nullptr);
         Shown(d);
       }},
      {"regsort, 10,000 entries",
       [&] {
         regsort::TFormConfigDialog d(nullptr, version, large, nullptr);
         Shown(d);
       }},
  };
  auto blank = [] {
    ui::TForm f(nullptr, u8"empty", 476, 278);
    Shown(f);
  };
  for (auto& s : subjects) s.open();  // fonts and classes load once
  blank();
  for (int round = 0; round < 15; ++round)
    for (auto& s : subjects) {
      // The empty form before or after its subject, alternately.
      if (round % 2) s.baseline.push_back(Milliseconds(blank));
      s.ms.push_back(Milliseconds(s.open));
      if (!(round % 2)) s.baseline.push_back(Milliseconds(blank));
    }
  std::printf("dialog opening, wall-clock ms (median of 15); ratio against an empty form\n");
  for (auto& s : subjects) {
    const double ms = Median(s.ms), base = Median(s.baseline);
    std::printf("%-26s %7.1f ms  %5.2fx empty form  goal %s\n", s.name, ms, ms / base,
                ms < 100 ? "met" : "NOT met");
  }
}
