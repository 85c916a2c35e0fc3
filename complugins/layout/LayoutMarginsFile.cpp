// The two readers of the margins file: the section "PostScript" (margins in
// points) and the PCL sections (printable areas in micrometres).
//
// The file is outside bytes. A section is read into a buffer of 4096
// characters as the profile call hands it over (lines ending in zeros, an
// empty line after the last), and the walk never reads past the buffer or a
// line's own end. Numbers are read the same under every locale, "." being
// the decimal point. A number that is not finite or too large for single
// precision, or a value computed from the numbers that does not fit a
// 32-bit integer, makes the line malformed: it is reported and skipped.
#include <charconv>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/layout/LayoutWholeNumbers.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/PrivateProfile.h"

namespace {

// The profile buffer: 8192 bytes.
constexpr DWORD SECTION_BUFFER_CHARACTERS = 4096;

constexpr int POSTSCRIPT_NUMBERS = 6;
constexpr int PCL_NUMBERS = 10;

// The reports of a malformed line (the line, the file).
constexpr WCHAR POSTSCRIPT_LINE_ERROR[] =
    u"LayoutFeatureManager::ReadPostScriptMargins(): Error parsing '%s' from %s. Format must be exactly: "
    u"'11x22=33 44 55 66' and is case-sensitive. Values may be int or decimal.";
constexpr WCHAR PCL_LINE_ERROR[] =
    u"LayoutFeatureManager::ReadUnidrvPrintableArea(): Error parsing '%s' from %s. Format must be exactly: "
    u"'11x22=33 44 {55 66 77 88} {99 00 AA BB}' and is case-sensitive. Values may be int or decimal.";

// One number of a line: the whole token, an optional sign, digits with an
// optional "." and exponent; finite and within single precision, as the
// line's numbers are kept. False for anything else.
bool ReadLineNumber(std::u16string_view token, double& value) {
  std::string text;
  text.reserve(token.size());
  for (char16_t c : token) {
    if (c > 0x7F) return false;
    text.push_back(static_cast<char>(c));
  }
  std::string_view digits(text);
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-' && digits[1] != '+') digits.remove_prefix(1);
  double read = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  if (!std::isfinite(read) || std::fabs(read) > FLT_MAX) return false;
  value = static_cast<float>(read);
  return true;
}

// Up to `wanted` numbers from the start of the line, after the separator
// characters became blanks; the count stops at the first token that is not
// a number.
int ReadLineNumbers(std::u16string_view line, std::u16string_view separators, double* values, int wanted) {
  std::u16string blanked(line);
  for (char16_t& c : blanked) {
    if (separators.find(c) != std::u16string_view::npos) c = u' ';
  }
  std::u16string_view rest(blanked);
  int count = 0;
  while (count < wanted) {
    const std::size_t start = rest.find_first_not_of(u" \t");
    if (start == std::u16string_view::npos) break;
    rest.remove_prefix(start);
    const std::size_t end = rest.find_first_of(u" \t");
    const std::u16string_view token = rest.substr(0, end);
    if (!ReadLineNumber(token, values[count])) break;
    ++count;
    rest.remove_prefix(token.size());
  }
  return count;
}

// A length in points as whole micrometres.
bool PointsToMicrometres(double points, LONG& micrometres) {
  return layout::RoundToLong(Dimension(points, Dimension::UNITS_POINTS).GetValue(Dimension::UNITS_MICROMETERS).GetDoubleValue(),
                 layout::ROUND_TO_NEAREST, micrometres);
}

// The whole part (toward zero) of a number of points, as micrometres.
bool WholePointsToMicrometres(double points, LONG& micrometres) {
  LONG whole = 0;
  return layout::RoundToLong(points, 0.0, whole) && PointsToMicrometres(whole, micrometres);
}

// The entry of a "PostScript" line's six numbers.
bool MakePostScriptEntry(const double* n, PostScriptMarginsEntry& entry) {
  const double width = n[0], length = n[1], lowerLeftX = n[2], lowerLeftY = n[3], upperRightX = n[4],
               upperRightY = n[5];
  return PointsToMicrometres(width, entry.width) && PointsToMicrometres(length, entry.length) &&
         WholePointsToMicrometres(lowerLeftX + 1, entry.left) &&
         WholePointsToMicrometres(length - upperRightY + 1, entry.top) &&
         WholePointsToMicrometres(width - upperRightX + 1, entry.right) &&
         WholePointsToMicrometres(lowerLeftY + 1, entry.bottom);
}

// The entry of a PCL line's ten numbers (width, length, a1 to a8).
bool MakePrintableAreaEntry(const double* n, UnidrvPrintableAreaEntry& entry) {
  LONG* const fields[PCL_NUMBERS] = {&entry.width,              &entry.length,
                                     &entry.areaWidthPortrait,  &entry.areaLengthPortrait,
                                     &entry.originXPortrait,    &entry.originYPortrait,
                                     &entry.areaLengthLandscape, &entry.areaWidthLandscape,
                                     &entry.originYLandscape,   &entry.originXLandscape};
  for (int i = 0; i < PCL_NUMBERS; ++i) {
    if (!layout::RoundToLong(n[i], layout::ROUND_TO_NEAREST, *fields[i])) return false;
  }
  return true;
}

// The lines of a section as the profile call hands them over; a line that
// would run past the buffer ends the walk after a failed assertion.
template <typename Visit>
bool ReadSectionLines(const CQString& section, const CQString& path, Visit&& visit) {
  std::vector<WCHAR> buffer(SECTION_BUFFER_CHARACTERS, u'\0');
  GetPrivateProfileSectionW(section.GetString(), buffer.data(), SECTION_BUFFER_CHARACTERS, path.GetString());
  if (buffer[0] == u'\0') return false;
  const WCHAR* const pBufferLimit = buffer.data() + buffer.size();
  const WCHAR* pszEntry = buffer.data();
  while (pszEntry < pBufferLimit && *pszEntry != u'\0') {
    const std::u16string_view rest(pszEntry, static_cast<std::size_t>(pBufferLimit - pszEntry));
    const std::size_t zero = rest.find(u'\0');
    const std::size_t iEntryLen = zero == std::u16string_view::npos ? rest.size() : zero;
    if (!Q_ASSERT(pszEntry + iEntryLen < pBufferLimit)) break;
    visit(rest.substr(0, iEntryLen));
    pszEntry += iEntryLen + 1;
  }
  return true;
}

}  // namespace

std::vector<PostScriptMarginsEntry> LayoutFeatureManager::ReadPostScriptMargins(const CQString& path) {
  std::vector<PostScriptMarginsEntry> entries;
  if (path.IsEmpty()) return entries;
  const bool found = ReadSectionLines(CQString(u"PostScript"), path, [&](std::u16string_view line) {
    double numbers[POSTSCRIPT_NUMBERS] = {};
    const int iCount = ReadLineNumbers(line, u"x=", numbers, POSTSCRIPT_NUMBERS);
    PostScriptMarginsEntry entry;
    if (!Q_ASSERT(iCount == 6, POSTSCRIPT_LINE_ERROR, line, path)) return;
    if (!Q_ASSERT(MakePostScriptEntry(numbers, entry), POSTSCRIPT_LINE_ERROR, line, path)) return;
    entries.push_back(entry);
  });
  if (!found) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"LayoutFeatureManager::ReadPostScriptMargins(): Note: No optional PostScript margins data was found in "
            u"%s for this model. Generally only Lumbra products provide these data.",
            path);
  }
  return entries;
}

std::vector<UnidrvPrintableAreaEntry> LayoutFeatureManager::ReadUnidrvPrintableArea(const CQString& section,
                                                                                   const CQString& path) {
  std::vector<UnidrvPrintableAreaEntry> entries;
  if (path.IsEmpty()) return entries;
  const bool found = ReadSectionLines(section, path, [&](std::u16string_view line) {
    double numbers[PCL_NUMBERS] = {};
    const int iCount = ReadLineNumbers(line, u"x={}", numbers, PCL_NUMBERS);
    UnidrvPrintableAreaEntry entry;
    if (!Q_ASSERT(iCount == 10, PCL_LINE_ERROR, line, path)) return;
    if (!Q_ASSERT(MakePrintableAreaEntry(numbers, entry), PCL_LINE_ERROR, line, path)) return;
    entries.push_back(entry);
  });
  if (!found) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"LayoutFeatureManager::ReadUnidrvPrintableArea(): Note: No optional Unidrv margins data for %s was found "
            u"in %s for this model. Generally only Lumbra products provide these data.",
            section, path);
  }
  return entries;
}
