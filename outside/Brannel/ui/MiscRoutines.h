// MiscRoutines: the utility library's help for fitting a text to a window.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/controls/ToolTip.h"

class MiscRoutines {
 public:
  // Fits text into the width of the control's client area, measured in the
  // control's font, less a margin of 6 pixels on each side. A text that
  // fits is kept; a longer one is cut at the widest prefix that fits
  // together with "..." (the ellipsis alone when none does), so the fitted
  // text is never wider than the room unless the ellipsis alone is.
  // With setText, the control's text becomes the fitted text. With
  // describeTool, the tool description is filled for a tooltip of the
  // parent over the control that shows the full text (tool.lpszText points
  // into text, which must outlive its use). With subclass the tool follows
  // the control's mouse messages itself (TTF_SUBCLASS). Answers true when
  // the text had to be cut, that is, when a tooltip is wanted.
  static bool FormatStringToFitControlSize(HWND parent, HWND control, const CQString& text, CQString& fitted,
                                           bool setText, bool describeTool, TOOLINFOW& tool, bool subclass);

  static constexpr int kFitMargin = 6;
};
