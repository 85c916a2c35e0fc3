/*
 * Finds the controls of a dialog by id and passes text, numbers and check marks to and from them.
 * Most helpers resolve the id with GetDlgItem and then act on the control's handle, answering 0 or
 * FALSE when there is no such control. The number helpers are built on the text helpers.
 * GetNextDlgTabItem instead walks the dialog's direct children in their stored order, which
 * therefore is the tab order.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/WinError.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/internal/DialogUnits.h"
#include "platform/ui/internal/WindowObject.h"

using namespace platform::ui;

namespace platform::ui {

// Multiplies in 64 bits so the product cannot overflow, then rounds to nearest with halves away
// from zero. Division cuts towards zero, so negatives are rounded by magnitude: -5 * 1 / 2 gives
// -((5 + 1) / 2) = -3. The denominator must be positive.
int ScaleRounded(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

}  // namespace platform::ui

HWND GetDlgItem(HWND dialog, int id) {
  auto window = FindWindowObject(dialog);
  if (!window) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  for (HWND child : window->children) {
    auto object = PeekWindowObject(child);
    // Compares the low 16 bits, so an id of -1 finds a control whose template id is 65535. Of
    // several controls with the same id the first is found.
    if (object && static_cast<WORD>(object->id) == static_cast<WORD>(id)) {
      return child;
    }
  }
  SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  auto window = FindWindowObject(control);
  return window ? static_cast<int>(window->id) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferLength) {
  // Cleared first, so that a missing control leaves an empty string and not old contents.
  if (buffer != nullptr && bufferLength > 0) buffer[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? static_cast<UINT>(GetWindowTextW(control, buffer, bufferLength)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Stays FALSE on all the early returns, which is how a caller tells a failed reading from a real
  // 0.
  if (translated != nullptr) *translated = FALSE;
  WCHAR buffer[64] = {};
  GetDlgItemTextW(dialog, id, buffer, 64);
  std::string narrow;
  for (WCHAR c : std::u16string(buffer)) {
    if (c > 0x7F) return 0;
    narrow.push_back(static_cast<char>(c));
  }
  std::size_t start = narrow.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  char* end = nullptr;
  // Reading stops at the first character that does not belong to the number, so "12 px" gives 12.
  // If nothing was read, `end` has not moved.
  long long value = std::strtoll(narrow.c_str() + start, &end, 10);
  if (end == narrow.c_str() + start) return 0;
  if (!isSigned && value < 0) return 0;
  if (translated != nullptr) *translated = TRUE;
  return static_cast<UINT>(value);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL MapDialogRect(HWND, LPRECT rect) {
  if (rect == nullptr) return FALSE;
  rect->left = DialogUnitsToPixelsX(rect->left);
  rect->right = DialogUnitsToPixelsX(rect->right);
  rect->top = DialogUnitsToPixelsY(rect->top);
  rect->bottom = DialogUnitsToPixelsY(rect->bottom);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  {
    auto window = FindWindowObject(dialog);
    if (!window) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    for (HWND child : window->children) {
      auto object = PeekWindowObject(child);
      if (object && (object->style & WS_TABSTOP) != 0 && (object->style & WS_VISIBLE) != 0 &&
          (object->style & WS_DISABLED) == 0) {
        stops.push_back(child);
      }
    }
  }
  // Without a usable stop the control itself comes back, which is null when the caller passed
  // null.
  if (stops.empty()) return control;
  auto it = std::find(stops.begin(), stops.end(), control);
  // A null control, or one that is not a stop, starts from the end: the first stop forwards, the
  // last one backwards.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  std::size_t index = static_cast<std::size_t>(it - stops.begin());
  // Adding the size before taking 1 away keeps the unsigned index from wrapping: from 0 of 3 stops
  // backwards, (0 + 3 - 1) % 3 = 2.
  std::size_t next = previous ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
  return stops[next];
}
