// The staple and hole-punch positions that the device must use for the
// sheet in its feed direction, as words the ticket's finishing group maps
// to finishing values.
#include "complugins/job/RenBase.h"
#include "complugins/ticket/FinishingSheet.h"

namespace {

// Option 840 of the devmode: how a dual or multiple staple sits on a small
// sheet that is not narrow.
constexpr int OPTION_840_BY_SIDES = 9841;
constexpr int OPTION_840_LEFT = 9842;
constexpr int OPTION_840_TOP_OR_BOTTOM = 9843;
constexpr int SIDES_TWO_SIDED_SHORT_EDGE = 5422;

CQString Word(const char16_t* edge, const char16_t* suffix) {
  CQString word(edge);
  word += suffix;
  return word;
}

// "TOP" + suffix, or "BOTTOM" + suffix on a landscape sheet.
CQString TopOrBottom(int effectiveOrientation, const char16_t* suffix) {
  return Word(effectiveOrientation == ticket::ORIENTATION_LANDSCAPE ? u"BOTTOM" : u"TOP", suffix);
}

// The shared rule of dual and multiple staples.
CQString SideRowWord(int width, int length, int effectiveOrientation, int option840, int sides,
                     const char16_t* suffix) {
  const bool small = ticket::IsSmallSheet(width, length);
  if (!small) return TopOrBottom(effectiveOrientation, suffix);
  if (ticket::IsNarrowSheet(width, length)) return Word(u"LEFT", suffix);
  switch (option840) {
    case OPTION_840_LEFT:
      return Word(u"LEFT", suffix);
    case OPTION_840_TOP_OR_BOTTOM:
      return TopOrBottom(effectiveOrientation, suffix);
    case OPTION_840_BY_SIDES:
      return sides == SIDES_TWO_SIDED_SHORT_EDGE ? TopOrBottom(effectiveOrientation, suffix) : Word(u"LEFT", suffix);
    default:
      return CQString();
  }
}

}  // namespace

CQString RenBase::GetStaplePositionWord(int stapleValue, int width, int length, int effectiveOrientation,
                                        int option840, int sides, bool fQuadByEdge) {
  switch (stapleValue) {
    case 6254:
    case 11257:
      return CQString(effectiveOrientation == ticket::ORIENTATION_LANDSCAPE ? u"BOTTOMLEFT" : u"TOPLEFT");
    case 6285:
      if (!fQuadByEdge || ticket::IsSmallSheet(width, length)) return CQString(u"LEFTQUAD");
      return TopOrBottom(effectiveOrientation, u"QUAD");
    case 6295:
      return SideRowWord(width, length, effectiveOrientation, option840, sides, u"MULTI");
    case 6258:
    case 11260:
      return SideRowWord(width, length, effectiveOrientation, option840, sides, u"DUAL");
    default:
      return CQString();
  }
}

CQString RenBase::GetPunchPositionWord(int punchValue, int width, int length, int effectiveOrientation, int option840,
                                       int sides) {
  bool left = ticket::IsSmallSheet(width, length);
  if (left && punchValue == 6270 && !ticket::IsNarrowSheet(width, length))
    left = option840 != OPTION_840_TOP_OR_BOTTOM &&
           !(option840 == OPTION_840_BY_SIDES && sides == SIDES_TWO_SIDED_SHORT_EDGE);
  if (left) return CQString(u"LEFT");
  return TopOrBottom(effectiveOrientation, u"");
}
