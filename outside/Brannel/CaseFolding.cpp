#include "outside/Brannel/CaseFolding.h"

#include "platform/RegistryNames.h"

namespace brannel {

namespace {

bool InRange(WCHAR unit, unsigned first, unsigned last) { return unit >= first && unit <= last; }

// Latin Extended-A pairs its letters as (upper, lower) neighbours; the pair
// starts on an even unit in 0x0100-0x0137 and 0x014A-0x0177 and on an odd unit
// in 0x0139-0x0148 and 0x0179-0x017E. The dotted and dotless I (0x0130,
// 0x0131) have no simple partner and stay as they are.
bool IsExtendedALower(WCHAR unit) {
  if (unit == 0x0130 || unit == 0x0131) return false;
  if (InRange(unit, 0x0100, 0x0137) || InRange(unit, 0x014A, 0x0177)) return unit % 2 == 1;
  if (InRange(unit, 0x0139, 0x0148) || InRange(unit, 0x0179, 0x017E)) return unit % 2 == 0;
  return false;
}

}  // namespace

// The Windows layer's name folding, and the full-width Latin capitals.
WCHAR ToLowerUnit(WCHAR unit) {
  if (InRange(unit, 0xFF21, 0xFF3A)) return static_cast<WCHAR>(unit + 0x20);
  return platform::FoldNameUnit(unit);
}

WCHAR ToUpperUnit(WCHAR unit) {
  if (InRange(unit, u'a', u'z')) return static_cast<WCHAR>(unit - 0x20);
  if (unit < 0x00E0) return unit;
  if (InRange(unit, 0x00E0, 0x00FE) && unit != 0x00F7) return static_cast<WCHAR>(unit - 0x20);
  if (unit == 0x00FF) return 0x0178;
  if (IsExtendedALower(unit)) return static_cast<WCHAR>(unit - 1);
  if (InRange(unit, 0x03B1, 0x03C9) && unit != 0x03C2) return static_cast<WCHAR>(unit - 0x20);
  if (InRange(unit, 0x0430, 0x044F)) return static_cast<WCHAR>(unit - 0x20);
  if (InRange(unit, 0x0450, 0x045F)) return static_cast<WCHAR>(unit - 0x50);
  if (InRange(unit, 0xFF41, 0xFF5A)) return static_cast<WCHAR>(unit - 0x20);
  return unit;
}

}  // namespace brannel
