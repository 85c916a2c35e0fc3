// The "Edit" class. The text lives in the window text; the control keeps the
// selection (the caret is at its end), the limit and the modified flag. Every
// change of the text, by the user or by WM_SETTEXT on a single-line edit,
// sends EN_UPDATE and then EN_CHANGE to the parent.
#include <algorithm>
#include <mutex>

#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/internal/Clipboard.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// Guards g_clipboard, which all edit controls here share. It is held only while the string is
// copied in or out, never while a message is sent.
std::mutex g_clipboardLock;
std::u16string g_clipboard;

// Stands for "no limit" and is also what EM_GETLIMITTEXT then answers.
constexpr std::size_t kNoLimit = 0x7FFFFFFE;

// Editing state of one control. The text itself is in the window object, so the positions here can
// outlast a shorter text and go through Normalise before they are used to cut or replace it.
struct EditState : ControlState {
  HFONT font = nullptr;
  // The fixed end of the selection; selectionEnd is the moving end with the caret. After selecting
  // backwards, start is larger than end, so users of the range take the min and max of the two.
  // Equal values mean no selection.
  std::size_t selectionStart = 0;
  std::size_t selectionEnd = 0;
  std::size_t limit = kNoLimit;
  bool modified = false;
  bool focused = false;
};

DWORD StyleOf(HWND edit) { return static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE)); }

// Returns a copy made under the window lock, so callers can work on it without holding the lock. A
// window that no longer exists gives an empty text.
std::u16string TextOf(HWND edit) {
  auto window = PeekWindowObject(edit);
  if (!window) return {};
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  return window->text;
}

// Writes the text without sending WM_SETTEXT, which would reset the selection and the modified
// flag.
void StoreText(HWND edit, std::u16string text) {
  auto window = PeekWindowObject(edit);
  if (!window) return;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  window->text = std::move(text);
}

// Call this after the text and state are stored: the parent is notified synchronously and may read
// the control from its handler.
void Changed(HWND edit) {
  InvalidateRect(edit, nullptr, TRUE);
  NotifyCommand(edit, EN_UPDATE);
  NotifyCommand(edit, EN_CHANGE);
}

void Normalise(EditState& state, std::size_t length) {
  state.selectionStart = std::min(state.selectionStart, length);
  state.selectionEnd = std::min(state.selectionEnd, length);
}

// Replaces the selection with text as far as the limit allows.
void ReplaceSelection(HWND edit, EditState& state, std::u16string insert) {
  DWORD style = StyleOf(edit);
  if ((style & ES_MULTILINE) == 0) {
    // A single-line edit takes only the first line: pasting "ab\r\ncd" inserts "ab".
    std::size_t lineEnd = insert.find_first_of(u"\r\n");
    if (lineEnd != std::u16string::npos) insert.resize(lineEnd);
  }
  for (char16_t& c : insert) {
    // Converts the letters A to Z only, whose two cases lie 32 apart; other characters stay as
    // they are.
    if ((style & ES_UPPERCASE) != 0 && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if ((style & ES_LOWERCASE) != 0 && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  std::u16string text = TextOf(edit);
  Normalise(state, text.size());
  std::size_t from = std::min(state.selectionStart, state.selectionEnd);
  std::size_t to = std::max(state.selectionStart, state.selectionEnd);
  std::size_t remaining = text.size() - (to - from);
  // The selected text is about to go, so it does not count against the limit. With limit 10, 8
  // characters and 3 of them selected, 5 remain and 5 more fit. The comparison keeps the unsigned
  // subtraction from wrapping when the text is already longer than the limit.
  std::size_t room = state.limit > remaining ? state.limit - remaining : 0;
  bool cut = insert.size() > room;
  if (cut) insert.resize(room);
  // Nothing would be inserted or removed, so the modified flag stays as it is and no change is
  // announced. The parent still learns that the limit refused the input.
  if (insert.empty() && from == to) {
    if (cut) NotifyCommand(edit, EN_MAXTEXT);
    return;
  }
  text.replace(from, to - from, insert);
  StoreText(edit, text);
  // The selection collapses to a caret just behind the inserted text.
  state.selectionStart = state.selectionEnd = from + insert.size();
  state.modified = true;
  Changed(edit);
  if (cut) NotifyCommand(edit, EN_MAXTEXT);
}

// Backspace when before is true, Delete otherwise. Without a selection it first selects the
// neighbouring character and then replaces that with nothing: in "abc" with the caret at 2,
// Backspace selects 1 to 2 and leaves "ac" with the caret at 1. At the matching end of the text it
// does nothing.
void DeleteAround(HWND edit, EditState& state, bool before) {
  std::u16string text = TextOf(edit);
  Normalise(state, text.size());
  if (state.selectionStart == state.selectionEnd) {
    if (before && state.selectionStart > 0) {
      --state.selectionStart;
    } else if (!before && state.selectionEnd < text.size()) {
      ++state.selectionEnd;
    } else {
      return;
    }
  }
  ReplaceSelection(edit, state, u"");
}

std::u16string SelectedText(HWND edit, EditState& state) {
  std::u16string text = TextOf(edit);
  Normalise(state, text.size());
  std::size_t from = std::min(state.selectionStart, state.selectionEnd);
  std::size_t to = std::max(state.selectionStart, state.selectionEnd);
  return text.substr(from, to - from);
}

// Handles typed characters, including the control characters that Ctrl combinations produce. Copy,
// paste and cut go out as messages, so the read-only and password checks in EditProcedure apply to
// the keyboard too.
void OnChar(HWND edit, EditState& state, WCHAR character) {
  DWORD style = StyleOf(edit);
  bool readOnly = (style & ES_READONLY) != 0;
  switch (character) {
    case 0x03:  // Ctrl+C
      SendMessageW(edit, WM_COPY, 0, 0);
      return;
    case 0x16:  // Ctrl+V
      SendMessageW(edit, WM_PASTE, 0, 0);
      return;
    case 0x18:  // Ctrl+X
      SendMessageW(edit, WM_CUT, 0, 0);
      return;
    case 0x01:  // Ctrl+A
      state.selectionStart = 0;
      state.selectionEnd = TextOf(edit).size();
      InvalidateRect(edit, nullptr, TRUE);
      return;
    case 0x1A:  // Ctrl+Z: no undo buffer is kept
      return;
    case 0x08:
      if (!readOnly) DeleteAround(edit, state, true);
      return;
    case u'\r':
      // A line break is stored as the pair \r\n; on a single-line edit Enter inserts nothing.
      if (!readOnly && (style & ES_MULTILINE) != 0) ReplaceSelection(edit, state, u"\r\n");
      return;
    case u'\t':
      if (!readOnly && (style & ES_MULTILINE) != 0) ReplaceSelection(edit, state, u"\t");
      return;
    default:
      break;
  }
  // Tested only after the switch, so that copying and selecting everything still work in a
  // read-only edit.
  if (character < 0x20 || readOnly) return;
  if ((style & ES_NUMBER) != 0 && (character < u'0' || character > u'9')) return;
  ReplaceSelection(edit, state, std::u16string(1, character));
}

void OnKeyDown(HWND edit, EditState& state, int key) {
  std::size_t length = TextOf(edit).size();
  Normalise(state, length);
  bool extend = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // Moves start from the caret end of the selection. With Shift the other end stays put: from 2,
  // Shift+Left twice leaves start 2 and end 0. Without Shift both ends land on the new caret, so a
  // selection from 1 to 4 becomes a caret at 3 after Left.
  std::size_t caret = state.selectionEnd;
  switch (key) {
    case VK_DELETE:
      if ((StyleOf(edit) & ES_READONLY) == 0) DeleteAround(edit, state, false);
      return;
    case VK_LEFT:
      caret = caret > 0 ? caret - 1 : 0;
      break;
    case VK_RIGHT:
      caret = std::min(length, caret + 1);
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = length;
      break;
    default:
      return;
  }
  state.selectionEnd = caret;
  if (!extend) state.selectionStart = caret;
  InvalidateRect(edit, nullptr, TRUE);
}

// Measures ever longer prefixes until one reaches past x, and answers the index of the character
// under the point, or the text length beyond the last one. With characters 6 pixels wide and x =
// 10, the first ends at 7 and the second at 13, so the answer is 1.
std::size_t CaretFromPoint(HWND edit, EditState& state, int x) {
  std::u16string text = TextOf(edit);
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectControlFont(dc, state.font);
  std::size_t index = 0;
  for (; index < text.size(); ++index) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(index + 1), &size);
    // The added pixel matches the left margin that Paint leaves before the text.
    if (size.cx + 1 > x) break;
  }
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return index;
}

void Paint(HWND edit, EditState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(edit, &paint);
  RECT client{};
  GetClientRect(edit, &client);
  DWORD style = StyleOf(edit);
  bool enabled = IsWindowEnabled(edit) != FALSE;
  bool readOnly = (style & ES_READONLY) != 0;
  UINT colourMessage = (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  HBRUSH background = ControlColours(edit, dc, colourMessage);
  FillRect(dc, &client, background);
  HGDIOBJ oldFont = SelectControlFont(dc, state.font);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  std::u16string text = TextOf(edit);
  // One dot for each character keeps the length, so the selection indices still fit and the widths
  // below are measured on what is drawn.
  if ((style & ES_PASSWORD) != 0) text.assign(text.size(), u'\u25CF');
  RECT area{client.left + 1, client.top, client.right - 1, client.bottom};
  if ((style & ES_MULTILINE) != 0) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  } else {
    Normalise(state, text.size());
    std::size_t from = std::min(state.selectionStart, state.selectionEnd);
    std::size_t to = std::max(state.selectionStart, state.selectionEnd);
    // An edit without focus hides its selection unless ES_NOHIDESEL is set.
    bool showSelection = from != to && (state.focused || (style & ES_NOHIDESEL) != 0);
    if (showSelection) {
      SIZE before{};
      SIZE through{};
      // The widths of the text before the selection and up to its end give the two edges. With
      // characters 6 pixels wide, a selection from 1 to 3 is highlighted from 6 to 18 pixels after
      // the margin.
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(from), &before);
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(to), &through);
      RECT highlight{area.left + before.cx, area.top + 1, area.left + through.cx, area.bottom - 1};
      // Filled before the text is drawn; the transparent background mode then leaves the highlight
      // visible behind the letters.
      FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (state.focused) {
      SIZE caret{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(state.selectionEnd), &caret);
      // The caret is a plain bar one pixel wide, drawn as part of the control, so every caret move
      // has to invalidate the window.
      RECT bar{area.left + caret.cx, area.top + 2, area.left + caret.cx + 1, area.bottom - 2};
      FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(edit, &paint);
}

}  // namespace

void SetClipboardText(const std::u16string& text) {
  std::lock_guard<std::mutex> guard(g_clipboardLock);
  g_clipboard = text;
}

// Returns a copy, so the lock is already released when the caller inserts the text and notifies
// its parent.
std::u16string GetClipboardText() {
  std::lock_guard<std::mutex> guard(g_clipboardLock);
  return g_clipboard;
}

LRESULT EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* state = ControlStateOf<EditState>(edit);
  // There is no state if the window is gone or holds the state of another kind of control.
  if (state == nullptr) return 0;
  LRESULT result = 0;
  if (HandleFontMessage(edit, state->font, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* msg = reinterpret_cast<const MSG*>(lParam);
      // Both styles must be set for the edit to claim Enter; otherwise the dialog may use it for
      // its default button. A dialog can also ask without a message, hence the null check.
      if ((StyleOf(edit) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN) && msg != nullptr &&
          msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_CHAR:
      OnChar(edit, *state, static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(edit, *state, static_cast<int>(wParam));
      return 0;
    case WM_PASTE:
      if ((StyleOf(edit) & ES_READONLY) == 0) ReplaceSelection(edit, *state, GetClipboardText());
      return 0;
    case WM_COPY:
      // The text of a password edit is not copied out; WM_CUT refuses for the same reason.
      if ((StyleOf(edit) & ES_PASSWORD) == 0) SetClipboardText(SelectedText(edit, *state));
      return 0;
    case WM_CUT:
      if ((StyleOf(edit) & (ES_READONLY | ES_PASSWORD)) != 0) return 0;
      SetClipboardText(SelectedText(edit, *state));
      ReplaceSelection(edit, *state, u"");
      return 0;
    case WM_CLEAR:
      if ((StyleOf(edit) & ES_READONLY) == 0) ReplaceSelection(edit, *state, u"");
      return 0;
    case WM_SETTEXT:
      // Stores the text as given: the limit and the case styles apply in ReplaceSelection, which
      // is not used here. The caret goes to the start and the text counts as unmodified.
      StoreText(edit, TextFromParameter(reinterpret_cast<LPCWSTR>(lParam)));
      state->selectionStart = state->selectionEnd = 0;
      state->modified = false;
      if ((StyleOf(edit) & ES_MULTILINE) == 0) {
        Changed(edit);
      } else {
        // A multiline edit is redrawn without telling the parent.
        InvalidateRect(edit, nullptr, TRUE);
      }
      return TRUE;
    case EM_GETSEL: {
      std::size_t from = std::min(state->selectionStart, state->selectionEnd);
      std::size_t to = std::max(state->selectionStart, state->selectionEnd);
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(from);
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(to);
      // The result packs both positions into 16 bits each, so an end above 65535 answers -1. The
      // two optional pointers have received the full values by then.
      if (to > 0xFFFF) return -1;
      return MAKELONG(from, to);
    }
    case EM_SETSEL: {
      std::size_t length = TextOf(edit).size();
      auto start = static_cast<long long>(static_cast<int>(wParam));
      auto end = static_cast<long long>(static_cast<int>(lParam));
      // A negative start drops the selection and leaves the caret where it is. A negative end
      // means the end of the text, so 0 and -1 select everything, and 2 and -1 in a text of 5
      // select from 2 to 5. A start beyond the end is kept, with the caret at the smaller
      // position.
      if (start < 0) {
        state->selectionStart = state->selectionEnd;
      } else {
        if (end < 0) end = static_cast<long long>(length);
        state->selectionStart = std::min<std::size_t>(static_cast<std::size_t>(start), length);
        state->selectionEnd = std::min<std::size_t>(static_cast<std::size_t>(end), length);
      }
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(edit, *state, TextFromParameter(reinterpret_cast<LPCWSTR>(lParam)));
      return 0;
    case EM_LIMITTEXT:
      // Zero removes the limit. Text already in the control is not shortened; the limit counts at
      // the next insertion.
      state->limit = wParam == 0 ? kNoLimit : static_cast<std::size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->limit);
    case EM_SETREADONLY: {
      DWORD style = StyleOf(edit);
      // The flag lives in the window style, where each later StyleOf check finds it, so no copy in
      // EditState can fall out of step.
      SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(wParam != 0 ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(edit, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY:
      return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state->modified = wParam != 0;
      return 0;
    case EM_CANUNDO:
      return FALSE;
    case EM_UNDO:
      return FALSE;
    case EM_GETLINECOUNT: {
      std::u16string text = TextOf(edit);
      // Counts the line feeds and adds one: "a\r\nb" gives 2, and an empty text gives 1.
      return 1 + static_cast<LRESULT>(std::count(text.begin(), text.end(), u'\n'));
    }
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(edit, nullptr, TRUE);
      NotifyCommand(edit, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      InvalidateRect(edit, nullptr, TRUE);
      NotifyCommand(edit, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(edit);
      state->selectionStart = state->selectionEnd = CaretFromPoint(edit, *state, GET_X_LPARAM(lParam));
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDBLCLK:
      // A double click selects the whole text, not one word, and puts the caret at its end.
      state->selectionStart = 0;
      state->selectionEnd = TextOf(edit).size();
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint covers the whole client area with its own brush, so erasing first would only cause
      // flicker.
      return 1;
    case WM_PAINT:
      Paint(edit, *state);
      return 0;
    default:
      return DefWindowProcW(edit, message, wParam, lParam);
  }
}

}  // namespace platform::ui
