// Message boxes with code page 932 texts.
#pragma once

#include <windows.h>

#include <string_view>

namespace ui {

// MessageBoxW with the caption and text converted; flags and result as MessageBoxW's.
int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags);

}  // namespace ui
