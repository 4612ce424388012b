// The simple controls: labels, buttons, check boxes, edits, group boxes, radio groups.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/control.h"
#include "ui/form.h"

namespace ui {

class TLabel : public TControl {
 public:
  TLabel(TContainer* parent, const Rect& r, std::u8string_view caption = {});
  void SetBold(bool bold);
  // A text colour of its own (the default is the system's).
  void SetColor(COLORREF color);
  HBRUSH OnColor(HDC dc) override;

 private:
  bool has_color_ = false;
  COLORREF color_ = 0;
};

class TButton : public TControl {
 public:
  TButton(TContainer* parent, const Rect& r, std::u8string_view caption);
  // Sets the form's modal result (unless None) after OnClick has run.
  TModalResult ModalResult = TModalResult::None;
  std::function<void()> OnClick;
  // What a user's click does: OnClick, then the modal result.
  void Click();
  void OnCommand(WORD code) override;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TContainer* parent, const Rect& r, std::u8string_view caption);
  bool Checked() const;
  void SetChecked(bool checked);
};

class TEdit : public TControl {
 public:
  TEdit(TContainer* parent, const Rect& r, std::u8string_view text = {});
  // A read-only edit is shown greyed, as the design asks for result fields.
  void SetReadOnly(bool read_only);
  bool ReadOnly() const;
  std::function<void()> OnChange;
  void OnCommand(WORD code) override;
};

// A frame with a caption; its controls are its children.
class TGroupBox : public TContainer {
 public:
  TGroupBox(TContainer* parent, const Rect& r, std::u8string_view caption);

 private:
  HWND frame_;
};

// A group box of radio buttons, one choice at a time.
class TRadioGroup : public TGroupBox {
 public:
  // The choices fill the frame in rows of `columns`, top to bottom.
  TRadioGroup(TContainer* parent, const Rect& r, std::u8string_view caption,
              std::initializer_list<std::u8string_view> items, int columns = 1);
  int ItemIndex() const;  // -1 when none is chosen
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.size()); }
  HWND Item(int index) const;
  ~TRadioGroup() override;

 private:
  class TRadioButton;
  std::vector<std::unique_ptr<TRadioButton>> buttons_;
};

// A list of texts, one selected at a time.
class TListBox : public TControl {
 public:
  TListBox(TContainer* parent, const Rect& r);
  void Clear();
  int Add(std::string_view cp932);
  int Count() const;
  std::string Item(int index) const;
  int ItemIndex() const;  // -1 when none is selected
  void SetItemIndex(int index);
  std::function<void()> OnClick;  // the selection changed
  void OnCommand(WORD code) override;
};

class TProgressBar : public TControl {
 public:
  // A bar over 0..100 until SetRange says otherwise.
  TProgressBar(TContainer* parent, const Rect& r);
  void SetRange(int min, int max);
  void SetPosition(int position);
  int Position() const;
};

// Arrows beside an edit that step the number in it between min and max.
class TUpDown : public TControl {
 public:
  TUpDown(TContainer* parent, TEdit& buddy, int min, int max);
  int Position() const;
  void SetPosition(int position);
  // After an arrow changed the number.
  std::function<void()> OnChange;
  void OnScroll() override;
};

}  // namespace ui
