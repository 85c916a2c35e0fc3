// The published escape numbers of the graphics engine that a PostScript
// printer driver answers (an application reaches them through ExtEscape),
// and the input of POSTSCRIPT_INJECTION.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

// Whether the driver supports an escape: the input is the queried escape
// number (32-bit); the answer is non-zero when it does.
constexpr ULONG QUERYESCSUPPORT = 8;

// The escapes through which an application hands the driver raw PostScript
// or EPS, or asks about doing so.
constexpr ULONG PASSTHROUGH = 19;
constexpr ULONG GETTECHNOLOGY = 20;
constexpr ULONG EPSPRINTING = 33;
constexpr ULONG POSTSCRIPT_DATA = 37;
constexpr ULONG POSTSCRIPT_IGNORE = 38;
constexpr ULONG OPENCHANNEL = 4110;
constexpr ULONG DOWNLOADHEADER = 4111;
constexpr ULONG CLOSECHANNEL = 4112;
constexpr ULONG POSTSCRIPT_PASSTHROUGH = 4115;
constexpr ULONG ENCAPSULATED_POSTSCRIPT = 4116;
constexpr ULONG POSTSCRIPT_IDENTIFY = 4117;
constexpr ULONG POSTSCRIPT_INJECTION = 4118;
constexpr ULONG CHECKJPEGFORMAT = 4119;
constexpr ULONG CHECKPNGFORMAT = 4120;
constexpr ULONG GET_PS_FEATURESETTING = 4121;
constexpr ULONG SPCLPASSTHROUGH2 = 4568;

// The head of POSTSCRIPT_INJECTION's input; the PostScript bytes follow it.
// DataBytes is the count the application claims for them; InjectionPoint
// is a PSINJECT_* index (platform/PrinterPluginModel.h); PageNumber is the
// page a page-level point is meant for.
struct PSINJECTDATA {
  DWORD DataBytes;
  WORD InjectionPoint;
  WORD PageNumber;
};
static_assert(sizeof(PSINJECTDATA) == 8);
static_assert(offsetof(PSINJECTDATA, InjectionPoint) == 4);
static_assert(offsetof(PSINJECTDATA, PageNumber) == 6);
