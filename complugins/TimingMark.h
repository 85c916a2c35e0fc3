// Timing marks: a timing record begun and ended at once, so that it marks
// the moment an operation (or a step of it, named by a label) was entered.
// Nothing is recorded while performance measurement is off.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

void RecordTimingMark(const CQString& method, DWORD line);
void RecordTimingMark(const CQString& method, DWORD line, const CQString& label);
