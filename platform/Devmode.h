// The Windows devmode as printer drivers see it: the public part DEVMODEW,
// its field bits and value constants, the common-property ids of its
// settings, and the header that opens a driver plug-in's private block.
//
// A devmode in memory is the public part (its first dmSize bytes) followed by
// dmDriverExtra bytes of driver-private data. The layout is the Windows one,
// with WCHAR two bytes wide; the offsets are checked below, because the
// private data that follows is found and read at fixed offsets.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

constexpr WORD DM_SPECVERSION = 0x0401;

// The printer view of DEVMODEW. Windows overlays the block from
// dmOrientation to dmPrintQuality with display fields (dmPosition,
// dmDisplayOrientation, dmDisplayFixedOutput); printer drivers use only
// this view, so it is the one declared here.
struct DEVMODEW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmPaperLength;
  SHORT dmPaperWidth;
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
using PDEVMODEW = DEVMODEW*;
using LPDEVMODEW = DEVMODEW*;
using DEVMODE = DEVMODEW;
using PDEVMODE = DEVMODEW*;

static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmICMIntent) == 192);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// dmFields: which fields of the public part hold a value.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_POSITION = 0x00000020;
constexpr DWORD DM_NUP = 0x00000040;
constexpr DWORD DM_DISPLAYORIENTATION = 0x00000080;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;
constexpr DWORD DM_LOGPIXELS = 0x00020000;
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD DM_ICMMETHOD = 0x00800000;
constexpr DWORD DM_ICMINTENT = 0x01000000;
constexpr DWORD DM_MEDIATYPE = 0x02000000;
constexpr DWORD DM_DITHERTYPE = 0x04000000;
constexpr DWORD DM_PANNINGWIDTH = 0x08000000;
constexpr DWORD DM_PANNINGHEIGHT = 0x10000000;
constexpr DWORD DM_DISPLAYFIXEDOUTPUT = 0x20000000;

// Field values.
constexpr SHORT DMORIENT_PORTRAIT = 1;
constexpr SHORT DMORIENT_LANDSCAPE = 2;

constexpr SHORT DMCOLOR_MONOCHROME = 1;
constexpr SHORT DMCOLOR_COLOR = 2;

constexpr SHORT DMDUP_SIMPLEX = 1;
constexpr SHORT DMDUP_VERTICAL = 2;
constexpr SHORT DMDUP_HORIZONTAL = 3;

constexpr SHORT DMCOLLATE_FALSE = 0;
constexpr SHORT DMCOLLATE_TRUE = 1;

constexpr SHORT DMTT_BITMAP = 1;
constexpr SHORT DMTT_DOWNLOAD = 2;
constexpr SHORT DMTT_SUBDEV = 3;
constexpr SHORT DMTT_DOWNLOAD_OUTLINE = 4;

constexpr SHORT DMRES_DRAFT = -1;
constexpr SHORT DMRES_LOW = -2;
constexpr SHORT DMRES_MEDIUM = -3;
constexpr SHORT DMRES_HIGH = -4;

constexpr SHORT DMPAPER_LETTER = 1;
constexpr SHORT DMPAPER_LEGAL = 5;
constexpr SHORT DMPAPER_A4 = 9;
constexpr SHORT DMPAPER_USER = 256;

constexpr DWORD DMICMMETHOD_NONE = 1;
constexpr DWORD DMICMMETHOD_SYSTEM = 2;
constexpr DWORD DMICMMETHOD_DRIVER = 3;
constexpr DWORD DMICMMETHOD_DEVICE = 4;

constexpr DWORD DMICM_SATURATE = 1;
constexpr DWORD DMICM_CONTRAST = 2;
constexpr DWORD DMICM_COLORIMETRIC = 3;
constexpr DWORD DMICM_ABS_COLORIMETRIC = 4;

// Common-property ids of the public settings, as the printing property
// sheets number them.
constexpr DWORD DMPUB_NONE = 0;
constexpr DWORD DMPUB_ORIENTATION = 1;
constexpr DWORD DMPUB_SCALE = 2;
constexpr DWORD DMPUB_COPIES_COLLATE = 3;
constexpr DWORD DMPUB_DEFSOURCE = 4;
constexpr DWORD DMPUB_PRINTQUALITY = 5;
constexpr DWORD DMPUB_COLOR = 6;
constexpr DWORD DMPUB_DUPLEX = 7;
constexpr DWORD DMPUB_TTOPTION = 8;
constexpr DWORD DMPUB_FORMNAME = 9;
constexpr DWORD DMPUB_ICMMETHOD = 10;
constexpr DWORD DMPUB_ICMINTENT = 11;
constexpr DWORD DMPUB_MEDIATYPE = 12;
constexpr DWORD DMPUB_DITHERTYPE = 13;
constexpr DWORD DMPUB_OUTPUTBIN = 14;
constexpr DWORD DMPUB_QUALITY = 15;
constexpr DWORD DMPUB_NUP = 16;
constexpr DWORD DMPUB_PAGEORDER = 17;

// The header of a driver plug-in's private block inside the private data.
struct OEM_DMEXTRAHEADER {
  DWORD dwSize;       // size of the whole block, header included
  DWORD dwSignature;  // the plug-in's four-character signature
  DWORD dwVersion;    // the block's version
};
using POEM_DMEXTRAHEADER = OEM_DMEXTRAHEADER*;
static_assert(sizeof(OEM_DMEXTRAHEADER) == 12);
