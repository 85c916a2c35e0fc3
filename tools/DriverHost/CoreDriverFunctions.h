// The core driver's own DDI functions as the host hands them to the
// plug-in's EnablePDEV (DRVENABLEDATA): one entry for each function the
// plug-in may hook. Each counts its calls. StartDoc, StartPage, SendPage,
// EndDoc and the drawing calls a page makes (TextOut, StrokePath, FillPath,
// CopyBits, StretchBlt and QueryDeviceSupport) hand the call to the
// document writer attached to the surface they are called with (the host's
// print job, DocumentJob.h), which writes the driver's own output; on a
// surface without one they answer TRUE. The other drawing functions answer
// TRUE and draw nothing. Escape answers QUERYESCSUPPORT (1 for
// QUERYESCSUPPORT, PASSTHROUGH, POSTSCRIPT_PASSTHROUGH and
// POSTSCRIPT_INJECTION, 0 for any other number or without a 4-byte input),
// hands POSTSCRIPT_INJECTION data to the surface's writer (1 when it took
// it) and answers 0 for anything else.
// An option leaves some of them out, as a driver that has no such function
// would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PrinterDdi.h"

namespace driverhost {

// "PlgBlt" for INDEX_DrvPlgBlt; "#<number>" for a function without a name.
std::string DdiFunctionName(ULONG index);
// The number of a function by its name; none for an unknown name.
std::optional<ULONG> DdiFunctionIndex(const std::string& name);

// The drawing functions a page of the host makes, with their driver
// signatures.
using TextOutFunction = BOOL(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX);
using StrokePathFunction = BOOL(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
using FillPathFunction = BOOL(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
using CopyBitsFunction = BOOL(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
using StretchBltFunction = BOOL(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                                RECTL*, POINTL*, ULONG);
using QueryDeviceSupportFunction = BOOL(SURFOBJ*, XLATEOBJ*, XFORMOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

// Whether a page of the host can make the call: the drawing functions above.
bool IsPageDrawingFunction(ULONG index);

// What the core driver does for the document, page and drawing functions
// of one surface.
class CoreDocumentWriter {
 public:
  virtual BOOL StartDoc(PWSTR pwszDocName, DWORD dwJobId) = 0;
  virtual BOOL StartPage() = 0;
  virtual BOOL SendPage() = 0;
  virtual BOOL EndDoc(FLONG fl) = 0;
  // The drawing function of that number (one of the page's drawing
  // functions above).
  virtual BOOL Draw(ULONG index) = 0;
  // PostScript an application injects at a point (PSINJECT_*), for a page
  // at the page-level points (page 0: every page).
  virtual BOOL TakeInjection(WORD point, WORD page, std::string_view bytes) = 0;

 protected:
  ~CoreDocumentWriter() = default;
};

// Attaches the writer to the surface until DetachDocumentWriter; the core
// functions find it by the surface's address.
void AttachDocumentWriter(const SURFOBJ* pso, CoreDocumentWriter* writer);
void DetachDocumentWriter(const SURFOBJ* pso);

class CoreDriverFunctions {
 public:
  // Throws HostError for an unknown name.
  explicit CoreDriverFunctions(const std::vector<std::string>& omitted);
  CoreDriverFunctions(const CoreDriverFunctions&) = delete;
  CoreDriverFunctions& operator=(const CoreDriverFunctions&) = delete;

  DRVENABLEDATA* EnableData() { return &m_enableData; }
  // The entry's function, or null when the table leaves it out.
  PFN FunctionOf(ULONG index) const;
  // The host's own function of that number, whether or not the table
  // holds it; null for a number the host has no function for.
  static PFN OwnFunction(ULONG index);
  // How often the function of that number was called in this process.
  static ULONG CallsOf(ULONG index);

 private:
  std::vector<DRVFN> m_functions;
  DRVENABLEDATA m_enableData{};
};

}  // namespace driverhost
