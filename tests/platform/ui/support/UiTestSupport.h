// What the window-layer tests share: a fixture whose modal script turns
// every unexpected modal box into a test failure, and a test window whose
// procedure a test gives as a function and which records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/WinUser.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/testing/UiEvents.h"

namespace uitest {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A received message as the tests compare them.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received&) const = default;
};

// A top-level window (or a child, given a parent) whose messages go to
// handler first; it answers through DefWindowProcW when the handler gives
// back the marker kDefault. Every message is recorded.
HWND MakeTestWindow(Handler handler = {}, HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW, int id = 0);
std::vector<Received> ReceivedBy(HWND window);
std::vector<UINT> MessagesReceivedBy(HWND window);
void ForgetReceived(HWND window);
inline constexpr LRESULT kDefault = static_cast<LRESULT>(0x7DEF7DEF);

// WM_NOTIFY and WM_COMMAND notifications a parent window saw, as
// (control id, code) pairs in order.
struct Notification {
  int id;
  UINT code;
  bool operator==(const Notification&) const = default;
};
std::vector<Notification> NotificationsSeenBy(HWND parent);

// A column with a title and a width, and a tab with a title.
LVCOLUMNW TextColumn(const char16_t* text, int width);
TCITEMW TextTab(const char16_t* text);

// The module instance the tests register their resources under.
HINSTANCE TestModule();

class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  platform::ui::test::ModalScript script;
};

}  // namespace uitest
