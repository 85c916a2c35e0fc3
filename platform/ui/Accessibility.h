// Accessibility events raised by controls (recorded for tests).
#pragma once

#include "platform/ui/UiTypes.h"

constexpr DWORD EVENT_OBJECT_CREATE = 0x8000;
constexpr DWORD EVENT_OBJECT_DESTROY = 0x8001;
constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr DWORD EVENT_OBJECT_SELECTION = 0x8006;
constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
constexpr LONG OBJID_WINDOW = 0;
// Windows gives its standard object ids other than the window negative values, so objectId has to
// be signed.
constexpr LONG OBJID_CLIENT = -4;
// Means the object itself rather than one of its child elements.
constexpr LONG CHILDID_SELF = 0;

void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId);
