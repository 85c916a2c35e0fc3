#include "complugins/renps/hooks/InjectedPageSize.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "complugins/renps/hooks/HookContext.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "platform/GdiEscapes.h"
#include "platform/PrinterPluginModel.h"

namespace ddihook {

namespace {

constexpr std::string_view CUSTOM_PAGE_SIZE = "*CustomPageSize";
constexpr std::string_view CUSTOM_TRUE = "True";
constexpr std::string_view PAGE_SIZE = "*PageSize";
// The longest keyword read after "*PageSize"; a longer one is cut.
constexpr size_t KEYWORD_LIMIT = 40;
// The page-size types searched for a keyword, in this order.
constexpr PageSizeTypeEnum KEYWORD_TYPES[] = {PAGE_SIZE_TYPE_STANDARD, PAGE_SIZE_TYPE_ENVELOPE};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void SkipSpace(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
}

// One number as a "%f" conversion reads it: white space skipped, an
// optional sign, then a decimal number, "inf" or "nan" (never depending on
// the locale); a number beyond the double range is infinite, one too close
// to 0 is 0. Consumes what it read.
std::optional<double> ReadNumber(std::string_view& text) {
  SkipSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end == text.data()) return std::nullopt;
  const std::string_view matched = text.substr(0, static_cast<size_t>(end - text.data()));
  if (error == std::errc::result_out_of_range) {
    // Beyond the range: a negative exponent came too close to 0, any other
    // number is too large.
    const size_t exponent = matched.find_first_of("eE");
    const bool fTiny =
        exponent != std::string_view::npos && exponent + 1 < matched.size() && matched[exponent + 1] == '-';
    value = fTiny ? 0.0 : HUGE_VAL;
  }
  text.remove_prefix(matched.size());
  return negative ? -value : value;
}

// One word as a "%40s" conversion reads it: white space skipped, then at
// most 40 characters up to the next white space.
std::optional<std::string_view> ReadKeyword(std::string_view text) {
  SkipSpace(text);
  size_t length = 0;
  while (length < text.size() && length < KEYWORD_LIMIT && !IsSpace(text[length])) ++length;
  if (length == 0) return std::nullopt;
  return text.substr(0, length);
}

void ReportParseFailure(int line, const char* expression, const char16_t* message) {
  ReportHookAssertion(expression, HookSite(line, "OEMEscape"), CQString(message));
}

std::optional<InjectedPageSize> CustomPageSize(std::string_view afterKeyword) {
  const size_t found = afterKeyword.find(CUSTOM_TRUE);
  if (found == std::string_view::npos) return std::nullopt;
  std::string_view numbers = afterKeyword.substr(found + CUSTOM_TRUE.size());
  const std::optional<double> width = ReadNumber(numbers);
  const std::optional<double> length = width ? ReadNumber(numbers) : std::nullopt;
  const int iCount = (width ? 1 : 0) + (length ? 1 : 0);
  if (iCount != 2) {
    ReportParseFailure(__LINE__, "iCount==2",
                       u"ddihook::OEMEscape(): Error parsing the CustomPageSize info from the POSTSCRIPT_INJECTION "
                       u"data");
  }
  const double fWidth = width.value_or(0);
  const double fLength = length.value_or(0);
  Q_TRACE(DebugMessageCategory::INFO, u"CustomPageSize width='%f', length='%f' in points", fWidth, fLength);
  // A size that is no size (not a number, infinite, 0 or below) is never
  // kept, so nothing later converts or packs it.
  if (!(std::isfinite(fWidth) && std::isfinite(fLength) && fWidth > 0 && fLength > 0)) {
    if (iCount == 2) {
      ReportParseFailure(__LINE__, "fWidth > 0 && fLength > 0",
                         u"ddihook::OEMEscape(): The CustomPageSize of the POSTSCRIPT_INJECTION data is no page size; "
                         u"it is not kept.");
    }
    return std::nullopt;
  }
  return InjectedPageSize{Dimension(fWidth, Dimension::UNITS_POINTS), Dimension(fLength, Dimension::UNITS_POINTS)};
}

std::optional<InjectedPageSize> KeywordPageSize(std::string_view afterKeyword) {
  const std::optional<std::string_view> keyword = ReadKeyword(afterKeyword);
  if (!keyword) {
    ReportParseFailure(__LINE__, "iCount==1",
                       u"ddihook::OEMEscape(): Error parsing the PageSize info from the POSTSCRIPT_INJECTION data");
    return std::nullopt;
  }
  const CQString name = CQString::FromMultiByte(*keyword, 0);
  const PageSizeDictionary dictionary(nullptr, true);
  for (PageSizeTypeEnum type : KEYWORD_TYPES) {
    for (const PageSizeDictionaryEntry* entry : dictionary.GetPageSizeEntryRefs(type)) {
      if (entry->GetAdobeNameString().Compare(name) != 0) continue;
      Q_TRACE(DebugMessageCategory::INFO, u"PageSize keyword=%s, width='%s', length='%s'", name,
              entry->GetWidth().GetStringValue(Dimension::UNITS_POINTS, 2, 0.5, false, false),
              entry->GetLength().GetStringValue(Dimension::UNITS_POINTS, 2, 0.5, false, false));
      return InjectedPageSize{entry->GetWidth(), entry->GetLength()};
    }
  }
  return std::nullopt;
}

bool IsSetupPoint(WORD point) {
  return point == PSINJECT_BEGINSETUP || point == PSINJECT_ENDSETUP || point == PSINJECT_BEGINPAGESETUP ||
         point == PSINJECT_ENDPAGESETUP;
}

}  // namespace

std::optional<InjectedPageSize> FindInjectedPageSize(std::string_view text) {
  if (const size_t found = text.find(CUSTOM_PAGE_SIZE); found != std::string_view::npos) {
    return CustomPageSize(text.substr(found + CUSTOM_PAGE_SIZE.size()));
  }
  if (const size_t found = text.find(PAGE_SIZE); found != std::string_view::npos) {
    return KeywordPageSize(text.substr(found + PAGE_SIZE.size()));
  }
  return std::nullopt;
}

bool CaptureInjectedPageSize(QPdlInsertionData& list, const void* pvIn, ULONG cjIn) {
  // Without its whole head the input names no point or page.
  if (pvIn == nullptr || cjIn < sizeof(PSINJECTDATA)) {
    Q_TRACE(DebugMessageCategory::INFO, u"POSTSCRIPT_INJECTION input of %u bytes has no header; not searched.", cjIn);
    return false;
  }
  PSINJECTDATA head{};
  std::memcpy(&head, pvIn, sizeof head);
  Q_TRACE(DebugMessageCategory::INFO, u"POSTSCRIPT_INJECTION start for PageNumber=%d, InjectionPoint=%d",
          static_cast<int>(head.PageNumber), static_cast<int>(head.InjectionPoint));
  bool fKept = false;
  if (IsSetupPoint(head.InjectionPoint)) {
    // The text is what the input holds after the head, up to its first zero
    // byte: the escape's size bounds it, not the head's DataBytes.
    const char* bytes = static_cast<const char*>(pvIn) + sizeof head;
    std::string_view text(bytes, cjIn - sizeof head);
    text = text.substr(0, text.find('\0'));
    if (const std::optional<InjectedPageSize> size = FindInjectedPageSize(text)) {
      fKept = list.ReplacePageSizeCapture(head.PageNumber, size->width, size->length);
    }
  }
  Q_TRACE(DebugMessageCategory::INFO, u"POSTSCRIPT_INJECTION end");
  return fKept;
}

}  // namespace ddihook
