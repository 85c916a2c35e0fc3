// Fitting a caption to a control: a text that fits is kept; a longer one is
// cut to the widest start that fits with "...", and the tooltip's tool is
// described with the full text.
#include "outside/Brannel/ui/MiscRoutines.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace {

// The width of a text in the control's font.
int TextWidth(HWND control, const std::u16string& text) {
  HDC dc = GetDC(control);
  // A fresh device context does not carry the control's font, so measuring without selecting it
  // could give another width than the control needs. A null answer means the control uses the
  // system font, and then nothing is selected or restored.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The old font goes back before the context is released, so the control's font is not left
  // selected in it.
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size.cx;
}

std::u16string WindowText(HWND window) {
  // The buffer takes 255 characters and the terminator; the longest text used here has 55.
  WCHAR text[256] = {};
  const int length = GetWindowTextW(window, text, 256);
  return std::u16string(text, static_cast<std::size_t>(length));
}

class MiscRoutinesTest : public ::testing::Test {
 protected:
  MiscRoutinesTest()
      : m_parent(CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr)),
        m_button(CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 0, 0, 120, 25, m_parent, nullptr, nullptr,
                                 nullptr)) {}
  // Destroying the parent also destroys its child, the button.
  ~MiscRoutinesTest() override { DestroyWindow(m_parent); }

  HWND m_parent;
  HWND m_button;
};

TEST_F(MiscRoutinesTest, ATextThatFitsIsKeptAndWantsNoTooltip) {
  const CQString text(u"Cancel");
  CQString fitted;
  TOOLINFOW tool{};
  EXPECT_FALSE(MiscRoutines::FormatStringToFitControlSize(m_parent, m_button, text, fitted, true, true, tool, true));
  EXPECT_EQ(fitted, text);
  EXPECT_EQ(WindowText(m_button), u"Cancel");
}

TEST_F(MiscRoutinesTest, ALongerTextIsCutToTheWidestStartThatFitsWithAnEllipsis) {
  const std::u16string full = u"Cancel every one of the selected jobs on the device now";
  const CQString text(full);
  // The button is 120 wide, and the margin is taken off on both sides.
  const int room = 120 - 2 * MiscRoutines::kFitMargin;
  // If the full text fitted, nothing would be cut and the checks below would prove nothing.
  ASSERT_GT(TextWidth(m_button, full), room);
  // The second pass starts with the button showing the cut text, so the result must depend on the
  // text passed in and not on the caption.
  for (const bool subclass : {true, false}) {
    SCOPED_TRACE(subclass);
    CQString fitted;
    TOOLINFOW tool{};
    EXPECT_TRUE(MiscRoutines::FormatStringToFitControlSize(m_parent, m_button, text, fitted, true, true, tool, subclass));
    const std::u16string cut(fitted.View());
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    const std::u16string start = cut.substr(0, cut.size() - 3);
    // Searching backwards from position 0 can match only at the very beginning, so this tests for
    // a prefix.
    EXPECT_EQ(full.rfind(start, 0), 0u) << "a start of the text";
    EXPECT_LE(TextWidth(m_button, cut), room);
    // One more character before the dots must be too wide, which rules out a cut that is shorter
    // than necessary.
    EXPECT_GT(TextWidth(m_button, full.substr(0, start.size() + 1) + u"..."), room) << "the widest that fits";
    EXPECT_EQ(WindowText(m_button), cut);
    // The tool shows the full text over the control.
    EXPECT_EQ(tool.cbSize, sizeof(TOOLINFOW));
    EXPECT_EQ(tool.hwnd, m_parent);
    // With TTF_IDISHWND the tool's id is read as a window handle, so it has to be the button's
    // own.
    EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(m_button));
    EXPECT_EQ(std::u16string(tool.lpszText), full);
    EXPECT_EQ(tool.uFlags, TTF_IDISHWND | (subclass ? TTF_SUBCLASS : 0u));
  }
  // Without setText the control keeps its text.
  SetWindowTextW(m_button, u"Before");
  CQString fitted;
  // The structure starts zeroed, so a null text pointer afterwards shows that no tool text was
  // filled in.
  TOOLINFOW tool{};
  MiscRoutines::FormatStringToFitControlSize(m_parent, m_button, text, fitted, false, false, tool, false);
  EXPECT_EQ(WindowText(m_button), u"Before");
  EXPECT_EQ(tool.lpszText, nullptr) << "no tool described";
}

}  // namespace
