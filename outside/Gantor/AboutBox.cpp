/*
 * Shows an about text in a message box and keeps a process-wide list of the showings, which can be
 * copied out or cleared.
 */
#include "outside/Gantor/AboutBox.h"

#include <mutex>

#include "platform/ui/MessageBox.h"

namespace {

std::mutex g_showingsLock;
std::vector<AboutBoxShowing> g_showings;

}  // namespace

AboutBox::AboutBox(HWND owner) : m_hOwner(owner) {}

AboutBox::~AboutBox() = default;

void AboutBox::Display(const CQString& title, const CQString& versionLine, const std::vector<CQString>& lines,
                       int variant, const CQString& extra, bool flag) {
  {
    // The lock is released before MessageBoxW, so an open box does not block Showings or
    // ClearShowings.
    std::lock_guard<std::mutex> guard(g_showingsLock);
    g_showings.push_back(AboutBoxShowing{m_hOwner, title, versionLine, lines, variant, extra, flag});
  }
  CQString text = versionLine;
  for (const CQString& line : lines) {
    text += u"\n";
    text += line;
  }
  // Only variant 0 gets the information icon; extra and flag are recorded but not shown.
  MessageBoxW(m_hOwner, text, title, MB_OK | (variant == 0 ? MB_ICONINFORMATION : 0));
}

std::vector<AboutBoxShowing> AboutBox::Showings() {
  std::lock_guard<std::mutex> guard(g_showingsLock);
  return g_showings;
}

void AboutBox::ClearShowings() {
  std::lock_guard<std::mutex> guard(g_showingsLock);
  g_showings.clear();
}
