// A window as a picture: its top-level window painted now and written as a
// PNG file (there is no display; this is how a person sees a window).
#pragma once

#include <string>

#include "platform/ui/UiTypes.h"

bool WriteWindowPng(HWND window, const std::string& path);
