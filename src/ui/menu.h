// Menus and actions. An action holds a command's caption, enabled and checked state and
// what it does; the buttons and menu items bound to it follow it. Menu items raise their
// commands through the form that shows the menu bar, or directly from a popup menu.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class TButton;
class TMenuItem;

class TAction {
 public:
  explicit TAction(std::u8string_view caption = {});
  TAction(const TAction&) = delete;
  TAction& operator=(const TAction&) = delete;
  ~TAction();

  const std::string& Caption() const { return caption_; }  // code page 932
  void SetCaption(std::u8string_view utf8);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  std::function<void()> OnExecute;
  // Runs OnExecute when enabled; false when it did not run.
  bool Execute();

  // The button shows the action's caption and state; its click executes the action.
  void Bind(TButton& button);

 private:
  friend class TMenuItem;
  void Update();
  std::string caption_;
  bool enabled_ = true;
  bool checked_ = false;
  std::vector<TButton*> buttons_;
  std::vector<TMenuItem*> items_;
};

class TMenuItem {
 public:
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;
  ~TMenuItem();

  // Turns this item into a submenu (on first use) and appends an item to it.
  TMenuItem& Add(std::u8string_view caption);
  void AddSeparator();

  std::string Caption() const;
  void SetCaption(std::string_view cp932);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Checked() const;
  void SetChecked(bool checked);
  // A check item changes its check mark at every click before OnClick runs.
  bool AutoCheck = false;
  std::function<void()> OnClick;
  // Caption, state and click follow the action from now on.
  void SetAction(TAction* action);
  TAction* Action() const { return action_; }

  // What a user's choice of the item does.
  void Click();
  // The item of a command identifier this module handed out, or null.
  static TMenuItem* FromCommand(UINT id);

 private:
  friend class TMenu;
  friend class TAction;
  TMenuItem(HMENU owner, std::u8string_view caption);
  void Update();

  HMENU owner_;
  UINT id_;
  HMENU submenu_ = nullptr;
  TAction* action_ = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TMenu {
 public:
  enum class Kind { MainMenu, Popup };
  explicit TMenu(Kind kind);
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;
  ~TMenu();

  HMENU Handle() const { return menu_; }
  TMenuItem& Add(std::u8string_view caption);
  void AddSeparator();
  // Shows a popup menu at a screen point and runs the chosen item; false when none was
  // chosen.
  bool Popup(HWND owner, int x, int y);
  // A main menu shown by a window (TForm::SetMenu); it is taken back before it goes.
  void AttachTo(HWND window);

 private:
  HMENU menu_;
  HWND window_ = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

}  // namespace ui
