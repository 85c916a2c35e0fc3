// Tooltips of a window's controls: one tooltip window and the tools added
// to it, each kept as its own record so that deleting the object takes them
// out again.
#pragma once

#include <memory>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/controls/ToolTip.h"

namespace jobtracker {

class IToolTips {
 public:
  virtual ~IToolTips() = default;
  // When enabled: a tool for the tool window (centred tip, subclassed) with
  // the text, recorded and added to the tooltip window, whose tips are then
  // at most 200 pixels wide.
  virtual void AddTool(HWND parent, HWND tool, const CQString& text) = 0;
  // When enabled: hands the message to the tooltip window (TTM_RELAYEVENT)
  // with the message time and the cursor position.
  virtual void RelayEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // When enabled: TTN_GETDISPINFOW gets the kept module instance.
  virtual void OnNotify(HWND window, UINT message, WPARAM wParam, NMHDR* header) = 0;
  // Keeps the instance, enables the object and creates the tooltip window
  // for the parent; answers it (null when it could not be made).
  virtual HWND Create(HWND parent, HINSTANCE instance, LPVOID unused) = 0;
};

class ToolTips : public IToolTips {
 public:
  ToolTips() = default;
  // Takes every recorded tool out of the tooltip window (when enabled) and
  // destroys the tooltip window.
  ~ToolTips() override;
  ToolTips(const ToolTips&) = delete;
  ToolTips& operator=(const ToolTips&) = delete;

  void AddTool(HWND parent, HWND tool, const CQString& text) override;
  void RelayEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnNotify(HWND window, UINT message, WPARAM wParam, NMHDR* header) override;
  HWND Create(HWND parent, HINSTANCE instance, LPVOID unused) override;
  // Create's steps with the common controls initialised for the class set
  // given (InitCommonControlsEx) instead of InitCommonControls.
  HWND CreateWithClasses(HWND parent, HINSTANCE instance, DWORD classes);

  HWND Window() const { return m_hWnd; }
  bool Enabled() const { return m_bEnabled; }

 private:
  struct ToolRecord {
    TOOLINFOW info{};
    std::u16string text;  // what info.lpszText points to
  };

  HWND MakeWindow(HWND parent);

  HINSTANCE m_hInstance = nullptr;
  HWND m_hWnd = nullptr;
  std::vector<std::unique_ptr<ToolRecord>> m_tools;
  bool m_bEnabled = false;
};

}  // namespace jobtracker
