/*
 * Builds the text for a width and length, taking unit and precision from a single test: the
 * English units value gives inches, any other value millimetres.
 */
#include "outside/Coldra/PageSizeDictionaryEntry.h"

#include "outside/Brannel/Number.h"

CQString PageSizeDictionaryEntry::GetPageSizeStringFromDimensions(const Dimension& width, const Dimension& length,
                                                                  const ValueId& units, bool fWithUnits) {
  const bool inches = units.GetValueEnum() == VAL_UNITS_ENGLISH;
  const int unit = inches ? Dimension::UNITS_INCHES : Dimension::UNITS_MILLIMETERS;
  const int decimals = inches ? 2 : 0;
  CQString text = width.GetStringValue(unit, decimals, 0.499999, false, false);
  text += u" x ";
  text += length.GetStringValue(unit, decimals, 0.499999, false, false);
  // The unit follows the length only, as in "210 x 297 mm".
  if (fWithUnits) text += inches ? u" in" : u" mm";
  return text;
}
