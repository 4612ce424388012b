// The pattern editor: one entry's pattern, output pattern and target, with a test of its
// own.
#pragma once

#include "regsort/pcreman.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace regsort {

class TFormEditPCRE : public ui::TForm {
 public:
  explicit TFormEditPCRE(HWND owner);

  // The entry into the fields, and back.
  void SetEntry(const TPCREManager::EditedEntry& entry);
  TPCREManager::EditedEntry Entry() const;

  void EditPatternChange();
  void EditTestChange();
  void BtnTestClick();

  ui::TPanel Panel1;
  ui::TLabel LbPattern;
  ui::TLabel LbInvalid;
  ui::TEdit EditPattern;
  ui::TLabel LbFormat;
  ui::TEdit EditFormat;
  ui::TRadioGroup RgTarget;
  ui::TGroupBox GbTest;
  ui::TLabel LbTest;
  ui::TEdit EditTest;
  ui::TButton BtnTest;
  ui::TLabel LbMatchResult;
  ui::TEdit EditMatchResult;
  ui::TButton BtnOK;
  ui::TButton BtnCancel;

 private:
  int32_t target_ = 0;
};

// Shows the editor modally for one entry of the table; true when it was changed.
bool EditEntry(HWND owner, TPCREManager& table, int32_t index);

}  // namespace regsort
