// UIListViewControl: the control library's list: a report list view of
// the window layer made over a rectangle of a parent window, whose rows go
// through its ListViewBase part. The list window goes with its parent.
#pragma once

#include "outside/Brannel/ui/ListViewBase.h"
#include "outside/Gantor/GantorApi.h"

class GANTOR_API UIListViewControl : public ListViewBase {
 public:
  // A child list of the parent with the control id over the rectangle (in
  // the parent's client coordinates): report view, selection shown
  // always, a border, in the font given or else the parent's. With
  // fullRowSelect a click anywhere in a row selects it. A tooltip window
  // given is told about the list (the whole list as one tool). The
  // extended list styles go to the list (0x10000: double buffering); the
  // flags are kept for the callers' form.
  UIListViewControl(HWND parent, int controlId, const RECT& area, HFONT font, bool fullRowSelect, HWND tooltips,
                    DWORD extendedStyle, DWORD flags);
  ~UIListViewControl() override = default;
};
