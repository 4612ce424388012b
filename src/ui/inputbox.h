// The input box: a caption, a prompt, one line of text, OK and Cancel.
#pragma once

#include <string>

#include "ui/controls.h"
#include "ui/form.h"

namespace ui {

class TFormInputBox : public TForm {
 public:
  TFormInputBox(HWND owner, std::u8string_view caption, std::u8string_view prompt,
                std::string_view initial_cp932);
  TLabel LbPrompt;
  TEdit EditValue;
  TButton BtnOK;
  TButton BtnCancel;
};

// Shows the input box modally; true, with value set to the text, when confirmed.
bool InputQuery(HWND owner, std::u8string_view caption, std::u8string_view prompt,
                std::string& value);

}  // namespace ui
