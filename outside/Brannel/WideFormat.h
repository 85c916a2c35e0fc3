// The printf-style format engine over UTF-16 behind CQString::Format.
//
// Formats follow the Windows wide printf: flags (- + space # 0), width and
// precision (numbers or *), the conversions d i u x X o c C s S p f F e E g G
// a A and %%, and the length modifiers hh h l ll L j z t w I I32 I64. As on
// Windows, "l" is 32 bits wide, so "%ld" and "%lu" take LONG and DWORD.
//
// The arguments are typed: each is captured as a FormatArgument, so the
// engine knows what it was given. %s and %S take wide text (WCHAR*, CQString,
// std::u16string) and also accept narrow text (char*, std::string, read as
// UTF-8); a null text prints "(null)". An argument that does not fit its
// conversion (a number for %s, a text for %d), a missing argument, %n or an
// unknown conversion make the whole formatting fail instead of reading
// memory that was never passed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/WinTypes.h"

class CQString;

namespace brannel {

class FormatArgument {
 public:
  enum class Kind { Signed, Unsigned, Floating, WideText, NarrowText, Pointer, NullPointer };

  template <typename T>
  FormatArgument(const T& value) {  // NOLINT: implicit by design, built from the Format call's arguments
    Capture(value);
  }

  Kind GetKind() const { return m_kind; }
  std::int64_t GetSigned() const { return m_signed; }
  std::uint64_t GetUnsigned() const { return m_unsigned; }
  double GetFloating() const { return m_floating; }
  std::u16string_view GetWideText() const { return m_wide; }
  std::string_view GetNarrowText() const { return m_narrow; }
  bool IsNullText() const { return m_nullText; }
  // The size of an integer argument's own type, in bits.
  int GetIntegerBits() const { return m_bits; }

 private:
  template <typename T>
  void Capture(const T& value);
  void CaptureWide(const WCHAR* text);
  void CaptureNarrow(const char* text);
  void CaptureString(const CQString& text);

  Kind m_kind = Kind::Signed;
  std::int64_t m_signed = 0;
  std::uint64_t m_unsigned = 0;
  double m_floating = 0;
  std::u16string_view m_wide;
  std::string_view m_narrow;
  bool m_nullText = false;
  int m_bits = 64;
};

template <typename T>
void FormatArgument::Capture(const T& value) {
  using Plain = std::remove_cv_t<T>;
  if constexpr (std::is_array_v<Plain>) {
    using Element = std::remove_cv_t<std::remove_extent_t<Plain>>;
    if constexpr (std::is_same_v<Element, WCHAR>) {
      CaptureWide(value);
    } else if constexpr (std::is_same_v<Element, char>) {
      CaptureNarrow(value);
    } else {
      m_kind = Kind::Pointer;
      m_unsigned = reinterpret_cast<std::uintptr_t>(&value[0]);
    }
  } else if constexpr (std::is_same_v<Plain, std::nullptr_t>) {
    m_kind = Kind::NullPointer;
  } else if constexpr (std::is_pointer_v<Plain>) {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<Plain>>;
    if constexpr (std::is_same_v<Pointee, WCHAR>) {
      CaptureWide(value);
    } else if constexpr (std::is_same_v<Pointee, char>) {
      CaptureNarrow(value);
    } else {
      m_kind = value == nullptr ? Kind::NullPointer : Kind::Pointer;
      m_unsigned = reinterpret_cast<std::uintptr_t>(value);
    }
  } else if constexpr (std::is_same_v<Plain, CQString>) {
    CaptureString(value);
  } else if constexpr (std::is_same_v<Plain, std::u16string> || std::is_same_v<Plain, std::u16string_view>) {
    m_kind = Kind::WideText;
    m_wide = value;
  } else if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::string_view>) {
    m_kind = Kind::NarrowText;
    m_narrow = value;
  } else if constexpr (std::is_enum_v<Plain>) {
    Capture(static_cast<std::underlying_type_t<Plain>>(value));
  } else if constexpr (std::is_floating_point_v<Plain>) {
    m_kind = Kind::Floating;
    m_floating = static_cast<double>(value);
  } else if constexpr (std::is_integral_v<Plain>) {
    m_bits = static_cast<int>(sizeof(Plain) * 8);
    if constexpr (std::is_signed_v<Plain>) {
      m_kind = Kind::Signed;
      m_signed = value;
      m_unsigned = static_cast<std::uint64_t>(m_signed);
    } else {
      m_kind = Kind::Unsigned;
      m_unsigned = value;
      m_signed = static_cast<std::int64_t>(m_unsigned);
    }
  } else {
    static_assert(std::is_integral_v<Plain>, "this type cannot be an argument of a format");
  }
}

// The format of a Format call. It is made from a string literal written in
// the code, or, for a format that the system keeps elsewhere (a localized
// text resource), explicitly with Trusted. Text from outside (a printer name,
// a file's or the registry's content) must never become a format: pass it as
// the argument of a "%s" instead.
class FormatText {
 public:
  template <std::size_t N>
  FormatText(const WCHAR (&literal)[N]) : m_text(literal) {}  // NOLINT: implicit for literals by design
  static FormatText Trusted(const WCHAR* text) { return FormatText(text, 0); }
  const WCHAR* Get() const { return m_text; }

 private:
  FormatText(const WCHAR* text, int) : m_text(text) {}
  const WCHAR* m_text;
};

// Formats into out. Answers false (out then holds what was built before the
// fault) when the format and the arguments do not fit together.
bool FormatWide(std::u16string& out, const WCHAR* format, std::span<const FormatArgument> arguments);

}  // namespace brannel
