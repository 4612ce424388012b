// The window layer's base: a control owns one window and knows its wrapper object, and a
// container (form, panel, tab sheet, group box) is a window of our own class whose one
// window procedure hands WM_COMMAND, WM_NOTIFY and the colour messages of its children
// back to their wrappers. Texts are code page 932 here and UTF-16 towards Windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ui {

struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TContainer;

class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl();

  HWND Handle() const { return handle_; }
  TContainer* Parent() const { return parent_; }

  // The window text, code page 932.
  std::string Text() const;
  void SetText(std::string_view cp932);
  // The same from a UTF-8 literal of ours.
  void SetText(std::u8string_view utf8);

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  void SetBounds(const Rect& r);
  Rect Bounds() const;  // relative to the parent's client area
  void SetFocus();
  // A tool tip text is kept, shown by the form's tool tip (hints of the design).
  void SetHint(std::u8string_view utf8);
  const std::wstring& Hint() const { return hint_; }

  // The wrapper of a window made by this layer, or null.
  static TControl* FromHandle(HWND hwnd);

  // Reflected from the parent container; the default ignores them.
  virtual void OnCommand(WORD code) {}
  virtual LRESULT OnNotify(NMHDR* header) { return 0; }
  // WM_HSCROLL / WM_VSCROLL from this control (up-down arrows, track bars).
  virtual void OnScroll() {}
  // WM_CTLCOLORSTATIC / WM_CTLCOLOREDIT / WM_CTLCOLORBTN: a brush, or null for the default.
  virtual HBRUSH OnColor(HDC dc) { return nullptr; }

 protected:
  TControl() = default;
  // Creates the window as a child of parent (or top-level when parent is null) and binds
  // it to this object.
  void Create(TContainer* parent, const wchar_t* window_class, DWORD style, DWORD ex_style,
              const Rect& r, std::u8string_view text = {});
  // The same inside a window that is not ours (Parent() is then null).
  void CreateIn(HWND foreign_parent, const wchar_t* window_class, DWORD style, DWORD ex_style,
                const Rect& r);
  void Bind(HWND hwnd);

 private:
  friend LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
  HWND handle_ = nullptr;
  TContainer* parent_ = nullptr;
  std::wstring hint_;
};

// A window of our own class that holds other controls.
class TContainer : public TControl {
 public:
  // Messages the container handles itself before the default procedure.
  virtual bool HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  // The form this container belongs to (itself for a form).
  virtual class TForm* Form();

 protected:
  TContainer() = default;
  // Children are clipped out of the container's painting unless a child covers the whole
  // container and paints only part of it (a group box's frame).
  void CreateContainer(TContainer* parent, DWORD style, DWORD ex_style, const Rect& r,
                       std::u8string_view text = {}, bool clip_children = true);
  // The window class of containers, for windows of ours without a wrapper's parent.
  static const wchar_t* ContainerClassName();

 private:
  friend LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
};

// A plain area that holds controls (a panel without a border, a page's client area).
class TPanel : public TContainer {
 public:
  TPanel(TContainer* parent, const Rect& r);
  // A panel inside a window that is not ours (a host's window that hosts a status panel).
  TPanel(HWND foreign_parent, const Rect& r);
};

// Texts across the edge.
std::wstring Wide(std::string_view cp932);
std::wstring WideUtf8(std::u8string_view utf8);
std::string Narrow(std::wstring_view wide);

// The user-interface font of the design: "ＭＳ Ｐゴシック", 12 pixels; bold on request.
HFONT UiFont(bool bold = false);

}  // namespace ui
