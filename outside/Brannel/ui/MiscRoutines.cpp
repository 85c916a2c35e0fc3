/*
 * Shortens a text with an ellipsis until it fits a control's width, and can describe a tooltip
 * that holds the full text. Widths come from a device context carrying the control's own font,
 * held by a scope-bound helper. The fitted text is settled first; setting the control's text and
 * filling the tool description follow on request.
 */
#include "outside/Brannel/ui/MiscRoutines.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr const WCHAR* kEllipsis = u"...";

// Widths of text in the control's font, through one device context.
class TextMeasure {
 public:
  explicit TextMeasure(HWND control) : m_control(control), m_dc(GetDC(control)) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (m_dc != nullptr && font != nullptr) m_previous = SelectObject(m_dc, font);
  }
  ~TextMeasure() {
    if (m_dc == nullptr) return;
    // The earlier font goes back in before the release, so the context does not keep the control's
    // font selected.
    if (m_previous != nullptr) SelectObject(m_dc, m_previous);
    ReleaseDC(m_control, m_dc);
  }
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  int Width(const std::u16string& text) const {
    SIZE size{};
    if (m_dc == nullptr || !GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
  }

 private:
  HWND m_control;
  HDC m_dc;
  HGDIOBJ m_previous = nullptr;
};

}  // namespace

bool MiscRoutines::FormatStringToFitControlSize(HWND parent, HWND control, const CQString& text, CQString& fitted,
                                                bool setText, bool describeTool, TOOLINFOW& tool, bool subclass) {
  RECT client{};
  GetClientRect(control, &client);
  // A client width of 112 leaves 112 - 2 * 6 = 100. Below 12 the room is negative, which no width
  // meets, so only the ellipsis remains.
  const int room = client.right - client.left - 2 * kFitMargin;
  const std::u16string full(text.View());
  bool cut = false;
  {
    TextMeasure measure(control);
    if (measure.Width(full) <= room) {
      fitted = text;
    } else {
      cut = true;
      // The widest prefix that fits with the ellipsis (binary search: the
      // width grows with the length).
      std::size_t low = 0;
      std::size_t high = full.size();
      while (low < high) {
        // Rounding up keeps the loop moving: with low 3 and high 4 it tries 4, while rounding down
        // would retry 3 forever.
        const std::size_t middle = (low + high + 1) / 2;
        if (measure.Width(full.substr(0, middle) + kEllipsis) <= room) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      fitted = CQString(full.substr(0, low) + kEllipsis);
    }
  }
  if (setText) SetWindowTextW(control, fitted.GetString());
  if (describeTool) {
    tool = TOOLINFOW{};
    tool.cbSize = sizeof(TOOLINFOW);
    tool.uFlags = TTF_IDISHWND | (subclass ? TTF_SUBCLASS : 0);
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<LPWSTR>(text.GetString());
  }
  return cut;
}
