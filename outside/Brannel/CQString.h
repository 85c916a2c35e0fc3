// CQString: the wide (UTF-16) string of the whole system.
//
// Texts are kept as UTF-16 code units; positions and lengths count code
// units. They are converted to a multibyte code page only where they leave
// for the print stream or a file (GetAsMultiByte).
//
// Format takes a format written in the code (a literal) and typed arguments
// (see WideFormat.h). Text that comes from outside - a printer name, a value
// read from a file or the registry - is never a format: append it with
// Append or +=, or pass it as the argument of a "%s".
#pragma once

#include <array>
#include <compare>
#include <string>
#include <string_view>

#include "outside/Brannel/WideFormat.h"
#include "platform/WinTypes.h"

class ByteBuffer;
class CQString;

namespace brannel {

// A read-only view of text given in any of the forms the code uses (CQString,
// WCHAR*, std::u16string, std::u16string_view), so that each operation of
// CQString needs one signature. A null WCHAR* is an empty text.
class TextView {
 public:
  TextView(const CQString& text);  // NOLINT: implicit by design
  TextView(const WCHAR* text) : m_view(text ? std::u16string_view(text) : std::u16string_view()) {}  // NOLINT
  TextView(const std::u16string& text) : m_view(text) {}  // NOLINT
  TextView(std::u16string_view text) : m_view(text) {}    // NOLINT
  std::u16string_view View() const { return m_view; }

 private:
  std::u16string_view m_view;
};

}  // namespace brannel

class CQString {
 public:
  CQString() = default;
  CQString(const WCHAR* text);  // NOLINT: implicit like the Windows string classes; null gives an empty string
  CQString(const WCHAR* text, int length);
  CQString(std::u16string_view text);  // NOLINT
  CQString(std::u16string text);       // NOLINT
  CQString(const char* text);          // NOLINT: narrow text, read as UTF-8 (plain ASCII in practice)
  CQString(WCHAR unit, int repeat);

  // Text in a multibyte code page (0 = the ANSI code page, 65001 = UTF-8).
  static CQString FromMultiByte(std::string_view bytes, UINT codePage);

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  // Empty, or nothing but white space (space, tab, CR, LF, VT, FF, NBSP).
  bool IsBlank() const;
  void Empty() { m_text.clear(); }

  WCHAR GetAt(int index) const;
  void SetAt(int index, WCHAR unit);
  WCHAR operator[](int index) const { return GetAt(index); }

  operator const WCHAR*() const { return m_text.c_str(); }  // NOLINT: implicit like the Windows string classes
  const WCHAR* GetString() const { return m_text.c_str(); }
  std::u16string_view View() const { return m_text; }
  const std::u16string& Str() const { return m_text; }
  std::string ToUtf8() const;

  // <0, 0 or >0, by code units (Compare) or without case (CompareNoCase).
  int Compare(brannel::TextView other) const;
  int CompareNoCase(brannel::TextView other) const;

  // Position of the first occurrence at or after start, or -1.
  int Find(brannel::TextView text, int start = 0) const;
  int Find(WCHAR unit, int start = 0) const;

  // Replaces every occurrence; answers how many were replaced.
  int Replace(brannel::TextView oldText, brannel::TextView newText);
  int Replace(WCHAR oldUnit, WCHAR newUnit);

  CQString& MakeLower();
  CQString& MakeUpper();

  // The next token at or after start, skipping leading delimiters; start
  // moves past the delimiter that ends the token. When no token is left the
  // answer is empty and start becomes -1.
  CQString Tokenize(brannel::TextView delimiters, int& start) const;

  CQString Mid(int first, int count = -1) const;
  CQString Left(int count) const;
  CQString Right(int count) const;

  // Replaces the text with the formatted one. Answers false, leaving the
  // string empty, when the format and the arguments do not fit together.
  template <typename... Args>
  bool Format(brannel::FormatText format, const Args&... args) {
    const std::array<brannel::FormatArgument, sizeof...(Args)> list{brannel::FormatArgument(args)...};
    return FormatWithArguments(format, list);
  }
  bool FormatWithArguments(brannel::FormatText format, std::span<const brannel::FormatArgument> arguments);

  CQString& Append(brannel::TextView text);
  CQString& operator+=(brannel::TextView text) { return Append(text); }
  CQString& operator+=(WCHAR unit);

  // Direct access to the characters. GetBuffer makes room for at least
  // minLength units; ReleaseBuffer ends the access and sets the length (to the
  // first zero unit with -1). LockBuffer and UnlockBuffer give the same access
  // without changing the length.
  WCHAR* GetBuffer(int minLength = 0);
  void ReleaseBuffer(int newLength = -1);
  WCHAR* LockBuffer() { return m_text.data(); }
  void UnlockBuffer() {}

  // The text in a code page (0 = ANSI, 65001 = UTF-8) followed by a zero
  // byte; a character the code page lacks becomes "?".
  ByteBuffer GetAsMultiByte(UINT codePage = 0) const;

  friend bool operator==(const CQString& a, const CQString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CQString& a, const WCHAR* b) { return a.Compare(b ? b : u"") == 0; }
  friend std::strong_ordering operator<=>(const CQString& a, const CQString& b) { return a.m_text <=> b.m_text; }

 private:
  std::u16string m_text;
};

CQString operator+(const CQString& a, const CQString& b);
CQString operator+(const CQString& a, const WCHAR* b);
CQString operator+(const WCHAR* a, const CQString& b);
CQString operator+(const CQString& a, WCHAR b);

inline brannel::TextView::TextView(const CQString& text) : m_view(text.View()) {}
