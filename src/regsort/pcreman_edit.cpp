// What the table does for the settings dialog: rows for its list and the edit of one entry.
#include "regsort/pcreman.h"

namespace regsort {

std::array<std::string, 3> TPCREManager::FillListItem(int32_t index) const {
  const TPCRE& entry = Item(index);
  return {TargetCaption(Target(index)), entry.GetPattern(), entry.GetFormat()};
}

bool TPCREManager::Edit(int32_t index, const std::function<bool(EditedEntry&)>& editor) {
  if (index < 0 || index >= Count()) return false;
  TPCRE& entry = Item(index);
  EditedEntry edited{entry.GetPattern(), entry.GetFormat(), Target(index)};
  if (!editor(edited)) return false;
  entry.Assign(std::move(edited.Pattern), std::move(edited.Format));
  SetTarget(index, edited.Target);
  return true;
}

}  // namespace regsort
