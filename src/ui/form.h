// A form: a top-level window of controls, shown modally (the product: the caller waits
// for its modal result) or non-modally (tests drive it and read its controls).
#pragma once

#include <functional>
#include <vector>

#include "ui/control.h"

namespace ui {

enum class TModalResult { None, OK, Cancel };

class TButton;

class TForm : public TContainer {
 public:
  enum class TBorderStyle {
    Dialog,    // fixed, only a close box
    Sizeable,  // a main window: resizable, minimise and maximise boxes
  };
  // A form with its client area of the given size, centred on the screen, owned by parent
  // (may be null).
  TForm(HWND parent, std::u8string_view caption, int client_width, int client_height,
        TBorderStyle border = TBorderStyle::Dialog);

  // Above every window that does not stay on top itself.
  void SetStayOnTop(bool on_top);
  bool StayOnTop() const;
  ~TForm() override;

  TForm* Form() override { return this; }

  // Shows the form and runs its own message loop until a modal result is set; the owner
  // is disabled meanwhile. The close box gives Cancel.
  TModalResult ShowModal();
  // Shows it without waiting.
  void Show();
  TModalResult ModalResult() const { return modal_result_; }
  // Ends a modal showing. A message is posted so that the modal loop wakes up even when
  // the result was set while a message sent from another thread was handled.
  void SetModalResult(TModalResult r);

  // The form's menu bar; the menu must outlive the form or be destroyed first.
  void SetMenu(class TMenu& menu);

  // Enter presses the default button, Esc the cancel button (when enabled).
  void SetDefaultButton(TButton* b);
  void SetCancelButton(TButton* b);
  TButton* DefaultButton() const { return default_; }
  TButton* CancelButton() const { return cancel_; }

  // Runs the messages that are waiting, without blocking (for tests of a non-modal form).
  static void ProcessMessages();

  bool HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

  void AddHint(const TControl& control);

 private:
  bool PreTranslate(MSG& msg);

  HWND owner_;
  TModalResult modal_result_ = TModalResult::None;
  TButton* default_ = nullptr;
  TButton* cancel_ = nullptr;
  HWND tooltip_ = nullptr;
};

}  // namespace ui
