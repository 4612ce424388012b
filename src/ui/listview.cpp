/*
 * Wraps a report-style, owner-data list view. The control stores only a row count and asks for
 * each cell through LVN_GETDISPINFOW, which OnNotify answers from OnData via CellText. Selection
 * changes arrive as LVN_ITEMCHANGED and become OnSelectItem calls only when the selected bit
 * flips.
 */
#include "ui/listview.h"

#include <commctrl.h>

namespace ui {

TListView::TListView(TContainer* parent, const Rect& r, std::initializer_list<Column> columns) {
  Create(parent, WC_LISTVIEWW,
         WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
         WS_EX_CLIENTEDGE, r);
  // The first LPARAM is the mask and the second the value, so only full-row select is switched on.
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  int index = 0;
  for (const Column& c : columns) {
    std::wstring text = WideUtf8(c.Caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text.data();
    column.cx = c.Width;
    // index++ inserts the columns left to right in the order given.
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
  }
}

void TListView::SetItemCount(int count) {
  // LVSICF_NOSCROLL keeps the scroll position when the count changes.
  SendMessageW(Handle(), LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
}

int TListView::ItemCount() const {
  return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

int TListView::Selected() const {
  // Starting at -1 searches from the first row; the result is -1 when no row is selected.
  return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
}

void TListView::SetSelected(int index) {
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 applies to every row, and state 0 clears selection and focus before the new row is
  // set.
  SendMessageW(Handle(), LVM_SETITEMSTATE, -1, reinterpret_cast<LPARAM>(&none));
  if (index < 0) return;
  LVITEMW item{};
  item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, index, FALSE);
}

void TListView::Refresh() {
  InvalidateRect(Handle(), nullptr, TRUE);
}

std::string TListView::CellText(int row, int column) const {
  if (!OnData || row < 0 || row >= ItemCount()) return {};
  // OnData builds the whole row for each cell. A column past its end gives an empty string.
  const std::vector<std::string> cells = OnData(row);
  return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[column] : "";
}

LRESULT TListView::OnNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
      if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        // The text is kept in cell_, so the list can read it after this returns. lstrcpynW cuts it
        // to cchTextMax, counting the terminator.
        cell_ = Wide(CellText(item.iItem, item.iSubItem));
        lstrcpynW(item.pszText, cell_.c_str(), item.cchTextMax);
      }
      return 0;
    }
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      if (!(change->uChanged & LVIF_STATE) || !OnSelectItem) return 0;
      // Only flips of the selected bit count; focus-only changes return early.
      const bool was = change->uOldState & LVIS_SELECTED, is = change->uNewState & LVIS_SELECTED;
      if (was == is) return 0;
      // Owner-data lists report "all rows deselected" as row -1.
      if (change->iItem >= 0 || !is) OnSelectItem(change->iItem, is);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace ui
