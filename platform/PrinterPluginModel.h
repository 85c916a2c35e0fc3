// The PostScript printer driver's plug-in model: the interfaces through
// which the core PostScript driver drives a rendering plug-in (a COM
// in-process server it loads by its class id), the driver's own service
// interface that it publishes to the plug-in, and the records and numbers
// that pass between them.
//
// The driver calls a plug-in in a fixed order: GetInfo and
// PublishDriverInterface, DevMode at any time, EnableDriver once, then per
// device context EnablePDEV, ResetPDEV on a reset, Command at each
// PostScript injection point, the hooked drawing functions, WritePrinter for
// each output buffer, DisablePDEV; at the end DisableDriver and the final
// Release.
//
// The operations of each interface are declared in the order of the
// interface's table, which a driver relies on.
#pragma once

#include "platform/DeviceObject.h"
#include "platform/Devmode.h"
#include "platform/PrintCoreHelper.h"
#include "platform/PrinterDdi.h"
#include "platform/Unknown.h"
#include "platform/WinTypes.h"

// The class id under which the driver asks a rendering plug-in's library
// for its class factory (DllGetClassObject).
inline constexpr CLSID CLSID_OEMRENDER = platform::MakeGuid("6D6ABF26-9F38-11D1-882A-00C04FB961EC");

// The interface version of the plug-in model that plug-ins hand back from
// EnableDriver.
constexpr ULONG PRINTER_OEMINTF_VERSION = 0x00010000;

// GetInfo modes.
constexpr DWORD OEMGI_GETSIGNATURE = 1;
constexpr DWORD OEMGI_GETINTERFACEVERSION = 2;
constexpr DWORD OEMGI_GETVERSION = 3;
constexpr DWORD OEMGI_GETPUBLISHERINFO = 4;
constexpr DWORD OEMGI_GETREQUESTEDHELPERINTERFACES = 5;

// Bits of the answer to OEMGI_GETREQUESTEDHELPERINTERFACES: the driver
// interfaces a plug-in wants published to it.
constexpr DWORD OEMPUBLISH_DEFAULT = 0;
constexpr DWORD OEMPUBLISH_IPRINTCOREHELPER = 1;

// DevMode modes: how large the plug-in's private block is, write its
// defaults, convert a block of another version, merge a block into the
// driver's.
constexpr DWORD OEMDM_SIZE = 1;
constexpr DWORD OEMDM_DEFAULT = 2;
constexpr DWORD OEMDM_CONVERT = 3;
constexpr DWORD OEMDM_MERGE = 4;

// What DevMode receives: the devmodes in and out (public parts and the
// plug-in's private blocks inside them) and, for OEMDM_SIZE, where the
// block's size goes.
struct OEMDMPARAM {
  DWORD cbSize;            // size of this record
  PVOID pdriverobj;        // the driver's own object
  HANDLE hPrinter;
  HANDLE hModule;          // the plug-in's module
  PDEVMODEW pPublicDMIn;
  PDEVMODEW pPublicDMOut;
  PVOID pOEMDMIn;          // the plug-in's block inside pPublicDMIn
  PVOID pOEMDMOut;         // the plug-in's block inside pPublicDMOut
  DWORD cbBufSize;         // OEMDM_SIZE: the block's size, written by the plug-in
};
using POEMDMPARAM = OEMDMPARAM*;

// The font facts a plug-in may give the driver (OEMGI_GETPUBLISHERINFO).
struct PUBLISHERINFO {
  DWORD dwMode;
  WORD wMinoutlinePPEM;  // smallest font size sent as outlines
  WORD wMaxbitmapPPEM;   // largest font size sent as bitmaps
};
using PPUBLISHERINFO = PUBLISHERINFO*;

// The driver's PostScript injection points, passed to Command as dwIndex.
constexpr DWORD PSINJECT_BEGINSTREAM = 1;
constexpr DWORD PSINJECT_PSADOBE = 2;
constexpr DWORD PSINJECT_PAGESATEND = 3;
constexpr DWORD PSINJECT_PAGES = 4;
constexpr DWORD PSINJECT_DOCNEEDEDRES = 5;
constexpr DWORD PSINJECT_DOCSUPPLIEDRES = 6;
constexpr DWORD PSINJECT_PAGEORDER = 7;
constexpr DWORD PSINJECT_ORIENTATION = 8;
constexpr DWORD PSINJECT_BOUNDINGBOX = 9;
constexpr DWORD PSINJECT_DOCUMENTPROCESSCOLORS = 10;
constexpr DWORD PSINJECT_COMMENTS = 11;
constexpr DWORD PSINJECT_BEGINDEFAULTS = 12;
constexpr DWORD PSINJECT_ENDDEFAULTS = 13;
constexpr DWORD PSINJECT_BEGINPROLOG = 14;
constexpr DWORD PSINJECT_ENDPROLOG = 15;
constexpr DWORD PSINJECT_BEGINSETUP = 16;
constexpr DWORD PSINJECT_ENDSETUP = 17;
constexpr DWORD PSINJECT_TRAILER = 18;
constexpr DWORD PSINJECT_EOF = 19;
constexpr DWORD PSINJECT_ENDSTREAM = 20;
constexpr DWORD PSINJECT_DOCUMENTPROCESSCOLORSATEND = 21;
constexpr DWORD PSINJECT_PAGENUMBER = 100;
constexpr DWORD PSINJECT_BEGINPAGESETUP = 101;
constexpr DWORD PSINJECT_ENDPAGESETUP = 102;
constexpr DWORD PSINJECT_PAGETRAILER = 103;
constexpr DWORD PSINJECT_PLATECOLOR = 104;
constexpr DWORD PSINJECT_SHOWPAGE = 105;
constexpr DWORD PSINJECT_PAGEBBOX = 106;
constexpr DWORD PSINJECT_ENDPAGECOMMENTS = 107;
constexpr DWORD PSINJECT_VMSAVE = 200;
constexpr DWORD PSINJECT_VMRESTORE = 201;

// GetPDEVAdjustment: what the driver asks its plug-in to adjust, and the
// buffers of the two kinds it defines.
constexpr DWORD PDEV_ADJUST_PAPER_MARGIN_TYPE = 1;
constexpr DWORD PDEV_HOSTFONT_ENABLED_TYPE = 2;
constexpr DWORD PDEV_USE_TRUE_COLOR_TYPE = 3;

struct PDEV_ADJUST_PAPER_MARGIN {
  RECTL rcImageableArea;  // left, top, right, bottom
};
struct PDEV_USE_TRUE_COLOR {
  BOOL bUseTrueColor;
};

// The service interface that the core PostScript driver publishes to its
// plug-ins.
struct IPrintOemDriverPS : IUnknown {
  // One of the driver's settings by name, into the caller's buffer.
  virtual HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID pdriverobj, LPCSTR Feature, PVOID pOutput, DWORD cbSize,
                                                        PDWORD pcbNeeded, PDWORD pdwOptionsReturned) = 0;
  // Writes bytes into the device context's output stream.
  virtual HRESULT STDMETHODCALLTYPE DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize,
                                                     DWORD* pdwBytesWritten) = 0;

 protected:
  ~IPrintOemDriverPS() = default;
};

// What every plug-in of the driver answers.
struct IPrintOemCommon : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT STDMETHODCALLTYPE DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam) = 0;

 protected:
  ~IPrintOemCommon() = default;
};

// A rendering plug-in: enabled with the driver, and per device context.
struct IPrintOemEngine : IPrintOemCommon {
  // Fills pded with the plug-in's interface version and its table of hooked
  // driver functions.
  virtual HRESULT STDMETHODCALLTYPE EnableDriver(DWORD DriverVersion, DWORD cbSize, PDRVENABLEDATA pded) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisableDriver() = 0;
  // A new device context: the plug-in answers its per-context state in
  // *pDevOem; pded is the core driver's own function table.
  virtual HRESULT STDMETHODCALLTYPE EnablePDEV(PDEVOBJ pdevobj, PWSTR pPrinterName, ULONG cPatterns,
                                               HSURF* phsurfPatterns, ULONG cjGdiInfo, GDIINFO* pGdiInfo,
                                               ULONG cjDevInfo, DEVINFO* pDevInfo, DRVENABLEDATA* pded,
                                               PDEVOEM* pDevOem) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisablePDEV(PDEVOBJ pdevobj) = 0;
  // The device context is reset: state moves from the old to the new one.
  virtual HRESULT STDMETHODCALLTYPE ResetPDEV(PDEVOBJ pdevobjOld, PDEVOBJ pdevobjNew) = 0;

 protected:
  ~IPrintOemEngine() = default;
};

// A rendering plug-in of the PostScript driver.
struct IPrintOemPS : IPrintOemEngine {
  // The driver hands over its service interfaces, one object per call.
  virtual HRESULT STDMETHODCALLTYPE PublishDriverInterface(IUnknown* pIUnknown) = 0;
  // A PostScript injection point (PSINJECT_*); *pdwResult is the driver's
  // result code of the call.
  virtual HRESULT STDMETHODCALLTYPE Command(PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize,
                                           PDWORD pdwResult) = 0;

 protected:
  ~IPrintOemPS() = default;
};

// The second version: the plug-in also sees every output buffer and may
// adjust the device context.
struct IPrintOemPS2 : IPrintOemPS {
  virtual HRESULT STDMETHODCALLTYPE WritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD dwAdjustType, PVOID pBuf,
                                                      DWORD cbBuffer, BOOL* pbAdjustmentDone) = 0;

 protected:
  ~IPrintOemPS2() = default;
};

PLATFORM_INTERFACE_ID(IPrintOemPS2, "BECF7F34-51B3-46C9-8A1C-18679BD21F36");
PLATFORM_INTERFACE_ID(IPrintOemPS, "688342B5-8E1A-11D1-881F-00C04FB961EC");
PLATFORM_INTERFACE_ID(IPrintOemDriverPS, "D90060C7-8E1A-11D1-881F-00C04FB961EC");

inline constexpr IID IID_IPrintOemPS2 = platform::IidOf<IPrintOemPS2>();
inline constexpr IID IID_IPrintOemPS = platform::IidOf<IPrintOemPS>();
inline constexpr IID IID_IPrintOemDriverPS = platform::IidOf<IPrintOemDriverPS>();
inline constexpr IID IID_IPrintCoreHelper = platform::IidOf<IPrintCoreHelper>();
