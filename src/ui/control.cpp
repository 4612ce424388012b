/*
 * Container windows use one window class per module, registered once, whose procedure finds each
 * window's wrapper through a window property. Create and CreateIn bind the wrapper to its window,
 * and HandleMessage then sends a child's WM_COMMAND, WM_NOTIFY, scroll and colour messages back to
 * that child's wrapper. Texts are converted between code page 932 and UTF-16 at this edge. All
 * controls share one font, created once.
 */
#include "ui/control.h"

#include <commctrl.h>

#include "platform/text.h"
#include "ui/form.h"

namespace ui {

// Declared ahead so that ThisModule can take its address.
LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

namespace {

// Every plug-in DLL carries its own copy of this layer inside one host process: the
// container class and the wrapper property belong to the module this code is in, and
// their names carry its address. A class registered by a DLL outlives the DLL's
// unloading; named so, a later copy loaded elsewhere never meets a class whose window
// procedure points into a freed library.
HINSTANCE ThisModule() {
  // FROM_ADDRESS finds the module that holds ContainerProc, which is this DLL and not the host's
  // executable. UNCHANGED_REFCOUNT adds no reference, so nothing has to be freed.
  static const HINSTANCE module = [] {
    HMODULE m = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ContainerProc), &m);
    return m;
  }();
  return module;
}

std::wstring ModuleSuffix() {
  // A dot, at most 16 hex digits of a 64-bit pointer and the terminator need 18 characters, so 24
  // leaves room.
  wchar_t suffix[24];
  wsprintfW(suffix, L".%p", static_cast<void*>(ThisModule()));
  return suffix;
}

const wchar_t* ContainerClass() {
  static const std::wstring name = L"QorvContainer" + ModuleSuffix();
  return name.c_str();
}

const wchar_t* WrapperProperty() {
  static const std::wstring name = L"QorvControl" + ModuleSuffix();
  return name.c_str();
}

void RegisterContainerClass() {
  // The static runs the registration and InitCommonControlsEx once per module.
  // ERROR_CLASS_ALREADY_EXISTS counts as success.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                             ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                                             ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ContainerProc;
    wc.hInstance = ThisModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The Win32 convention for a system colour brush is the colour index plus 1.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ContainerClass();
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  (void)registered;
}

// Messages a child sends its parent about itself, with the child's window.
HWND ChildOf(UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NOTIFY names the sender in its NMHDR; the other listed messages carry it in lparam. Any
  // other message gives null, so it goes to the default procedure.
  switch (message) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lparam);
    case WM_NOTIFY:
      return reinterpret_cast<NMHDR*>(lparam)->hwndFrom;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<HWND>(lparam);
    default:
      return nullptr;
  }
}

}  // namespace

std::wstring Wide(std::string_view cp932) {
  const std::u16string u = platform::Cp932ToUtf16(cp932);
  return std::wstring(u.begin(), u.end());
}

std::wstring WideUtf8(std::u8string_view utf8) {
  return Wide(platform::Utf8ToCp932(utf8));
}

// wchar_t is 16 bits on Windows, so the buffer can be read as char16_t.
std::string Narrow(std::wstring_view wide) {
  return platform::Utf16ToCp932(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

HFONT UiFont(bool bold) {
  auto make = [](int weight) {
    // A negative height asks for a character height of 12 pixels.
    return CreateFontW(-12, 0, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, L"ＭＳ Ｐゴシック");
  };
  // Created once and shared by every control, so these fonts must never be deleted.
  static const HFONT normal = make(FW_NORMAL);
  static const HFONT heavy = make(FW_BOLD);
  return bold ? heavy : normal;
}

TControl::~TControl() {
  // Removing the property first means that messages sent during DestroyWindow find no wrapper.
  // Without it they would reach an object whose derived parts are already destroyed.
  if (handle_ && IsWindow(handle_)) {
    RemovePropW(handle_, WrapperProperty());
    DestroyWindow(handle_);
  }
}

void TControl::Create(TContainer* parent, const wchar_t* window_class, DWORD style, DWORD ex_style,
                      const Rect& r, std::u8string_view text) {
  RegisterContainerClass();
  parent_ = parent;
  if (parent) style |= WS_CHILD;
  // Passing this as the creation parameter lets ContainerProc bind at WM_NCCREATE, so messages
  // sent during creation already reach the wrapper. Windows of other classes are bound just below
  // instead.
  HWND hwnd =
      CreateWindowExW(ex_style, window_class, WideUtf8(text).c_str(), style, r.Left, r.Top, r.Width,
                      r.Height, parent ? parent->Handle() : nullptr, nullptr, ThisModule(), this);
  if (!hwnd) return;
  Bind(hwnd);
  // FALSE: the new font is set without a redraw.
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
}

void TControl::CreateIn(HWND foreign_parent, const wchar_t* window_class, DWORD style,
                        DWORD ex_style, const Rect& r) {
  RegisterContainerClass();
  // A message-only window is no child.
  if (foreign_parent != HWND_MESSAGE) style |= WS_CHILD;
  HWND hwnd = CreateWindowExW(ex_style, window_class, L"", style, r.Left, r.Top, r.Width, r.Height,
                              foreign_parent, nullptr, ThisModule(), this);
  if (!hwnd) return;
  Bind(hwnd);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
}

const wchar_t* TContainer::ContainerClassName() {
  RegisterContainerClass();
  return ContainerClass();
}

void TControl::Bind(HWND hwnd) {
  handle_ = hwnd;
  SetPropW(hwnd, WrapperProperty(), this);
}

TControl* TControl::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<TControl*>(GetPropW(hwnd, WrapperProperty())) : nullptr;
}

std::string TControl::Text() const {
  // One more character for the terminator. The copied length can come out shorter than the
  // reported one, so the string is cut to the count actually copied.
  const int n = GetWindowTextLengthW(handle_);
  std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(handle_, w.data(), n + 1);
  w.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Narrow(w);
}

void TControl::SetText(std::string_view cp932) {
  SetWindowTextW(handle_, Wide(cp932).c_str());
}

void TControl::SetText(std::u8string_view utf8) {
  SetWindowTextW(handle_, WideUtf8(utf8).c_str());
}

bool TControl::Enabled() const {
  return IsWindowEnabled(handle_) != FALSE;
}

void TControl::SetEnabled(bool enabled) {
  EnableWindow(handle_, enabled ? TRUE : FALSE);
}

bool TControl::Visible() const {
  return (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::SetVisible(bool visible) {
  // SW_SHOWNA shows the window without activating it.
  ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::SetBounds(const Rect& r) {
  MoveWindow(handle_, r.Left, r.Top, r.Width, r.Height, TRUE);
}

Rect TControl::Bounds() const {
  RECT w;
  GetWindowRect(handle_, &w);
  HWND parent = GetParent(handle_);
  // The RECT's two corners are mapped as two points, from screen coordinates to the parent's
  // client coordinates.
  if (parent) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&w), 2);
  return {w.left, w.top, w.right - w.left, w.bottom - w.top};
}

void TControl::SetFocus() {
  ::SetFocus(handle_);
}

void TControl::SetHint(std::u8string_view utf8) {
  hint_ = WideUtf8(utf8);
  // The hint goes to a form only when the chain of parents reaches one; otherwise it is only kept.
  if (TForm* form = parent_ ? parent_->Form() : nullptr) form->AddHint(*this);
}

void TContainer::CreateContainer(TContainer* parent, DWORD style, DWORD ex_style, const Rect& r,
                                 std::u8string_view text, bool clip_children) {
  // WS_EX_CONTROLPARENT lets dialog navigation such as Tab move into the container's children.
  Create(parent, ContainerClass(), style | (clip_children ? WS_CLIPCHILDREN : 0),
         ex_style | WS_EX_CONTROLPARENT, r, text);
}

TForm* TContainer::Form() {
  return Parent() ? Parent()->Form() : nullptr;
}

bool TContainer::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  const HWND from = ChildOf(message, wparam, lparam);
  TControl* child = FromHandle(from);
  if (!child) {
    // Labels, buttons, frames and read-only edits stand on the dialog face.
    if (from && (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN)) {
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      return true;
    }
    return false;
  }
  switch (message) {
    case WM_COMMAND:
      child->OnCommand(HIWORD(wparam));
      result = 0;
      return true;
    case WM_NOTIFY:
      result = child->OnNotify(reinterpret_cast<NMHDR*>(lparam));
      return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
      child->OnScroll();
      result = 0;
      return true;
    default:
      // The remaining colour messages reach here. An edit or list box whose wrapper gives no brush
      // falls through to the default procedure.
      if (HBRUSH brush = child->OnColor(reinterpret_cast<HDC>(wparam))) {
        result = reinterpret_cast<LRESULT>(brush);
        return true;
      }
      if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
        SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
      }
      return false;
  }
}

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages that arrive before WM_NCCREATE find no wrapper and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    if (auto* self = static_cast<TContainer*>(create->lpCreateParams)) self->Bind(hwnd);
  }
  // The cast gives null for a wrapper that is not a container, and that window then gets only the
  // default handling.
  auto* self = dynamic_cast<TContainer*>(TControl::FromHandle(hwnd));
  LRESULT result = 0;
  if (self && self->HandleMessage(message, wparam, lparam, result)) return result;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TPanel::TPanel(TContainer* parent, const Rect& r) {
  CreateContainer(parent, WS_VISIBLE, 0, r);
}

TPanel::TPanel(HWND foreign_parent, const Rect& r) {
  // CreateContainer needs a parent of ours, so the clip and control-parent styles are set here
  // directly.
  CreateIn(foreign_parent, ContainerClass(), WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, r);
}

}  // namespace ui
