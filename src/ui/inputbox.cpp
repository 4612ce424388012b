/*
 * Builds a fixed-size dialog with a prompt, one edit and OK and Cancel buttons. InputQuery shows
 * it modally and copies the edit's text back only when OK ended it.
 */
#include "ui/inputbox.h"

namespace ui {

TFormInputBox::TFormInputBox(HWND owner, std::u8string_view caption, std::u8string_view prompt,
                             std::string_view initial_cp932)
    : TForm(owner, caption, 360, 108),
      LbPrompt(this, {12, 12, 336, 16}, prompt),
      EditValue(this, {12, 34, 336, 22}),
      BtnOK(this, {192, 72, 75, 25}, u8"OK"),
      BtnCancel(this, {273, 72, 75, 25}, u8"キャンセル") {
  EditValue.SetText(initial_cp932);
  // With these results, a click on either button ends ShowModal through TButton::Click.
  BtnOK.ModalResult = TModalResult::OK;
  BtnCancel.ModalResult = TModalResult::Cancel;
  SetDefaultButton(&BtnOK);
  SetCancelButton(&BtnCancel);
}

bool InputQuery(HWND owner, std::u8string_view caption, std::u8string_view prompt,
                std::string& value) {
  TFormInputBox box(owner, caption, prompt, value);
  box.EditValue.SetFocus();
  // Selecting all the text lets typing replace the initial value.
  SendMessageW(box.EditValue.Handle(), EM_SETSEL, 0, -1);
  if (box.ShowModal() != TModalResult::OK) return false;
  // On Cancel or close, value keeps its old text.
  value = box.EditValue.Text();
  return true;
}

}  // namespace ui
