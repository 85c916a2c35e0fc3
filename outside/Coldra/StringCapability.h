// StringCapability: what a string or bytes setting accepts - the least and
// the most characters (-1: no limit) and the characters allowed (empty: any).
#pragma once

#include "outside/Brannel/CQString.h"

class StringCapability {
 public:
  StringCapability() = default;
  StringCapability(int minCharacters, int maxCharacters, const CQString& supportedCharacters)
      : m_min(minCharacters), m_max(maxCharacters), m_characters(supportedCharacters) {}

  int GetMinCharacters() const { return m_min; }
  int GetMaxCharacters() const { return m_max; }
  const CQString& GetSupportedCharacters() const { return m_characters; }

  // Whether a text keeps to the limits.
  bool IsAllowed(const CQString& text) const {
    if (text.GetLength() < m_min) return false;
    if (m_max >= 0 && text.GetLength() > m_max) return false;
    if (m_characters.IsEmpty()) return true;
    for (int i = 0; i < text.GetLength(); ++i)
      if (m_characters.Find(text.GetAt(i)) < 0) return false;
    return true;
  }

 private:
  int m_min = 0;
  int m_max = -1;
  CQString m_characters;
};
