// The entries of the margins tables in a printer model's margins file: one
// per valid line of the section "PostScript" and of the sections "PCL5",
// "PCL6" and "OTHER". All lengths are whole micrometres.
//
// The file's lines, after "x" and "=" (and in the PCL sections "{" and "}")
// are read as blanks:
//
//   [PostScript]
//   612x792=12 12 600 780
//       width and length, then the imageable area as lower-left x and y and
//       upper-right x and y, all in points
//   [PCL6]
//   210000x297000=201530 288530 {4230 4230} {201530 288530 4230 4230}
//       width and length, then a1 to a8, all in micrometres: the portrait
//       area (a1, a2) and origin (a3, a4), the landscape area (a6, a5) and
//       origin (a8, a7)
#pragma once

#include "platform/WinTypes.h"

class ProductData;
struct DEVMODEW;

struct PostScriptMarginsEntry {
  LONG width = 0;
  LONG length = 0;
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct UnidrvPrintableAreaEntry {
  LONG width = 0;
  LONG length = 0;
  LONG areaWidthPortrait = 0;
  LONG areaLengthPortrait = 0;
  LONG originXPortrait = 0;
  LONG originYPortrait = 0;
  LONG areaWidthLandscape = 0;
  LONG areaLengthLandscape = 0;
  LONG originYLandscape = 0;
  LONG originXLandscape = 0;
};
