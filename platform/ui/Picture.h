// Picture objects: the part of the OLE picture interface that the programs
// use. A picture knows its size in pixels and draws itself into a device
// context, leaving its transparent pixels alone.
#pragma once

#include "platform/Unknown.h"
#include "platform/ui/UiTypes.h"

struct IPicture : IUnknown {
  STDMETHOD(get_Width)(LONG* width) PURE;
  STDMETHOD(get_Height)(LONG* height) PURE;
  // Draws the picture with its top left at x, y, scaled to width x height.
  STDMETHOD(Render)(HDC dc, LONG x, LONG y, LONG width, LONG height) PURE;

 protected:
  ~IPicture() = default;
};
PLATFORM_INTERFACE_ID(IPicture, "7BF80980-BF32-101A-8BBB-00AA00300CAB");
