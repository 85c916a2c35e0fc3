// Shows the wait cursor for the life of the object (what windows show
// while they fill lists, delete entries or refresh a page).
#pragma once

#include "platform/ui/Input.h"

class WaitCursor {
 public:
  WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(m_previous); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_previous;
};
