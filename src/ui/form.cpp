/*
 * Builds top-level forms and runs their message handling. The constructor sizes the window from
 * the wanted client area, centres it on the screen and makes it owned by parent. ShowModal
 * disables the owner and runs its own GetMessage loop until SetModalResult stores a result other
 * than None; ProcessMessages instead drains the queue without blocking. Both loops pass each
 * message through PreTranslate, which maps Enter and Esc to the default and cancel buttons and
 * lets IsDialogMessage handle Tab. HandleMessage handles the close box, IDOK/IDCANCEL commands and
 * menu bar commands, which it finds through TMenuItem::FromCommand.
 */
#include "ui/form.h"

#include <commctrl.h>

#include "ui/controls.h"
#include "ui/menu.h"

namespace ui {

TForm::TForm(HWND parent, std::u8string_view caption, int client_width, int client_height,
             TBorderStyle border)
    : owner_(parent) {
  const bool dialog = border == TBorderStyle::Dialog;
  const DWORD style =
      dialog ? WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME : WS_OVERLAPPEDWINDOW;
  const DWORD ex_style = dialog ? WS_EX_DLGMODALFRAME : 0;
  RECT r{0, 0, client_width, client_height};
  // The rect grows by the frame and caption, so the client area comes out exactly client_width by
  // client_height.
  AdjustWindowRectEx(&r, style, FALSE, ex_style);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Example: a screen 1920 wide and a window 376 wide give x=772. A window larger than the screen
  // gets a negative position.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  CreateContainer(nullptr, style, ex_style, {x, y, w, h}, caption);
  // A child style was not asked for: a form is owned, not parented.
  if (Handle() && owner_)
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
  // Only the close box: no minimise, maximise or size entries in the system menu.
  if (HMENU menu = dialog ? GetSystemMenu(Handle(), FALSE) : nullptr) {
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
  }
}

TForm::~TForm() {
  // The tooltip exists only once AddHint has run.
  if (tooltip_) DestroyWindow(tooltip_);
}

void TForm::SetMenu(TMenu& menu) {
  menu.AttachTo(Handle());
}

void TForm::SetStayOnTop(bool on_top) {
  SetWindowPos(Handle(), on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TForm::StayOnTop() const {
  return (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void TForm::SetDefaultButton(TButton* b) {
  default_ = b;
  // BS_DEFPUSHBUTTON only draws the thick border; Enter is handled in PreTranslate.
  if (b) SendMessageW(b->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void TForm::SetCancelButton(TButton* b) {
  cancel_ = b;
}

void TForm::SetModalResult(TModalResult r) {
  modal_result_ = r;
  // WM_NULL does nothing when dispatched. It only makes GetMessage return, so that the loop
  // condition is tested again.
  if (r != TModalResult::None) PostMessageW(Handle(), WM_NULL, 0, 0);
}

void TForm::Show() {
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
}

void TForm::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TForm* form = nullptr;
    // Walks up the parent chain until a window maps to a TContainer, so keys typed in any control
    // reach their form's PreTranslate.
    for (HWND w = msg.hwnd; w && !form; w = GetParent(w))
      if (auto* c = dynamic_cast<TContainer*>(FromHandle(w))) form = c->Form();
    if (form && form->PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Enter and Esc go to the form's buttons; Tab moves between controls.
bool TForm::PreTranslate(MSG& msg) {
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
    TButton* b = msg.wParam == VK_RETURN ? default_ : cancel_;
    if (b && b->Enabled() && b->Visible()) {
      b->Click();
      return true;
    }
    // Esc is swallowed even with no usable cancel button, so it never reaches IsDialogMessage.
    // Enter with no usable default button falls through to it.
    if (msg.wParam == VK_ESCAPE) return true;
  }
  return IsDialogMessageW(Handle(), &msg) != FALSE;
}

TModalResult TForm::ShowModal() {
  modal_result_ = TModalResult::None;
  // The owner is re-enabled only if it was enabled before, so an inner modal form leaves an owner
  // disabled by an outer one as it was.
  const bool owner_enabled = owner_ && IsWindowEnabled(owner_);
  if (owner_enabled) EnableWindow(owner_, FALSE);
  Show();
  MSG msg;
  // The loop also ends when GetMessage returns 0 on WM_QUIT, or -1 on failure.
  while (modal_result_ == TModalResult::None && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner comes back before the form hides, so that it, not another program, gets
  // the activation.
  if (owner_enabled) EnableWindow(owner_, TRUE);
  ShowWindow(Handle(), SW_HIDE);
  if (modal_result_ == TModalResult::None) modal_result_ = TModalResult::Cancel;  // WM_QUIT
  return modal_result_;
}

bool TForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_CLOSE) {
    // WM_CLOSE goes no further, so the window is not destroyed; the modal loop ends and hides it.
    SetModalResult(TModalResult::Cancel);
    result = 0;
    return true;
  }
  // IsDialogMessage turns Enter and Esc into IDOK / IDCANCEL commands from no control.
  if (message == WM_COMMAND && lparam == 0 &&
      (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    TButton* b = LOWORD(wparam) == IDOK ? default_ : cancel_;
    // Unlike PreTranslate, this path does not check whether the button is visible.
    if (b && b->Enabled()) b->Click();
    result = 0;
    return true;
  }
  // Menu bar items: a command from no control and no accelerator.
  if (message == WM_COMMAND && lparam == 0 && HIWORD(wparam) == 0)
    if (TMenuItem* item = TMenuItem::FromCommand(LOWORD(wparam))) {
      item->Click();
      result = 0;
      return true;
    }
  return TContainer::HandleMessage(message, wparam, lparam, result);
}

void TForm::AddHint(const TControl& control) {
  if (!tooltip_) {
    // Created on the first hint. TTS_ALWAYSTIP shows tips even while the form is inactive.
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // Setting a maximum width makes long hints wrap onto several lines at 400 pixels.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS lets the tooltip watch that
  // window's mouse messages itself.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = Handle();
  info.uId = reinterpret_cast<UINT_PTR>(control.Handle());
  info.lpszText = const_cast<wchar_t*>(control.Hint().c_str());
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace ui
