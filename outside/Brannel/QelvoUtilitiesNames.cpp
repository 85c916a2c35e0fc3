#include "outside/Brannel/CaseFolding.h"
#include "outside/Brannel/QelvoUtilities.h"

namespace QelvoUtilities {

namespace {

// Readable part of a name: ASCII letters and digits kept, everything else
// "_", at most this many units.
constexpr std::size_t kReadableLength = 64;

CQString Readable(std::u16string_view text) {
  std::u16string result;
  for (WCHAR unit : text) {
    if (result.size() == kReadableLength) break;
    bool plain = (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
    result.push_back(plain ? unit : u'_');
  }
  return CQString(std::move(result));
}

// FNV-1a over the UTF-16 code units, two bytes each, little-endian.
ULONGLONG Hash64(std::u16string_view text) {
  ULONGLONG hash = 0xCBF29CE484222325ULL;
  for (WCHAR unit : text) {
    for (int shift = 0; shift < 16; shift += 8) {
      hash ^= static_cast<BYTE>(unit >> shift);
      hash *= 0x100000001B3ULL;
    }
  }
  return hash;
}

}  // namespace

CQString GetUniqueMutexName(const CQString& printerName, const CQString& use) {
  std::u16string folded;
  for (WCHAR unit : printerName.View()) folded.push_back(brannel::ToUpperUnit(unit));
  CQString name;
  name.Format(u"Global\\%s_%s_%016llX", Readable(use.View()), Readable(folded), Hash64(folded));
  return name;
}

}  // namespace QelvoUtilities
