/*
 * Formats typed arguments into UTF-16 text. Formatter walks the format once, copying plain
 * characters and parsing each % sequence into a Specification, which Convert hands to the routine
 * for its conversion. Numbers are printed by snprintf from a rebuilt narrow specification, while
 * text, characters and pointers are assembled here and padded by AppendPadded. Arguments are
 * consumed strictly in order through m_next, with a * width or precision taken before the value it
 * applies to. The first mismatch stops the run, leaving the output built so far.
 */
#include "outside/Brannel/WideFormat.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/TextConversion.h"

namespace brannel {

// Stores a view, not a copy, so the text must outlive the argument. Null is recorded as a flag
// because a string view cannot be built from a null pointer; ConvertText later prints it as
// "(null)".
void FormatArgument::CaptureWide(const WCHAR* text) {
  m_kind = Kind::WideText;
  if (text == nullptr) {
    m_nullText = true;
  } else {
    m_wide = std::u16string_view(text);
  }
}

// Keeps the bytes as given; they are converted from UTF-8 only when ConvertText uses them.
void FormatArgument::CaptureNarrow(const char* text) {
  m_kind = Kind::NarrowText;
  if (text == nullptr) {
    m_nullText = true;
  } else {
    m_narrow = std::string_view(text);
  }
}

// The argument refers to the string's own characters, so the CQString must stay alive and
// unchanged until formatting is done.
void FormatArgument::CaptureString(const CQString& text) {
  m_kind = Kind::WideText;
  m_wide = text.View();
}

namespace {

// Widths and precisions beyond this are taken for a broken format rather
// than honoured with a giant allocation.
constexpr long kLargestWidth = 100000;

// Long32 and Long64 name the width in bits rather than the C type, since "l" means 32 bits here
// whatever the size of long on the platform.
enum class Length { None, Char, Short, Long32, Long64, Size, LongDouble };

// One parsed % sequence. A width or precision of -1 means it was not given, which differs from 0:
// a precision of 0 cuts a text to nothing, whereas -1 leaves it whole.
struct Specification {
  bool leftAlign = false;
  bool plusSign = false;
  bool spaceSign = false;
  bool alternate = false;
  bool zeroPad = false;
  long width = -1;
  long precision = -1;
  Length length = Length::None;
  WCHAR conversion = 0;
};

// Holds the state of a single formatting: the output, the arguments and the index of the next one.
// m_next is not reset, so each run needs a new object.
class Formatter {
 public:
  Formatter(std::u16string& out, std::span<const FormatArgument> arguments) : m_out(out), m_arguments(arguments) {}

  // Returns true once the terminator is reached, and arguments left over at that point are
  // ignored. Both helpers must succeed before the loop goes on, because a failed sequence leaves
  // no reliable position in the arguments.
  bool Run(const WCHAR* format) {
    if (format == nullptr) return false;
    const WCHAR* p = format;
    while (*p != 0) {
      if (*p != u'%') {
        m_out.push_back(*p++);
        continue;
      }
      ++p;
      if (*p == u'%') {
        m_out.push_back(u'%');
        ++p;
        continue;
      }
      Specification spec;
      // Moves p past the conversion character, so the loop resumes on the text that follows.
      if (!ParseSpecification(p, spec)) return false;
      if (!Convert(spec)) return false;
    }
    return true;
  }

 private:
  // Returns null when the arguments run out; each caller turns that into a failure of the whole
  // format.
  const FormatArgument* NextArgument() {
    if (m_next >= m_arguments.size()) return nullptr;
    return &m_arguments[m_next++];
  }

  // Reads the argument for a * width or precision. Only integers are accepted, and the value is
  // cut to 32 bits with its sign, so an unsigned 0xFFFFFFFF counts as -1.
  bool TakeCount(long& count) {
    const FormatArgument* argument = NextArgument();
    if (argument == nullptr) return false;
    if (argument->GetKind() != FormatArgument::Kind::Signed && argument->GetKind() != FormatArgument::Kind::Unsigned) {
      return false;
    }
    count = static_cast<std::int32_t>(argument->GetSigned());
    return true;
  }

  static bool ReadNumber(const WCHAR*& p, long& value) {
    value = 0;
    while (*p >= u'0' && *p <= u'9') {
      value = value * 10 + (*p - u'0');
      // Testing after each digit stops the number before it can overflow: the largest value ever
      // computed is 1000009, from 100000 followed by a 9.
      if (value > kLargestWidth) return false;
      ++p;
    }
    return true;
  }

  bool ParseSpecification(const WCHAR*& p, Specification& spec) {
    // Flags may come in any order and may repeat. A leading 0 is taken here as a flag, so "%05d"
    // gives zeroPad and then width 5.
    for (;; ++p) {
      if (*p == u'-') {
        spec.leftAlign = true;
      } else if (*p == u'+') {
        spec.plusSign = true;
      } else if (*p == u' ') {
        spec.spaceSign = true;
      } else if (*p == u'#') {
        spec.alternate = true;
      } else if (*p == u'0') {
        spec.zeroPad = true;
      } else {
        break;
      }
    }
    if (*p == u'*') {
      ++p;
      long width = 0;
      if (!TakeCount(width)) return false;
      // A negative * width means left alignment with its absolute value: -8 acts like "-8" written
      // in the format.
      if (width < 0) {
        spec.leftAlign = true;
        width = -width;
      }
      if (width > kLargestWidth) return false;
      spec.width = width;
    } else if (*p >= u'1' && *p <= u'9') {
      if (!ReadNumber(p, spec.width)) return false;
    }
    if (*p == u'.') {
      ++p;
      if (*p == u'*') {
        ++p;
        long precision = 0;
        if (!TakeCount(precision)) return false;
        if (precision > kLargestWidth) return false;
        // A negative * precision counts as not given, unlike a negative width, which still has an
        // effect.
        spec.precision = precision < 0 ? -1 : precision;
      } else if (!ReadNumber(p, spec.precision)) {
        return false;
      }
    }
    ParseLength(p, spec);
    spec.conversion = *p;
    // The format ended inside a sequence, as in "abc%5". Returning before the increment keeps p
    // from stepping past the terminator.
    if (spec.conversion == 0) return false;
    ++p;
    return true;
  }

  // Leaves p and the length as they are when no modifier is present. Otherwise p ends on the
  // conversion character.
  static void ParseLength(const WCHAR*& p, Specification& spec) {
    switch (*p) {
      case u'h':
        ++p;
        spec.length = Length::Short;
        if (*p == u'h') {
          ++p;
          spec.length = Length::Char;
        }
        return;
      case u'l':
        ++p;
        spec.length = Length::Long32;
        if (*p == u'l') {
          ++p;
          spec.length = Length::Long64;
        }
        return;
      case u'L':
        ++p;
        spec.length = Length::LongDouble;
        return;
      case u'j':
        ++p;
        spec.length = Length::Long64;
        return;
      case u'z':
      case u't':
        ++p;
        spec.length = Length::Size;
        return;
      case u'w':
        ++p;
        spec.length = Length::Long32;
        return;
      case u'I':
        ++p;
        // The second character is read only when the first one matched, so the look-ahead never
        // passes the terminator. A bare I, as in "%Iu", means pointer size.
        if (p[0] == u'6' && p[1] == u'4') {
          p += 2;
          spec.length = Length::Long64;
        } else if (p[0] == u'3' && p[1] == u'2') {
          p += 2;
          spec.length = Length::Long32;
        } else {
          spec.length = Length::Size;
        }
        return;
      default:
        return;
    }
  }

  bool Convert(const Specification& spec) {
    switch (spec.conversion) {
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o':
        return ConvertInteger(spec);
      case u'c':
      case u'C':
        return ConvertCharacter(spec);
      case u's':
      case u'S':
        return ConvertText(spec);
      case u'p':
        return ConvertPointer(spec);
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        return ConvertFloating(spec);
      default:
        // %n and anything unknown: never honoured.
        return false;
    }
  }

  // Rebuilds the sequence for snprintf with any * already replaced by its number: "%-*ld" with a
  // width of 8 becomes "%-8lld". The caller supplies the length modifier, which must match the
  // type of the value it prints.
  static std::string NarrowSpecification(const Specification& spec, const char* length, char conversion) {
    std::string text = "%";
    if (spec.leftAlign) text += '-';
    if (spec.plusSign) text += '+';
    if (spec.spaceSign) text += ' ';
    if (spec.alternate) text += '#';
    if (spec.zeroPad) text += '0';
    if (spec.width >= 0) text += std::to_string(spec.width);
    if (spec.precision >= 0) text += "." + std::to_string(spec.precision);
    text += length;
    text += conversion;
    return text;
  }

  // The value must have exactly the type that narrowSpec names, since snprintf cannot check it.
  // extra is the expected width or precision; even at -1 the buffer still has 63 bytes.
  template <typename Value>
  void AppendPrinted(const std::string& narrowSpec, Value value, long extra) {
    std::vector<char> buffer(static_cast<std::size_t>(extra) + 64);
    int written = std::snprintf(buffer.data(), buffer.size(), narrowSpec.c_str(), value);
    if (written < 0) return;
    // snprintf returns the length needed without the terminator, so a result equal to the buffer
    // size was already cut. The second call prints into a buffer of the exact size.
    if (static_cast<std::size_t>(written) >= buffer.size()) {
      buffer.resize(static_cast<std::size_t>(written) + 1);
      std::snprintf(buffer.data(), buffer.size(), narrowSpec.c_str(), value);
    }
    for (int i = 0; i < written; ++i) m_out.push_back(static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]));
  }

  // Plain conversions and "l" both fall to the default of 32 bits.
  static int BitsOf(Length length) {
    switch (length) {
      case Length::Char:
        return 8;
      case Length::Short:
        return 16;
      case Length::Long64:
      case Length::Size:
        return 64;
      default:
        return 32;
    }
  }

  // Gives the raw 64 bits of an integer or pointer and refuses text and floating values, which
  // makes the conversion fail.
  static bool IntegerValue(const FormatArgument& argument, std::uint64_t& raw) {
    switch (argument.GetKind()) {
      case FormatArgument::Kind::Signed:
      case FormatArgument::Kind::Unsigned:
      case FormatArgument::Kind::Pointer:
        raw = argument.GetUnsigned();
        return true;
      case FormatArgument::Kind::NullPointer:
        raw = 0;
        return true;
      default:
        return false;
    }
  }

  // Cuts the argument to the width the format names, then prints it as a 64-bit value. That is why
  // the rebuilt sequence uses "ll" whatever modifier was written.
  bool ConvertInteger(const Specification& spec) {
    const FormatArgument* argument = NextArgument();
    std::uint64_t raw = 0;
    if (argument == nullptr || !IntegerValue(*argument, raw)) return false;
    int bits = BitsOf(spec.length);
    // 64 bits needs its own case because shifting a 64-bit value by 64 is undefined.
    std::uint64_t mask = bits == 64 ? ~0ULL : ((1ULL << bits) - 1);
    std::uint64_t truncated = raw & mask;
    long extra = std::max(spec.width, spec.precision);
    char conversion = static_cast<char>(spec.conversion);
    if (conversion == 'd' || conversion == 'i') {
      std::int64_t value = static_cast<std::int64_t>(truncated);
      // Extends the sign bit of the cut value upward: "%hd" with 0x1FFFF keeps 0xFFFF and prints
      // -1. With "%hu" the same argument prints 65535.
      if (bits < 64 && (truncated >> (bits - 1)) != 0) value = static_cast<std::int64_t>(truncated | ~mask);
      AppendPrinted(NarrowSpecification(spec, "ll", 'd'), static_cast<long long>(value), extra);
    } else {
      AppendPrinted(NarrowSpecification(spec, "ll", conversion), static_cast<unsigned long long>(truncated), extra);
    }
    return true;
  }

  // The width is a minimum counted in UTF-16 units: 5 units in a width of 8 get 3 spaces, while a
  // longer piece is written whole.
  void AppendPadded(std::u16string_view piece, const Specification& spec) {
    std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    std::size_t padding = width > piece.size() ? width - piece.size() : 0;
    if (!spec.leftAlign) m_out.append(padding, u' ');
    m_out.append(piece);
    if (spec.leftAlign) m_out.append(padding, u' ');
  }

  bool ConvertCharacter(const Specification& spec) {
    const FormatArgument* argument = NextArgument();
    std::uint64_t raw = 0;
    // Pointers are refused explicitly because IntegerValue would accept them.
    if (argument == nullptr || argument->GetKind() == FormatArgument::Kind::Pointer || !IntegerValue(*argument, raw)) {
      return false;
    }
    std::u16string piece;
    if (spec.length == Length::Short || spec.length == Length::Char) {
      piece.push_back(static_cast<WCHAR>(raw & 0xFF));
    } else {
      std::uint32_t codePoint = static_cast<std::uint32_t>(raw & 0xFFFFFFFFu);
      // A code point above 0xFFFF is written as a surrogate pair, which AppendPadded then counts
      // as two units.
      if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
        codePoint -= 0x10000;
        piece.push_back(static_cast<WCHAR>(0xD800 + (codePoint >> 10)));
        piece.push_back(static_cast<WCHAR>(0xDC00 + (codePoint & 0x3FF)));
      } else {
        piece.push_back(static_cast<WCHAR>(codePoint & 0xFFFF));
      }
    }
    AppendPadded(piece, spec);
    return true;
  }

  // The kind of the argument decides how the text is read; neither the case of the s nor the
  // length modifier is consulted.
  bool ConvertText(const Specification& spec) {
    const FormatArgument* argument = NextArgument();
    if (argument == nullptr) return false;
    // Declared outside the switch because text may be a view into it and is used until the end of
    // the method.
    std::u16string converted;
    std::u16string_view text;
    switch (argument->GetKind()) {
      case FormatArgument::Kind::NullPointer:
        text = u"(null)";
        break;
      case FormatArgument::Kind::WideText:
        text = argument->IsNullText() ? std::u16string_view(u"(null)") : argument->GetWideText();
        break;
      case FormatArgument::Kind::NarrowText:
        if (argument->IsNullText()) {
          text = u"(null)";
        } else {
          converted = platform::Utf8ToUtf16(argument->GetNarrowText());
          text = converted;
        }
        break;
      default:
        return false;
    }
    // Precision limits UTF-16 units after conversion and applies to the null text too: "%.3s"
    // turns "printer" into "pri" and a null into "(nu".
    if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
      text = text.substr(0, static_cast<std::size_t>(spec.precision));
    }
    AppendPadded(text, spec);
    return true;
  }

  bool ConvertPointer(const Specification& spec) {
    const FormatArgument* argument = NextArgument();
    std::uint64_t raw = 0;
    if (argument == nullptr || !IntegerValue(*argument, raw)) return false;
    // An integer narrower than a pointer (an HRESULT traced with %p) shows
    // its own bits, without sign extension.
    int bits = argument->GetIntegerBits();
    if ((argument->GetKind() == FormatArgument::Kind::Signed || argument->GetKind() == FormatArgument::Kind::Unsigned) &&
        bits < 64) {
      // For a 32-bit 0x80004005 this clears the upper half, which sign extension had filled with
      // ones.
      raw &= (1ULL << bits) - 1;
    }
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string piece(sizeof(void*) * 2, u'0');
    // Fills from the right, four bits per digit. The piece always has two digits per pointer byte,
    // so a small value keeps its leading zeros.
    for (std::size_t i = piece.size(); i-- > 0; raw >>= 4) piece[i] = kDigits[raw & 0xF];
    AppendPadded(piece, spec);
    return true;
  }

  // Integers are accepted and converted to double; text and pointers make the format fail.
  bool ConvertFloating(const Specification& spec) {
    const FormatArgument* argument = NextArgument();
    if (argument == nullptr) return false;
    double value = 0;
    switch (argument->GetKind()) {
      case FormatArgument::Kind::Floating:
        value = argument->GetFloating();
        break;
      case FormatArgument::Kind::Signed:
        value = static_cast<double>(argument->GetSigned());
        break;
      case FormatArgument::Kind::Unsigned:
        value = static_cast<double>(argument->GetUnsigned());
        break;
      default:
        return false;
    }
    // %f of a large number prints every digit before the point.
    long extra = std::max(spec.width, spec.precision) + 320;
    // The length is left empty even after "L", because the value passed is always a double.
    AppendPrinted(NarrowSpecification(spec, "", static_cast<char>(spec.conversion)), value, extra);
    return true;
  }

  std::u16string& m_out;
  std::span<const FormatArgument> m_arguments;
  std::size_t m_next = 0;
};

}  // namespace

// Appends to out without clearing it first.
bool FormatWide(std::u16string& out, const WCHAR* format, std::span<const FormatArgument> arguments) {
  return Formatter(out, arguments).Run(format);
}

}  // namespace brannel
