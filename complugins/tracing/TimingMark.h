// Timing marks: a timing record begun and ended at once, so that it marks
// the moment an operation (or a step of it, named by a label) was entered.
// Nothing is recorded, and no text is made, while performance measurement is
// off.
#pragma once

#include "platform/WinTypes.h"

void RecordTimingMark(const WCHAR* method, DWORD line, const WCHAR* label = nullptr);
