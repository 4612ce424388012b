#include "ui/controls.h"

namespace ui {

TLabel::TLabel(TContainer* parent, const Rect& r, std::u8string_view caption) {
  Create(parent, L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, r, caption);
}

void TLabel::SetBold(bool bold) {
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(UiFont(bold)), TRUE);
}

void TLabel::SetColor(COLORREF color) {
  has_color_ = true;
  color_ = color;
  InvalidateRect(Handle(), nullptr, TRUE);
}

HBRUSH TLabel::OnColor(HDC dc) {
  if (!has_color_) return nullptr;
  SetTextColor(dc, color_);
  SetBkMode(dc, TRANSPARENT);
  return GetSysColorBrush(COLOR_BTNFACE);
}

TButton::TButton(TContainer* parent, const Rect& r, std::u8string_view caption) {
  Create(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, r, caption);
}

void TButton::Click() {
  if (OnClick) OnClick();
  if (ModalResult != TModalResult::None)
    if (TForm* form = Parent() ? Parent()->Form() : nullptr) form->SetModalResult(ModalResult);
}

void TButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

TCheckBox::TCheckBox(TContainer* parent, const Rect& r, std::u8string_view caption) {
  Create(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, r, caption);
}

bool TCheckBox::Checked() const {
  return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

TEdit::TEdit(TContainer* parent, const Rect& r, std::u8string_view text) {
  Create(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, r, text);
}

void TEdit::SetReadOnly(bool read_only) {
  SendMessageW(Handle(), EM_SETREADONLY, read_only ? TRUE : FALSE, 0);
}

bool TEdit::ReadOnly() const {
  return (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void TEdit::OnCommand(WORD code) {
  if (code == EN_CHANGE && OnChange) OnChange();
}

TGroupBox::TGroupBox(TContainer* parent, const Rect& r, std::u8string_view caption) {
  CreateContainer(parent, WS_VISIBLE, 0, r, {}, /*clip_children=*/false);
  // The frame is drawn by a group-box button under the children; the container around
  // it receives their notifications, which a button would not pass on.
  frame_ = CreateWindowExW(0, L"BUTTON", WideUtf8(caption).c_str(),
                           WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, r.Width, r.Height, Handle(),
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
}

class TRadioGroup::TRadioButton : public TControl {
 public:
  TRadioButton(TContainer* parent, const Rect& r, std::u8string_view caption, bool first) {
    Create(parent, L"BUTTON", WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP | WS_TABSTOP : 0),
           0, r, caption);
  }
};

TRadioGroup::TRadioGroup(TContainer* parent, const Rect& r, std::u8string_view caption,
                         std::initializer_list<std::u8string_view> items, int columns)
    : TGroupBox(parent, r, caption) {
  columns = columns < 1 ? 1 : columns;
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  constexpr int kTop = 18;  // below the caption
  const int height = rows > 0 ? (r.Height - kTop - 4) / rows : 0;
  const int width = (r.Width - 16) / columns;
  int i = 0;
  for (std::u8string_view item : items) {
    const Rect cell{8 + (i % columns) * width, kTop + (i / columns) * height, width - 4,
                    height < 20 ? height : 20};
    buttons_.push_back(std::make_unique<TRadioButton>(this, cell, item, i == 0));
    ++i;
  }
}

TRadioGroup::~TRadioGroup() = default;

HWND TRadioGroup::Item(int index) const {
  return buttons_[index]->Handle();
}

int TRadioGroup::ItemIndex() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (SendMessageW(buttons_[i]->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED)
      return static_cast<int>(i);
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    SendMessageW(buttons_[i]->Handle(), BM_SETCHECK,
                 static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace ui
