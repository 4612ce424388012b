// A page control: tabs over pages, one page shown at a time. The pages are containers
// beside the tab control (a tab control would not pass their notifications on).
#pragma once

#include <memory>
#include <vector>

#include "ui/control.h"

namespace ui {

class TTabSheet : public TContainer {
 public:
  TTabSheet(TContainer* parent, const Rect& r);
};

class TPageControl : public TControl {
 public:
  TPageControl(TContainer* parent, const Rect& r);
  // A new page at the end; it lives as long as the page control.
  TTabSheet& AddPage(std::u8string_view caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet& Page(int index) const { return *pages_[index]; }
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  LRESULT OnNotify(NMHDR* header) override;

 private:
  void ShowActive();
  Rect PageRect() const;
  std::vector<std::unique_ptr<TTabSheet>> pages_;
};

}  // namespace ui
