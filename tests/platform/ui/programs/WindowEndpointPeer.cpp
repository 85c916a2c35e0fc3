// A second process for the tests of windows between processes. It inherits
// the test's machine directory, creates a message-only window of the class
// named on its command line that takes WM_COPYDATA, WM_APP and WM_APP + 2
// from outside,
// prints "ready" and runs its message loop until WM_CLOSE.
//
//   WM_APP          answers wParam + lParam
//   WM_APP + 1      (not allowed from outside) answers 1
//   WM_COPYDATA     answers dwData + cbData + the sum of the data bytes,
//                   read within cbData; it also checks that the sending
//                   thread is not its own: the window runs it on its thread
//   WM_APP + 2      destroys the window, which ends the loop
//
// Exit code 2 means the window could not be made or published.
#include <cstdio>

#include "platform/TextConversion.h"
#include "platform/Threads.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace {

DWORD g_windowThread = 0;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_APP:
      return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    case WM_APP + 1:
      return 1;
    case WM_COPYDATA: {
      if (GetCurrentThreadId() != g_windowThread) return -1;
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      LRESULT sum = static_cast<LRESULT>(copy->dwData + copy->cbData);
      const auto* bytes = static_cast<const unsigned char*>(copy->lpData);
      for (DWORD n = 0; n < copy->cbData; ++n) sum += bytes[n];
      return sum;
    }
    case WM_APP + 2:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 3;
  g_windowThread = GetCurrentThreadId();
  const std::u16string className = platform::Utf8ToUtf16(argv[1]);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &Procedure;
  windowClass.lpszClassName = className.c_str();
  if (RegisterClassExW(&windowClass) == 0) return 2;
  HWND window = CreateWindowExW(0, className.c_str(), u"peer", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (window == nullptr) return 2;
  if (!ChangeWindowMessageFilterEx(window, WM_COPYDATA, MSGFLT_ALLOW, nullptr) ||
      !ChangeWindowMessageFilterEx(window, WM_APP, MSGFLT_ALLOW, nullptr) ||
      !ChangeWindowMessageFilterEx(window, WM_APP + 2, MSGFLT_ALLOW, nullptr)) {
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
