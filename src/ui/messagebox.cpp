/*
 * Shows a message box by converting the text and caption with Wide and passing them to
 * MessageBoxW.
 */
#include "ui/messagebox.h"

#include "ui/control.h"

namespace ui {

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

}  // namespace ui
