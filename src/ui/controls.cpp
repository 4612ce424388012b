/*
 * Wraps standard Windows controls and common controls as TControl subclasses. Each constructor
 * creates its window through Create with a class name and styles, and later calls read or change
 * state by sending messages to Handle(). The OnCommand, OnScroll and OnColor overrides turn
 * notification codes into calls of the std::function callbacks, when those are set. TGroupBox
 * creates a frame button inside its own container window, and TRadioGroup lays out its child
 * buttons inside that frame. TButton reaches its form through its parent to end a modal showing.
 */
#include "ui/controls.h"

#include <commctrl.h>

namespace ui {

TLabel::TLabel(TContainer* parent, const Rect& r, std::u8string_view caption) {
  // SS_NOPREFIX shows an ampersand in the caption as it is, rather than underlining the next
  // letter.
  Create(parent, L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, r, caption);
}

void TLabel::SetBold(bool bold) {
  // The lParam of TRUE asks the control to redraw at once in the new font.
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(UiFont(bold)), TRUE);
}

void TLabel::SetColor(COLORREF color) {
  has_color_ = true;
  color_ = color;
  // Erasing the whole label makes the next paint go through OnColor again, so the new colour shows
  // straight away.
  InvalidateRect(Handle(), nullptr, TRUE);
}

// Null is returned while no colour was set. Otherwise the text is drawn transparently, and the
// brush is a system colour brush, which is never to be deleted.
HBRUSH TLabel::OnColor(HDC dc) {
  if (!has_color_) return nullptr;
  SetTextColor(dc, color_);
  SetBkMode(dc, TRANSPARENT);
  return GetSysColorBrush(COLOR_BTNFACE);
}

TButton::TButton(TContainer* parent, const Rect& r, std::u8string_view caption) {
  Create(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, r, caption);
}

// OnClick runs first, so a handler can still change ModalResult before it is read. A button whose
// parent has no form only runs OnClick.
void TButton::Click() {
  if (OnClick) OnClick();
  if (ModalResult != TModalResult::None)
    if (TForm* form = Parent() ? Parent()->Form() : nullptr) form->SetModalResult(ModalResult);
}

void TButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

TCheckBox::TCheckBox(TContainer* parent, const Rect& r, std::u8string_view caption) {
  // BS_AUTOCHECKBOX toggles itself on a click, so Checked reads the control's state rather than a
  // stored field.
  Create(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, r, caption);
}

bool TCheckBox::Checked() const {
  // An indeterminate state counts as unchecked here.
  return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

TEdit::TEdit(TContainer* parent, const Rect& r, std::u8string_view text) {
  // Without ES_AUTOHSCROLL, typing would stop at the right edge of the box.
  Create(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, r, text);
}

void TEdit::SetReadOnly(bool read_only) {
  SendMessageW(Handle(), EM_SETREADONLY, read_only ? TRUE : FALSE, 0);
}

bool TEdit::ReadOnly() const {
  // Reads the style bit that EM_SETREADONLY sets on the control.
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
  // The frame is made directly rather than through Create, so it gets the UI font here; otherwise
  // its caption would use the system font.
  SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
}

class TRadioGroup::TRadioButton : public TControl {
 public:
  TRadioButton(TContainer* parent, const Rect& r, std::u8string_view caption, bool first) {
    // Only the first button carries WS_GROUP and WS_TABSTOP. Tab therefore stops at the group
    // once, the arrow keys move within it, and BS_AUTORADIOBUTTON unchecks the group's other
    // buttons on a click.
    Create(parent, L"BUTTON", WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP | WS_TABSTOP : 0),
           0, r, caption);
  }
};

TRadioGroup::TRadioGroup(TContainer* parent, const Rect& r, std::u8string_view caption,
                         std::initializer_list<std::u8string_view> items, int columns)
    : TGroupBox(parent, r, caption) {
  columns = columns < 1 ? 1 : columns;
  // Example: with 5 items in 2 columns and r of 200x100, rows is 3, height is (100-18-4)/3=26 and
  // width is (200-16)/2=92. Item 3 then lands at x=100, y=44, with size 88x20, since the height is
  // capped at 20. With no items, rows is 0 and no buttons are made.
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

// Defined here, where TRadioButton is complete, so the unique_ptr vector can destroy the buttons.
TRadioGroup::~TRadioGroup() = default;

HWND TRadioGroup::Item(int index) const {
  return buttons_[index]->Handle();
}

int TRadioGroup::ItemIndex() const {
  // Returns the first checked button, scanning in order.
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (SendMessageW(buttons_[i]->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED)
      return static_cast<int>(i);
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  // Every button is set explicitly, so an index outside 0..Count()-1 leaves all of them unchecked.
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    SendMessageW(buttons_[i]->Handle(), BM_SETCHECK,
                 static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

TListBox::TListBox(TContainer* parent, const Rect& r) {
  // LBS_NOTIFY is needed for LBN_SELCHANGE to reach OnCommand. LBS_NOINTEGRALHEIGHT keeps the
  // exact height of r instead of rounding it to whole rows.
  Create(parent, L"LISTBOX",
         WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE,
         r);
}

void TListBox::Clear() {
  SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

int TListBox::Add(std::string_view cp932) {
  // The temporary wide string lives until the end of the full expression, so it outlasts the send.
  // The result is the new zero-based index, or a negative error code.
  return static_cast<int>(
      SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(cp932).c_str())));
}

int TListBox::Count() const {
  return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

std::string TListBox::Item(int index) const {
  // An index out of range gives LB_ERR and so an empty string. Otherwise the buffer gets one extra
  // slot for the terminator, which is trimmed afterwards.
  const LRESULT n = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
  if (n == LB_ERR) return {};
  std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
  SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(w.data()));
  w.resize(static_cast<std::size_t>(n));
  return Narrow(w);
}

int TListBox::ItemIndex() const {
  const LRESULT i = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
  return i == LB_ERR ? -1 : static_cast<int>(i);
}

void TListBox::SetItemIndex(int index) {
  // An index of -1 clears the selection.
  SendMessageW(Handle(), LB_SETCURSEL, index, 0);
}

void TListBox::OnCommand(WORD code) {
  // LBN_SELCHANGE comes from user changes only, not from LB_SETCURSEL, so SetItemIndex does not
  // call OnClick.
  if (code == LBN_SELCHANGE && OnClick) OnClick();
}

TProgressBar::TProgressBar(TContainer* parent, const Rect& r) {
  Create(parent, PROGRESS_CLASSW, WS_VISIBLE, 0, r);
  // PBM_SETRANGE32 takes full int bounds, whereas PBM_SETRANGE is limited to 16 bits.
  SetRange(0, 100);
}

void TProgressBar::SetRange(int min, int max) {
  SendMessageW(Handle(), PBM_SETRANGE32, min, max);
}

void TProgressBar::SetPosition(int position) {
  SendMessageW(Handle(), PBM_SETPOS, position, 0);
}

int TProgressBar::Position() const {
  return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

TUpDown::TUpDown(TContainer* parent, TEdit& buddy, int min, int max) {
  // The arrows sit just right of the buddy: a buddy at 100,10 with size 80x22 gives 180,10 with
  // size 16x22.
  const Rect b = buddy.Bounds();
  Create(parent, UPDOWN_CLASSW,
         WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0,
         {b.Left + b.Width, b.Top, 16, b.Height});
  // UDS_SETBUDDYINT writes the position into the edit as text. UDS_NOTHOUSANDS keeps separators
  // out of that text.
  SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.Handle()), 0);
  SendMessageW(Handle(), UDM_SETRANGE32, min, max);
}

int TUpDown::Position() const {
  return static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}

void TUpDown::SetPosition(int position) {
  SendMessageW(Handle(), UDM_SETPOS32, 0, position);
}

void TUpDown::OnScroll() {
  if (OnChange) OnChange();
}

}  // namespace ui
