// The "tooltips_class32" class: keeps its tools and their texts. Tips are
// never popped up (there is no pointer hovering on this screen), but what
// they would show can be asked for.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// The control's own copy of a TOOLINFOW. window and id together are the key, and text is owned
// here, so the caller's record and string needn't outlive the message. When callback is set, text
// is empty.
struct Tool {
  UINT flags = 0;
  HWND window = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  std::u16string text;
  bool callback = false;
  LPARAM lParam = 0;
};

struct ToolTipState : ControlState {
  HFONT font = nullptr;
  std::vector<Tool> tools;
  int maxWidth = -1;
  bool active = true;
};

// Tool records older than the full structure stop before lParam or
// lpReserved; only what the caller's size covers is read or written.
constexpr UINT kSizeWithLParam = offsetof(TOOLINFOW, lpReserved);
// The smallest record accepted: it has to reach to the end of lpszText, because the handlers read
// the fields up to there without further checks.
constexpr UINT kSizeWithText = offsetof(TOOLINFOW, lParam);

// Compares both window and id, as different windows may use the same id. The iterator is good only
// until tools is next added to or erased from.
std::vector<Tool>::iterator FindTool(ToolTipState& state, const TOOLINFOW& info) {
  return std::find_if(state.tools.begin(), state.tools.end(),
                      [&](const Tool& tool) { return tool.window == info.hwnd && tool.id == info.uId; });
}

// The callback marker and resource ids are not pointers to text, so they have to be ruled out
// before the string is read. They and null give an empty text, and only the marker sets the flag.
std::u16string TextOf(const TOOLINFOW& info, bool* callback) {
  *callback = info.lpszText == LPSTR_TEXTCALLBACKW;
  if (*callback || info.lpszText == nullptr || IS_INTRESOURCE(info.lpszText)) return {};
  return std::u16string(info.lpszText);
}

}  // namespace

LRESULT ToolTipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
  ToolTipState* state = ControlStateOf<ToolTipState>(tip);
  if (state == nullptr) return 0;
  LRESULT result = 0;
  if (HandleFontMessage(tip, state->font, message, wParam, lParam, &result)) return result;
  bool toolMessage = message == TTM_ADDTOOLW || message == TTM_DELTOOLW || message == TTM_UPDATETIPTEXTW ||
                     message == TTM_NEWTOOLRECTW || message == TTM_GETTEXTW || message == TTM_GETTOOLINFOW;
  // lParam is treated as a record only for the messages listed above; in others it is a plain
  // number, such as the width in TTM_SETMAXTIPWIDTH.
  auto* info = toolMessage ? reinterpret_cast<TOOLINFOW*>(lParam) : nullptr;
  bool validInfo = info != nullptr && info->cbSize >= kSizeWithText;
  switch (message) {
    case TTM_ADDTOOLW: {
      if (!validInfo) return FALSE;
      Tool tool;
      tool.flags = info->uFlags;
      tool.window = info->hwnd;
      tool.id = info->uId;
      tool.rect = info->rect;
      tool.instance = info->hinst;
      tool.text = TextOf(*info, &tool.callback);
      // A shorter record has no lParam to read, so the tool keeps 0.
      if (info->cbSize >= kSizeWithLParam) tool.lParam = info->lParam;
      auto existing = FindTool(*state, *info);
      // Adding a tool with a known window and id replaces it whole, so the key stays unique and
      // the tool count does not grow.
      if (existing != state->tools.end()) {
        *existing = tool;
      } else {
        state->tools.push_back(tool);
      }
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (validInfo) {
        auto it = FindTool(*state, *info);
        if (it != state->tools.end()) state->tools.erase(it);
      }
      return 0;
    case TTM_UPDATETIPTEXTW:
      if (validInfo) {
        auto it = FindTool(*state, *info);
        // Text and callback flag change together, so a tool can switch between a fixed text and
        // the callback marker.
        if (it != state->tools.end()) it->text = TextOf(*info, &it->callback);
      }
      return 0;
    case TTM_NEWTOOLRECTW:
      if (validInfo) {
        auto it = FindTool(*state, *info);
        if (it != state->tools.end()) it->rect = info->rect;
      }
      return 0;
    case TTM_GETTEXTW: {
      if (!validInfo || info->lpszText == nullptr) return 0;
      auto it = FindTool(*state, *info);
      std::u16string text = it != state->tools.end() ? it->text : u"";
      // wParam is the buffer's size with its zero: 10 leaves room for 9 characters. For 0 the
      // buffer is taken to hold 80. An unknown tool yields an empty string and 0.
      std::size_t room = wParam > 0 ? wParam - 1 : 80 - 1;
      std::size_t count = std::min(room, text.size());
      std::copy_n(text.begin(), count, info->lpszText);
      info->lpszText[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case TTM_GETTOOLINFOW: {
      if (!validInfo) return FALSE;
      auto it = FindTool(*state, *info);
      if (it == state->tools.end()) return FALSE;
      // Only these fields are filled in. lpszText is left as the caller set it; the text comes
      // through TTM_GETTEXTW.
      info->uFlags = it->flags;
      info->rect = it->rect;
      info->hinst = it->instance;
      if (info->cbSize >= kSizeWithLParam) info->lParam = it->lParam;
      return TRUE;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(state->tools.size());
    case TTM_SETMAXTIPWIDTH: {
      // The width is stored and handed back; the first call answers -1, the starting value.
      int previous = state->maxWidth;
      state->maxWidth = static_cast<int>(lParam);
      return previous;
    }
    case TTM_GETMAXTIPWIDTH:
      return state->maxWidth;
    case TTM_ACTIVATE:
      state->active = wParam != 0;
      return 0;
    case TTM_RELAYEVENT:
    case TTM_POP:
    case TTM_SETDELAYTIME:
      return 0;
    default:
      return DefWindowProcW(tip, message, wParam, lParam);
  }
}

}  // namespace platform::ui
