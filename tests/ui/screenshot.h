// Pictures of forms for review: what a window shows on the screen, written as PNG.
#pragma once

#include <windows.h>

#include <string>

// Copies the window's area of the screen into a PNG file (path in code page 932); false
// when the picture cannot be taken or written.
bool SaveWindowPicture(HWND window, const std::string& path);

// The build folder's picture path for a name: <folder of the test program>\<name>.png.
std::string PicturePath(const std::string& name);
