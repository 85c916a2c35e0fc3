/*
 * Implements a UTF-16 string on top of std::u16string, with int positions and lengths. Null
 * pointers given to the constructors make an empty text, and positions out of range give a neutral
 * answer such as 0, -1 or an empty text. Code pages, case mapping and formatting are left to
 * helpers, while searching, cutting and replacing are done here. Positions count 16-bit units, so
 * a surrogate pair counts as two.
 */
#include "outside/Brannel/CQString.h"

#include <algorithm>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CaseFolding.h"
#include "outside/Brannel/CodePageConversion.h"
#include "platform/TextConversion.h"

namespace {

bool IsWhiteSpace(WCHAR unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\v' || unit == u'\f' ||
         unit == 0x00A0;
}

// The standard compare promises only the sign of its result; this narrows it to -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

CQString::CQString(const WCHAR* text) {
  if (text != nullptr) m_text = text;
}

CQString::CQString(const WCHAR* text, int length) {
  // Takes exactly length units, zeros included, so the caller must have that many readable.
  if (text != nullptr && length > 0) m_text.assign(text, static_cast<std::size_t>(length));
}

CQString::CQString(std::u16string_view text) : m_text(text) {}

CQString::CQString(std::u16string text) : m_text(std::move(text)) {}

CQString::CQString(const char* text) {
  // Narrow text is read as UTF-8 here; FromMultiByte is the way in for text in another code page.
  if (text != nullptr) m_text = platform::Utf8ToUtf16(text);
}

CQString::CQString(WCHAR unit, int repeat) {
  if (repeat > 0) m_text.assign(static_cast<std::size_t>(repeat), unit);
}

CQString CQString::FromMultiByte(std::string_view bytes, UINT codePage) {
  return CQString(brannel::MultiByteToWide(bytes, codePage));
}

// An empty text counts as blank, since all_of is true for an empty range.
bool CQString::IsBlank() const { return std::all_of(m_text.begin(), m_text.end(), IsWhiteSpace); }

WCHAR CQString::GetAt(int index) const {
  // A zero unit stored in the text gives the same answer as an index out of range.
  if (index < 0 || index >= GetLength()) return 0;
  return m_text[static_cast<std::size_t>(index)];
}

void CQString::SetAt(int index, WCHAR unit) {
  if (index >= 0 && index < GetLength()) m_text[static_cast<std::size_t>(index)] = unit;
}

std::string CQString::ToUtf8() const { return platform::Utf16ToUtf8(m_text); }

int CQString::Compare(brannel::TextView other) const { return Sign(std::u16string_view(m_text).compare(other.View())); }

int CQString::CompareNoCase(brannel::TextView other) const {
  std::u16string_view a = m_text;
  std::u16string_view b = other.View();
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    WCHAR left = brannel::ToLowerUnit(a[i]);
    WCHAR right = brannel::ToLowerUnit(b[i]);
    if (left != right) return left < right ? -1 : 1;
  }
  // When the common part is equal the shorter text comes first, so "AB" against "abc" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CQString::Find(brannel::TextView text, int start) const {
  // A start equal to the length is allowed, so an empty text can be found at the very end. The
  // single-unit Find refuses it, as no unit is left there.
  if (start < 0 || start > GetLength()) return -1;
  std::size_t found = m_text.find(text.View(), static_cast<std::size_t>(start));
  return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CQString::Find(WCHAR unit, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  std::size_t found = m_text.find(unit, static_cast<std::size_t>(start));
  return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CQString::Replace(brannel::TextView oldText, brannel::TextView newText) {
  std::u16string_view from = oldText.View();
  // An empty search text would be found at the same position for ever.
  if (from.empty()) return 0;
  std::u16string_view to = newText.View();
  // Built apart from m_text because either argument may be a view of this very string, which must
  // stay unchanged until the last copy is made.
  std::u16string result;
  int count = 0;
  std::size_t position = 0;
  while (true) {
    std::size_t found = m_text.find(from, position);
    if (found == std::u16string::npos) break;
    result.append(m_text, position, found - position);
    result.append(to);
    // Matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba" and a count of 1.
    position = found + from.size();
    ++count;
  }
  if (count == 0) return 0;
  result.append(m_text, position, std::u16string::npos);
  m_text = std::move(result);
  return count;
}

int CQString::Replace(WCHAR oldUnit, WCHAR newUnit) {
  int count = 0;
  for (WCHAR& unit : m_text) {
    if (unit == oldUnit) {
      unit = newUnit;
      ++count;
    }
  }
  return count;
}

CQString& CQString::MakeLower() {
  for (WCHAR& unit : m_text) unit = brannel::ToLowerUnit(unit);
  return *this;
}

CQString& CQString::MakeUpper() {
  for (WCHAR& unit : m_text) unit = brannel::ToUpperUnit(unit);
  return *this;
}

// Call it first with start at 0 and pass the same variable back each time, until it becomes -1. A
// run of delimiters is skipped as a whole, so no empty token comes out between two of them.
CQString CQString::Tokenize(brannel::TextView delimiters, int& start) const {
  std::u16string_view separators = delimiters.View();
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CQString();
  }
  std::size_t first = m_text.find_first_not_of(separators, static_cast<std::size_t>(start));
  if (first == std::u16string::npos) {
    start = -1;
    return CQString();
  }
  std::size_t end = m_text.find_first_of(separators, first);
  if (end == std::u16string::npos) end = m_text.size();
  // Steps over the delimiter that ended the token, but not past the end. With "a;b" and ";", start
  // is 2 after "a" and 3 after "b"; the next call then sets -1.
  start = static_cast<int>(std::min(end + 1, m_text.size()));
  return CQString(std::u16string_view(m_text).substr(first, end - first));
}

CQString CQString::Mid(int first, int count) const {
  // Moving a negative first to 0 does not shorten count: Mid(-2, 3) of "abcdef" gives "abc".
  if (first < 0) first = 0;
  if (first >= GetLength()) return CQString();
  // A negative count means the rest of the text, and substr cuts a count that is too large.
  std::size_t length = count < 0 ? std::u16string::npos : static_cast<std::size_t>(count);
  return CQString(std::u16string_view(m_text).substr(static_cast<std::size_t>(first), length));
}

// The guard keeps a negative count away from Mid, which would answer the whole text.
CQString CQString::Left(int count) const { return count <= 0 ? CQString() : Mid(0, count); }

CQString CQString::Right(int count) const {
  if (count <= 0) return CQString();
  if (count >= GetLength()) return *this;
  return Mid(GetLength() - count);
}

bool CQString::FormatWithArguments(brannel::FormatText format, std::span<const brannel::FormatArgument> arguments) {
  // Formatting into a separate string lets an argument refer to this string's own text. On failure
  // the old text is cleared, not kept.
  std::u16string result;
  if (!brannel::FormatWide(result, format.Get(), arguments)) {
    m_text.clear();
    return false;
  }
  m_text = std::move(result);
  return true;
}

CQString& CQString::Append(brannel::TextView text) {
  m_text.append(text.View());
  return *this;
}

CQString& CQString::operator+=(WCHAR unit) {
  m_text.push_back(unit);
  return *this;
}

WCHAR* CQString::GetBuffer(int minLength) {
  // The buffer is only ever enlarged here, and the added units are zero, so ReleaseBuffer with a
  // negative length can find where a shorter text ends. The pointer holds until the text is next
  // resized.
  if (minLength > GetLength()) m_text.resize(static_cast<std::size_t>(minLength));
  return m_text.data();
}

// A negative length cuts at the first zero unit, or keeps everything when there is none. A length
// beyond the current one is ignored, so the text cannot grow here.
void CQString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    std::size_t end = m_text.find(u'\0');
    if (end != std::u16string::npos) m_text.resize(end);
  } else if (newLength <= GetLength()) {
    m_text.resize(static_cast<std::size_t>(newLength));
  }
}

ByteBuffer CQString::GetAsMultiByte(UINT codePage) const {
  std::string bytes = brannel::WideToMultiByte(m_text, codePage);
  ByteBuffer result;
  // The extra byte takes in the terminator that c_str guarantees, so an empty text still gives one
  // zero byte.
  result.setWithLpbyte(reinterpret_cast<const BYTE*>(bytes.c_str()), static_cast<DWORD>(bytes.size() + 1));
  return result;
}

CQString operator+(const CQString& a, const CQString& b) {
  CQString result(a);
  result += b;
  return result;
}

CQString operator+(const CQString& a, const WCHAR* b) {
  CQString result(a);
  result += b;
  return result;
}

CQString operator+(const WCHAR* a, const CQString& b) {
  // The constructor turns a null left operand into an empty text, so the result is then just b.
  CQString result(a);
  result += b;
  return result;
}

CQString operator+(const CQString& a, WCHAR b) {
  CQString result(a);
  result += b;
  return result;
}
