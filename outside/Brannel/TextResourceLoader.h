// TextResourceLoader: the texts shown to the user, loaded by number from the
// maker's localized text library, and whether its language is written right
// to left. Until a text library is loaded every text is empty; the texts it
// holds can also be given directly (a program's own tables, tests).
#pragma once

#include "outside/Brannel/CQString.h"

class TextResourceLoader {
 public:
  // The text with this number; empty when there is none.
  static CQString LoadStringW(UINT id);
  static bool IsRightToLeftLanguage();

  static void SetText(UINT id, const CQString& text);
  static void SetRightToLeftLanguage(bool rightToLeft);
  // Forgets every text and the language's direction.
  static void Reset();
};
