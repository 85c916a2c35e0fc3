// The "msctls_progress32" class.
#include <algorithm>

#include "platform/ui/Drawing.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// Runs a progress bar as a window procedure over a ProgressState held per window. Messages that
// move the bar or change its range go through SetPosition, which clamps the position and asks for
// a repaint when it changed; WM_PAINT then draws the filled part from the stored numbers. When no
// state is found, the procedure answers 0.
struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int position = 0;
  int step = 10;
};

// Returns the position held before the call, which the position messages pass back as their
// result. The upper bound is raised to at least low because std::clamp requires ordered bounds:
// with low 50 and high 20 the position becomes 50.
int SetPosition(HWND bar, ProgressState& state, int position) {
  int previous = state.position;
  state.position = std::clamp(position, state.low, std::max(state.low, state.high));
  if (state.position != previous) InvalidateRect(bar, nullptr, TRUE);
  return previous;
}

void Paint(HWND bar, const ProgressState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(bar, &paint);
  RECT client{};
  GetClientRect(bar, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT inner = client;
  DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&inner, -2, -2);
  int span = state.high - state.low;
  if (span > 0) {
    // Widened first so that the product is not computed in int. An inner width of 200, range 0 to
    // 50 and position 20 fill 200 * 20 / 50 = 80 pixels.
    long long filled = static_cast<long long>(inner.right - inner.left) * (state.position - state.low) / span;
    // This name hides the window handle only inside the block; EndPaint below gets the handle
    // again.
    RECT bar{inner.left, inner.top, inner.left + static_cast<LONG>(filled), inner.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  EndPaint(bar, &paint);
}

}  // namespace

LRESULT ProgressBarProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgressState* state = ControlStateOf<ProgressState>(bar);
  if (state == nullptr) return 0;
  switch (message) {
    case PBM_SETRANGE: {
      LRESULT previous = MAKELONG(state->low, state->high);
      state->low = LOWORD(lParam);
      state->high = HIWORD(lParam);
      SetPosition(bar, *state, state->position);
      return previous;
    }
    case PBM_SETRANGE32: {
      LRESULT previous = MAKELONG(state->low, state->high);
      state->low = static_cast<int>(wParam);
      state->high = static_cast<int>(lParam);
      SetPosition(bar, *state, state->position);
      return previous;
    }
    case PBM_GETRANGE: {
      if (lParam != 0) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{state->low, state->high};
      return wParam != 0 ? state->low : state->high;
    }
    case PBM_SETPOS:
      return SetPosition(bar, *state, static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return SetPosition(bar, *state, state->position + static_cast<int>(wParam));
    case PBM_GETPOS:
      return state->position;
    case PBM_SETSTEP: {
      int previous = state->step;
      state->step = static_cast<int>(wParam);
      return previous;
    }
    case PBM_STEPIT: {
      // With range 0 to 100 and step 10, position 95 gives 105, which wraps to 0 + 5 = 5, while a
      // result of exactly 100 stays.
      int next = state->position + state->step;
      // Stepping past the end starts again from the beginning.
      if (next > state->high) next = state->low + (next - state->high);
      return SetPosition(bar, *state, next);
    }
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so a separate erase would only add flicker.
      return 1;
    case WM_PAINT:
      Paint(bar, *state);
      return 0;
    default:
      return DefWindowProcW(bar, message, wParam, lParam);
  }
}

}  // namespace platform::ui
