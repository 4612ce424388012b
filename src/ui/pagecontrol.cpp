/*
 * Builds a tab control whose pages are sibling containers placed over its display area. ShowActive
 * keeps only the selected tab's page visible. It runs after AddPage, after SetActivePageIndex and,
 * for a user's choice, from OnNotify.
 */
#include "ui/pagecontrol.h"

#include <commctrl.h>

namespace ui {

TTabSheet::TTabSheet(TContainer* parent, const Rect& r) {
  CreateContainer(parent, 0, 0, r);
}

TPageControl::TPageControl(TContainer* parent, const Rect& r) {
  Create(parent, WC_TABCONTROLW, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, r);
}

// TabCtrl_AdjustRect with FALSE shrinks the client rectangle to the display area, and the
// control's bounds offset it: bounds at (10,20) with an area top-left of (2,24) give a page at
// (12,44).
Rect TPageControl::PageRect() const {
  RECT client;
  GetClientRect(Handle(), &client);
  TabCtrl_AdjustRect(Handle(), FALSE, &client);
  const Rect self = Bounds();
  return {self.Left + client.left, self.Top + client.top, client.right - client.left,
          client.bottom - client.top};
}

TTabSheet& TPageControl::AddPage(std::u8string_view caption) {
  std::wstring text = WideUtf8(caption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  const int index = static_cast<int>(pages_.size());
  SendMessageW(Handle(), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
  pages_.push_back(std::make_unique<TTabSheet>(Parent(), PageRect()));
  // Pages lie over the tab control's display area.
  SetWindowPos(pages_.back()->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowActive();
  return *pages_.back();
}

int TPageControl::ActivePageIndex() const {
  return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
}

void TPageControl::SetActivePageIndex(int index) {
  SendMessageW(Handle(), TCM_SETCURSEL, index, 0);
  ShowActive();
}

void TPageControl::ShowActive() {
  // TCM_GETCURSEL gives -1 when no tab is selected, and then every page is hidden.
  const int active = ActivePageIndex();
  for (std::size_t i = 0; i < pages_.size(); ++i)
    pages_[i]->SetVisible(static_cast<int>(i) == active);
}

LRESULT TPageControl::OnNotify(NMHDR* header) {
  if (header->code == TCN_SELCHANGE) ShowActive();
  return 0;
}

}  // namespace ui
