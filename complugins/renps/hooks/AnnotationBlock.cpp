/*
 * Assembles the annotation's PostScript by joining fixed text with whole numbers from the
 * placement, working out only the undo text and the baseline's position itself.
 */
#include "complugins/renps/hooks/AnnotationBlock.h"

#include <string>

namespace annotation {

namespace {

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

std::string FormatAnnotationBlock(const AnnotationPlacement& placement, std::string_view escapedText) {
  std::string undo;
  // Scaling by -1 about the centre maps x to twice the half width minus x. With halves 306 and
  // 396, the point (10, 20) lands on (602, 772).
  if (placement.fUndoDeviceTurn) {
    undo = Number(placement.llHalfWidth) + " " + Number(placement.llHalfLength) + " translate -1 -1 scale " +
           Number(-placement.llHalfWidth) + " " + Number(-placement.llHalfLength) + " translate";
  }
  const long long pad = placement.lPad;
  const long long width = placement.box.lWidth;
  const long long height = placement.box.lHeight;
  // Distance from the box's top down to the baseline. With height 20, baseline 4 and pad 5, the
  // box spans -5 to -25 and the text starts at -21.
  const long long rise = height - placement.box.lBaseline;
  std::string block = "gsave\n\t initgraphics\n\t /qelvo$ZozuzNupUndone where {pop qelvo$ZozuzNupUndone} {false} "
                      "ifelse {} {" +
                      undo + "} ifelse\n\t " + Number(placement.llOriginX) + " " + Number(placement.llOriginY) +
                      " translate\n\t " + (placement.fTurned ? "180 rotate" : "") +
                      "\n\t 255 255 255 setrgbcolor\n\t " + Number(pad) + " " + Number(-pad) + " " + Number(width) +
                      " " + Number(-height) +
                      " rectfill\n\t 0 0 0 setrgbcolor\n\t /Helvetica findfont\n\t 9 scalefont\n\t setfont\n\t " +
                      Number(pad) + " " + Number(-(rise + pad)) + " moveto\n\t(";
  // Appended unchanged, so parentheses and backslashes must already be escaped.
  block += escapedText;
  block += ")show\n\tgrestore\n";
  return block;
}

}  // namespace annotation
