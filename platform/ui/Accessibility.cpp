/*
 * Passes each accessibility event on, unchanged, to the event log.
 */
#include "platform/ui/Accessibility.h"

#include "platform/ui/internal/EventLog.h"

void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId) {
  platform::ui::RecordWinEvent(event, window, objectId, childId);
}
