// Files dropped on a window (WM_DROPFILES with an HDROP).
#pragma once

#include "platform/ui/UiTypes.h"

void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF answers the number of files; a null buffer the length of
// the name at index.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT bufferLength);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
