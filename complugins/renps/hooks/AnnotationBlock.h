// The PostScript block that prints the job annotation on a page: black
// 9-point Helvetica on a white box, drawn in the device's default
// coordinates (points, origin at the paper's lower left corner) and inside
// gsave/grestore, so that the page's graphics state is left as it was.
//
// The block, with its numbers filled in:
//
//   gsave
//    initgraphics
//    /qelvo$ZozuzNupUndone where {pop qelvo$ZozuzNupUndone} {false} ifelse {} {<undo>} ifelse
//    <origin x> <origin y> translate
//    <turn>
//    255 255 255 setrgbcolor
//    <pad> <-pad> <box width> <-box height> rectfill
//    0 0 0 setrgbcolor
//    /Helvetica findfont
//    9 scalefont
//    setfont
//    <pad> <-(box height - baseline + pad)> moveto
//   (<text>)show
//   grestore
//
// (each inner line starts with a tab and a space, the string's line with a
// tab). The undo text turns the page 180 degrees about its centre when the
// device turns it itself, unless the booklet engine has defined
// qelvo$ZozuzNupUndone as true; the turn text ("180 rotate" or nothing)
// stands the box upside down. The box's upper left corner is pad points
// right of and below the origin, the box is drawn downwards, and the text
// starts at the baseline's height above the box's lower edge.
#pragma once

#include <string>
#include <string_view>

#include "complugins/renps/hooks/AnnotationBox.h"

namespace annotation {

struct AnnotationPlacement {
  long long llOriginX = 0;  // points
  long long llOriginY = 0;
  bool fTurned = false;    // "180 rotate" after the translation
  bool fUndoDeviceTurn = false;  // the device turns the page itself
  long long llHalfWidth = 0;   // half the paper's width and length in
  long long llHalfLength = 0;  // points, for the undo text
  LONG lPad = 0;           // points between the origin and the box
  AnnotationBox box;
};

// The block's bytes; escapedText is the inside of the PostScript string
// (EscapePostScriptString).
std::string FormatAnnotationBlock(const AnnotationPlacement& placement, std::string_view escapedText);

}  // namespace annotation
