// A report-style list view whose rows the owner supplies on request (owner data): the
// list holds no texts, only a row count, so it stays instant with any number of rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class TListView : public TControl {
 public:
  struct Column {
    std::u8string_view Caption;
    int Width;
  };
  // One row selected at a time; the selection stays visible when the list loses focus.
  TListView(TContainer* parent, const Rect& r, std::initializer_list<Column> columns);

  void SetItemCount(int count);
  int ItemCount() const;
  // -1 when no row is selected.
  int Selected() const;
  void SetSelected(int index);
  // Redraws every row from the owner's data.
  void Refresh();
  // The texts of one cell as shown (code page 932), asked of the owner.
  std::string CellText(int row, int column) const;

  // The texts of a row, column by column (code page 932).
  std::function<std::vector<std::string>(int row)> OnData;
  // A row became selected (true) or lost its selection (false).
  std::function<void(int row, bool selected)> OnSelectItem;

  LRESULT OnNotify(NMHDR* header) override;

 private:
  std::wstring cell_;  // the text last handed to the list, alive until the next request
};

}  // namespace ui
