// The graphics engine's printer-driver interface (DDI) as a driver plug-in
// meets it: the numbers of the driver functions, the table through which a
// driver (or a plug-in) hands its functions to the engine, and the device
// information a driver fills when a device context is enabled.
//
// The engine's drawing objects (surfaces, clip regions, brushes, paths,
// strings, fonts, colour translations) are declared here by name only: the
// functions that take them are numbered and passed around as table entries;
// the drawing calls themselves live with their callers.
#pragma once

#include "platform/FontStructures.h"
#include "platform/WinTypes.h"

// A handle of a drawing surface that the engine owns.
PLATFORM_DECLARE_HANDLE(HSURF);
// A handle of a palette.
PLATFORM_DECLARE_HANDLE(HPALETTE);

using FLONG = ULONG;
using MIX = ULONG;
using ROP4 = ULONG;

// A driver's own handles of a surface and of a device context; for a
// rendering plug-in's hooks the device context is the PDEVOBJ of the core
// driver's device context (platform/DeviceObject.h).
using DHSURF = void*;
using DHPDEV = void*;
// The engine's handle of a device context.
PLATFORM_DECLARE_HANDLE(HDEV);

// A drawing surface as the engine hands it to a driver function: among the
// rest, the device context it belongs to (dhpdev), through which a hook
// finds its per-device state.
struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

// The engine's other drawing objects, by name only.
struct CLIPOBJ;
struct XLATEOBJ;
struct BRUSHOBJ;
struct PATHOBJ;
struct STROBJ;
struct FONTOBJ;
struct LINEATTRS;
struct BLENDOBJ;
struct COLORADJUSTMENT;
struct TRIVERTEX;
struct XFORMOBJ;
struct POINTFIX;
// The device capabilities record the engine hands to EnablePDEV.
struct GDIINFO;

// Any driver function, as a table entry holds it; callers cast it back to
// the function's real type (void (*)() converts to and from any function
// type without a warning).
using PFN = void (*)();

// The numbers of the driver functions (the index of each in the engine's
// table of driver entry points).
constexpr ULONG INDEX_DrvEnablePDEV = 0;
constexpr ULONG INDEX_DrvCompletePDEV = 1;
constexpr ULONG INDEX_DrvDisablePDEV = 2;
constexpr ULONG INDEX_DrvEnableSurface = 3;
constexpr ULONG INDEX_DrvDisableSurface = 4;
constexpr ULONG INDEX_DrvResetPDEV = 7;
constexpr ULONG INDEX_DrvStrokePath = 14;
constexpr ULONG INDEX_DrvFillPath = 15;
constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
constexpr ULONG INDEX_DrvBitBlt = 18;
constexpr ULONG INDEX_DrvCopyBits = 19;
constexpr ULONG INDEX_DrvStretchBlt = 20;
constexpr ULONG INDEX_DrvTextOut = 23;
constexpr ULONG INDEX_DrvEscape = 24;
constexpr ULONG INDEX_DrvSendPage = 32;
constexpr ULONG INDEX_DrvStartPage = 33;
constexpr ULONG INDEX_DrvEndDoc = 34;
constexpr ULONG INDEX_DrvStartDoc = 35;
constexpr ULONG INDEX_DrvGradientFill = 68;
constexpr ULONG INDEX_DrvStretchBltROP = 69;
constexpr ULONG INDEX_DrvPlgBlt = 70;
constexpr ULONG INDEX_DrvAlphaBlend = 71;
constexpr ULONG INDEX_DrvTransparentBlt = 74;
constexpr ULONG INDEX_DrvQueryDeviceSupport = 76;

// One entry of a driver's function table: the function's number and the
// function.
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
using PDRVFN = DRVFN*;

// What a driver hands the engine (or a plug-in hands its core driver) when
// it is enabled: the interface version it speaks and its function table.
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;       // entries in pdrvfn
  DRVFN* pdrvfn;
};
using PDRVENABLEDATA = DRVENABLEDATA*;

// What a driver tells the engine about a device context: its graphics
// capabilities, its default fonts, how many device fonts it has, its dither
// format and default palette.
struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};
using PDEVINFO = DEVINFO*;

// The flag of DrvEndDoc for a document that was aborted.
constexpr FLONG ED_ABORTDOC = 0x00000001;

// A bit of flGraphicsCaps: the engine may not journal the job as EMF; it
// renders the job directly, so the escapes stay in the job.
constexpr FLONG GCAPS_DONTJOURNAL = 0x00002000;
