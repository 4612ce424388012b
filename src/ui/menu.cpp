/*
 * Builds Win32 menus from TMenu and TMenuItem objects and ties them to TAction state. Each item
 * gets a new command id recorded in a process-wide map, so WM_COMMAND handling and TrackPopupMenu
 * results can find the item through FromCommand; an item's destructor removes its entry. A TAction
 * holds a caption, enabled and checked state, and pushes them to its bound buttons and menu items
 * on every change. Items and actions unlink from each other when either is destroyed.
 */
#include "ui/menu.h"

#include <algorithm>
#include <map>

#include "platform/text.h"
#include "ui/controls.h"

namespace ui {
namespace {

// Command identifiers of menu items, from above the dialog identifiers (IDOK, IDCANCEL)
// that keyboard handling sends.
constexpr UINT kFirstCommand = 0x1000;

std::map<UINT, TMenuItem*>& Commands() {
  // A function-local static is built on first use, whatever the order in which other statics are
  // initialised.
  static std::map<UINT, TMenuItem*> commands;
  return commands;
}

UINT NewCommand(TMenuItem* item) {
  // Ids only grow, so the id of a destroyed item is never handed out again.
  static UINT next = kFirstCommand;
  Commands()[next] = item;
  return next++;
}

std::wstring MenuText(HMENU menu, UINT id) {
  // Captions longer than 255 characters are cut short.
  wchar_t buffer[256] = {};
  GetMenuStringW(menu, id, buffer, 256, MF_BYCOMMAND);
  return buffer;
}

}  // namespace

TAction::TAction(std::u8string_view caption) : caption_(platform::Utf8ToCp932(caption)) {}

TAction::~TAction() {
  // Clears each item's back pointer, so items never reach an action that is gone.
  for (TMenuItem* item : items_) item->action_ = nullptr;
}

void TAction::SetCaption(std::u8string_view utf8) {
  caption_ = platform::Utf8ToCp932(utf8);
  Update();
}

void TAction::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

void TAction::SetChecked(bool checked) {
  checked_ = checked;
  Update();
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute) return false;
  OnExecute();
  return true;
}

void TAction::Bind(TButton& button) {
  buttons_.push_back(&button);
  // Binding replaces any OnClick the button had, and Execute does nothing while the action is
  // disabled.
  button.OnClick = [this] { Execute(); };
  Update();
}

void TAction::Update() {
  for (TButton* b : buttons_) {
    // An empty caption leaves the button's own text.
    if (!caption_.empty()) b->SetText(std::string_view(caption_));
    b->SetEnabled(enabled_);
  }
  for (TMenuItem* item : items_) item->Update();
}

TMenuItem::TMenuItem(HMENU owner, std::u8string_view caption)
    : owner_(owner), id_(NewCommand(this)) {
  AppendMenuW(owner_, MF_STRING, id_, WideUtf8(caption).c_str());
}

TMenuItem::~TMenuItem() {
  Commands().erase(id_);
  if (action_) {
    auto& items = action_->items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
}

TMenuItem& TMenuItem::Add(std::u8string_view caption) {
  if (!submenu_) {
    // The first Add turns a plain entry into a submenu entry. MF_POPUP replaces its id with the
    // popup handle, so id_ no longer finds it in owner_; Caption therefore searches by position
    // and SetCaption returns early.
    submenu_ = CreatePopupMenu();
    // The submenu belongs to the item's menu from now on and goes with it.
    ModifyMenuW(owner_, id_, MF_BYCOMMAND | MF_POPUP | MF_STRING,
                reinterpret_cast<UINT_PTR>(submenu_), MenuText(owner_, id_).c_str());
  }
  items_.push_back(std::unique_ptr<TMenuItem>(new TMenuItem(submenu_, caption)));
  return *items_.back();
}

void TMenuItem::AddSeparator() {
  Add(u8"");
  // The separator is first added as an item, so it keeps an id and an owning TMenuItem.
  ModifyMenuW(submenu_, items_.back()->id_, MF_BYCOMMAND | MF_SEPARATOR, items_.back()->id_,
              nullptr);
}

std::string TMenuItem::Caption() const {
  if (submenu_) {
    // A submenu's entry is found by its position in its menu.
    for (int i = 0, n = GetMenuItemCount(owner_); i < n; ++i)
      if (GetSubMenu(owner_, i) == submenu_) {
        wchar_t buffer[256] = {};
        GetMenuStringW(owner_, i, buffer, 256, MF_BYPOSITION);
        return Narrow(buffer);
      }
    return {};
  }
  return Narrow(MenuText(owner_, id_));
}

void TMenuItem::SetCaption(std::string_view cp932) {
  if (submenu_) return;
  ModifyMenuW(owner_, id_, MF_BYCOMMAND | MF_STRING, id_, Wide(cp932).c_str());
}

bool TMenuItem::Enabled() const {
  return !(GetMenuState(owner_, id_, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

void TMenuItem::SetEnabled(bool enabled) {
  // MF_GRAYED both disables and greys the item, and Enabled reads it back as disabled.
  EnableMenuItem(owner_, id_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool TMenuItem::Checked() const {
  return (GetMenuState(owner_, id_, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void TMenuItem::SetChecked(bool checked) {
  CheckMenuItem(owner_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void TMenuItem::SetAction(TAction* action) {
  if (action_) {
    auto& items = action_->items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  action_ = action;
  if (action_) {
    action_->items_.push_back(this);
    Update();
  }
}

void TMenuItem::Update() {
  if (!action_) return;
  // An empty action caption keeps the item's own caption.
  if (!action_->Caption().empty()) SetCaption(action_->Caption());
  SetEnabled(action_->Enabled());
  SetChecked(action_->Checked());
}

void TMenuItem::Click() {
  // AutoCheck toggles before the action and OnClick run, so both see the new state.
  if (!Enabled()) return;
  if (AutoCheck) SetChecked(!Checked());
  if (action_) action_->Execute();
  if (OnClick) OnClick();
}

TMenuItem* TMenuItem::FromCommand(UINT id) {
  const auto it = Commands().find(id);
  return it == Commands().end() ? nullptr : it->second;
}

TMenu::TMenu(Kind kind) : menu_(kind == Kind::MainMenu ? CreateMenu() : CreatePopupMenu()) {}

TMenu::~TMenu() {
  // The menu is detached only while it is still the window's menu, so the window is not left
  // holding a destroyed menu.
  if (window_ && IsWindow(window_) && GetMenu(window_) == menu_) SetMenu(window_, nullptr);
  // Items go before the menu, so their ids leave the command map first.
  items_.clear();
  DestroyMenu(menu_);
}

TMenuItem& TMenu::Add(std::u8string_view caption) {
  items_.push_back(std::unique_ptr<TMenuItem>(new TMenuItem(menu_, caption)));
  return *items_.back();
}

void TMenu::AddSeparator() {
  // Unlike TMenuItem::AddSeparator, this separator has id 0 and no TMenuItem.
  AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
}

bool TMenu::Popup(HWND owner, int x, int y) {
  // TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed, instead of posting
  // WM_COMMAND, so the item is clicked here directly.
  const UINT id = TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, 0,
                                 owner, nullptr);
  TMenuItem* item = id ? TMenuItem::FromCommand(id) : nullptr;
  if (item) item->Click();
  return item != nullptr;
}

void TMenu::AttachTo(HWND window) {
  window_ = window;
  SetMenu(window, menu_);
  // DrawMenuBar repaints the bar; without it, the new menu would not show until the frame is next
  // redrawn.
  DrawMenuBar(window);
}

}  // namespace ui
