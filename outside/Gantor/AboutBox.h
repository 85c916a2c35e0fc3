// AboutBox: the control library's About box. Display shows, modal to the
// owner window, what it is given and nothing else: the title as the box's
// caption, the version line and then each further line, one per line. The
// variant chooses the box's look (0: the information icon, 1: none); the
// last two arguments are kept with the showing and change nothing shown.
//
// Every showing is kept in the process, oldest first, so that a program
// without a display (and its tests) can tell what was shown.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Gantor/GantorApi.h"
#include "platform/ui/UiTypes.h"

struct GANTOR_API AboutBoxShowing {
  HWND owner = nullptr;
  CQString title;
  CQString versionLine;
  std::vector<CQString> lines;
  int variant = 0;
  CQString extra;
  bool flag = false;
};

class GANTOR_API AboutBox {
 public:
  explicit AboutBox(HWND owner);
  ~AboutBox();
  AboutBox(const AboutBox&) = delete;
  AboutBox& operator=(const AboutBox&) = delete;

  // Shows the box and returns when the user closed it.
  void Display(const CQString& title, const CQString& versionLine, const std::vector<CQString>& lines, int variant,
               const CQString& extra, bool flag);

  static std::vector<AboutBoxShowing> Showings();
  static void ClearShowings();

 private:
  HWND m_hOwner;
};
