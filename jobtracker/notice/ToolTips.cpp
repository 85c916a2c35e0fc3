/*
 * Wraps one tooltip window and the tools registered with it. A create call must come first, since
 * it sets the enabled flag that adding, relaying and notify handling test before doing anything.
 * The records stay in the object until the destructor, which unregisters them and then destroys
 * the window.
 */
#include "jobtracker/notice/ToolTips.h"

#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace jobtracker {

namespace {

constexpr UINT kToolInfoSize = 64;
constexpr LPARAM kMaxTipWidth = 200;

}  // namespace

ToolTips::~ToolTips() {
  // The tooltip window is owned by its parent and can be destroyed along with it, so the handle is
  // checked before use. Tools are removed while their records still exist, because each message
  // carries a record's address.
  if (m_bEnabled && m_hWnd != nullptr && IsWindow(m_hWnd)) {
    for (const auto& tool : m_tools) SendMessageW(m_hWnd, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool->info));
  }
  m_tools.clear();
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void ToolTips::AddTool(HWND parent, HWND tool, const CQString& text) {
  if (!m_bEnabled) return;
  // The record sits on the heap so that its address, and the text buffer lpszText points into,
  // stay put when the vector grows. A short string kept inside a moved record would leave that
  // pointer dangling.
  auto record = std::make_unique<ToolRecord>();
  record->text = std::u16string(text.View());
  record->info.cbSize = kToolInfoSize;
  record->info.uFlags = TTF_IDISHWND | TTF_CENTERTIP | TTF_SUBCLASS;
  record->info.hwnd = parent;
  record->info.uId = reinterpret_cast<UINT_PTR>(tool);
  record->info.lpszText = record->text.data();
  m_tools.push_back(std::move(record));
  SendMessageW(m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_tools.back()->info));
  SendMessageW(m_hWnd, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
}

void ToolTips::RelayEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_bEnabled) return;
  MSG relayed{window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
  GetCursorPos(&relayed.pt);
  SendMessageW(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void ToolTips::OnNotify(HWND, UINT, WPARAM, NMHDR* header) {
  if (!m_bEnabled || header == nullptr || header->code != TTN_GETDISPINFOW) return;
  reinterpret_cast<NMTTDISPINFOW*>(header)->hinst = m_hInstance;
}

HWND ToolTips::MakeWindow(HWND parent) {
  m_hWnd = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, 10, 10, parent, nullptr, m_hInstance, nullptr);
  return m_hWnd;
}

HWND ToolTips::Create(HWND parent, HINSTANCE instance, LPVOID) {
  m_hInstance = instance;
  m_bEnabled = true;
  InitCommonControls();
  return MakeWindow(parent);
}

HWND ToolTips::CreateWithClasses(HWND parent, HINSTANCE instance, DWORD classes) {
  m_hInstance = instance;
  m_bEnabled = true;
  const INITCOMMONCONTROLSEX request{sizeof(INITCOMMONCONTROLSEX), classes};
  InitCommonControlsEx(&request);
  return MakeWindow(parent);
}

}  // namespace jobtracker
